# The game's pictures are SVG drawings in resources/; they are rendered to PNG
# at build time (once at their own size, once at twice it as <name>@2x.png) and
# compiled into the program as ":/bitmap/<n>.png", ":/icon/<n>.png" and
# ":/pictures/<name>.png", so the program neither draws them at start nor
# loads an SVG library.

add_executable(make_pictures ${CMAKE_CURRENT_LIST_DIR}/make_pictures.cpp)
target_link_libraries(make_pictures PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(make_pictures PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

set(MORLEK_PICTURE_SOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)
set(MORLEK_PICTURE_DIR ${CMAKE_BINARY_DIR}/generated/pictures)
set(MORLEK_PICTURE_SOURCES
  bitmap/100.svg bitmap/101.svg bitmap/102.svg bitmap/103.svg
  icon/100.svg icon/101.svg icon/102.svg icon/103.svg
  pictures/about.svg
  pictures/celebrate_balloon0.svg pictures/celebrate_balloon1.svg pictures/celebrate_balloon2.svg
  pictures/celebrate_board.svg
  pictures/distribute.svg pictures/gameover.svg pictures/hand.svg pictures/handover.svg
  pictures/help.svg pictures/helppot.svg pictures/message.svg pictures/midierr.svg
  pictures/promo_backdrop.svg pictures/promo_banner.svg pictures/promo_captive.svg
  pictures/promo_captive_bg.svg pictures/promo_flyer_left.svg pictures/promo_flyer_right.svg
  pictures/promo_penguins.svg pictures/promo_plane.svg pictures/promo_ray.svg
  pictures/promo_speech0.svg pictures/promo_speech1.svg pictures/promo_speech2.svg
  pictures/promo_speech3.svg pictures/promo_ufo.svg pictures/promo_visit.svg
  pictures/sad.svg pictures/thinker.svg pictures/wantmore.svg)

set(MORLEK_PICTURE_SVGS)
set(MORLEK_PICTURE_FILES)
foreach(f ${MORLEK_PICTURE_SOURCES})
  list(APPEND MORLEK_PICTURE_SVGS ${MORLEK_PICTURE_SOURCE_DIR}/${f})
  string(REGEX REPLACE "\\.svg$" "" base ${f})
  list(APPEND MORLEK_PICTURE_FILES ${MORLEK_PICTURE_DIR}/${base}.png ${MORLEK_PICTURE_DIR}/${base}@2x.png)
endforeach()

# The program's icon (the launcher's picture, icon/102.svg) in every size a
# window manager or a taskbar asks for: ":/program_icon/<size>.png".
set(MORLEK_ICON_SOURCE ${MORLEK_PICTURE_SOURCE_DIR}/icon/102.svg)
set(MORLEK_ICON_SIZES 16 22 24 32 48 64 128 256)
set(MORLEK_ICON_FILES)
foreach(size ${MORLEK_ICON_SIZES})
  list(APPEND MORLEK_ICON_FILES ${MORLEK_PICTURE_DIR}/program_icon/${size}.png)
endforeach()
string(REPLACE ";" "," MORLEK_ICON_SIZE_LIST "${MORLEK_ICON_SIZES}")
add_custom_command(
  OUTPUT ${MORLEK_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:make_pictures> --sizes ${MORLEK_ICON_SIZE_LIST} ${MORLEK_ICON_SOURCE}
          ${MORLEK_PICTURE_DIR}/program_icon
  DEPENDS make_pictures ${MORLEK_ICON_SOURCE}
  COMMENT "Rendering the program's icon"
  VERBATIM)

add_custom_command(
  OUTPUT ${MORLEK_PICTURE_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:make_pictures> ${MORLEK_PICTURE_SOURCE_DIR} ${MORLEK_PICTURE_DIR} ${MORLEK_PICTURE_SOURCES}
  DEPENDS make_pictures ${MORLEK_PICTURE_SVGS}
  COMMENT "Rendering the game's pictures"
  VERBATIM)

if(NOT TARGET morlek_generated_assets)
  add_custom_target(morlek_generated_assets)
endif()
list(APPEND MORLEK_PICTURE_FILES ${MORLEK_ICON_FILES})
add_custom_target(morlek_pictures DEPENDS ${MORLEK_PICTURE_FILES})
add_dependencies(morlek_generated_assets morlek_pictures)

# The pictures every start reads on a plain screen (the icon, the table, the
# More! button's and its pointer's, the player dialog's help) are a set of their
# own, compiled ahead of the others: each page of the program a start reads
# maps the 64 KB around it (or more), and scattered among the other pictures
# and sounds they kept about a megabyte of the program resident. Each set's
# index lies after its data and is read at every lookup, so the sets stay few.
set(MORLEK_START_PICTURES bitmap/100 pictures/hand pictures/help pictures/wantmore)
set(MORLEK_START_PICTURE_FILES ${MORLEK_ICON_FILES})
foreach(base ${MORLEK_START_PICTURES})
  list(APPEND MORLEK_START_PICTURE_FILES ${MORLEK_PICTURE_DIR}/${base}.png)
endforeach()
list(REMOVE_ITEM MORLEK_PICTURE_FILES ${MORLEK_START_PICTURE_FILES})
set_property(GLOBAL APPEND PROPERTY MORLEK_GENERATED_RESOURCE_START_SETS start_pictures)
foreach(set start_pictures pictures)
  set_property(GLOBAL APPEND PROPERTY MORLEK_GENERATED_RESOURCE_SETS ${set})
  set_property(GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_${set}_PREFIX "/")
  set_property(GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_${set}_BASE ${MORLEK_PICTURE_DIR})
endforeach()
set_property(GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_start_pictures_FILES ${MORLEK_START_PICTURE_FILES})
set_property(GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_pictures_FILES ${MORLEK_PICTURE_FILES})
