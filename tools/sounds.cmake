# The game's sounds are synthesized at build time: WAVE resources 101..118 are
# compiled into the program under ":/wave/<id>.wav", and the promotional screen's
# penguin chatter lies beside the program as PCluck.wav.

add_executable(make_sounds ${CMAKE_CURRENT_LIST_DIR}/make_sounds.cpp)
target_compile_options(make_sounds PRIVATE -O2)
set_target_properties(make_sounds PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

set(MORLEK_SOUND_DIR ${CMAKE_BINARY_DIR}/generated/wave)
set(MORLEK_SOUND_FILES)
foreach(id RANGE 101 118)
  list(APPEND MORLEK_SOUND_FILES ${MORLEK_SOUND_DIR}/${id}.wav)
endforeach()
set(MORLEK_PENGUIN_FILE ${MORLEK_PROGRAM_DIR}/PCluck.wav)

add_custom_command(
  OUTPUT ${MORLEK_SOUND_FILES} ${MORLEK_PENGUIN_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORLEK_SOUND_DIR}
  COMMAND make_sounds ${MORLEK_SOUND_DIR} ${MORLEK_PENGUIN_FILE}
  DEPENDS make_sounds
  COMMENT "Synthesizing the game's sounds"
  VERBATIM)

if(NOT TARGET morlek_generated_assets)
  add_custom_target(morlek_generated_assets)
endif()
add_custom_target(morlek_sounds DEPENDS ${MORLEK_SOUND_FILES} ${MORLEK_PENGUIN_FILE})
add_dependencies(morlek_generated_assets morlek_sounds)

# Generated files to compile into the game as Qt resources, one named set each
# (other generators may append their own sets the same way).
set_property(GLOBAL APPEND PROPERTY MORLEK_GENERATED_RESOURCE_SETS sounds)
set_property(GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_sounds_PREFIX "/wave")
set_property(GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_sounds_BASE ${MORLEK_SOUND_DIR})
set_property(GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_sounds_FILES ${MORLEK_SOUND_FILES})

# Compiles every generated resource set into the target, those a start reads
# (MORLEK_GENERATED_RESOURCE_START_SETS) first, in that order.
function(morlek_add_generated_resources target)
  get_property(start GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_START_SETS)
  get_property(sets GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_SETS)
  list(PREPEND sets ${start})
  list(REMOVE_DUPLICATES sets)
  foreach(set ${sets})
    get_property(prefix GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_${set}_PREFIX)
    get_property(base GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_${set}_BASE)
    get_property(files GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_${set}_FILES)
    set_source_files_properties(${files} PROPERTIES GENERATED TRUE)
    qt_add_resources(${target} "${set}" PREFIX "${prefix}" BASE ${base} FILES ${files}
      OUTPUT_TARGETS resource_targets)
    # The files are made in another folder: order their generation before the
    # resource compiler reads them, in a clean build too.
    foreach(t ${resource_targets})
      add_dependencies(${t} morlek_generated_assets)
    endforeach()
  endforeach()
endfunction()
