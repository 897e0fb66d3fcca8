# The game's two pieces of music, composed in make_music.cpp and written as
# Standard MIDI Files beside the program: Circus.mid (the high-score
# celebration) and sweetone.mid (the promotional screen).

add_executable(make_music ${CMAKE_CURRENT_LIST_DIR}/make_music.cpp)
set_target_properties(make_music PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

set(MORLEK_MUSIC_FILES ${MORLEK_PROGRAM_DIR}/Circus.mid ${MORLEK_PROGRAM_DIR}/sweetone.mid)

add_custom_command(
  OUTPUT ${MORLEK_MUSIC_FILES}
  COMMAND make_music ${MORLEK_PROGRAM_DIR}
  DEPENDS make_music
  COMMENT "Writing the game's music"
  VERBATIM)

add_custom_target(morlek_music ALL DEPENDS ${MORLEK_MUSIC_FILES})
if(NOT TARGET morlek_generated_assets)
  add_custom_target(morlek_generated_assets)
endif()
add_dependencies(morlek_generated_assets morlek_music)
