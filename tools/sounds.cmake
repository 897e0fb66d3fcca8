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

# Compiles the generated resource sets into the target as two: those a start
# reads (MORLEK_GENERATED_RESOURCE_START_SETS) first, and all the others. Each
# compiled set's index lies before its data and is read at every lookup, which
# keeps the pages around it resident; two sets keep that to the start's own.
function(morlek_add_generated_resources target)
  get_property(start GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_START_SETS)
  get_property(sets GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_SETS)
  set(start_files)
  set(other_files)
  foreach(set ${sets})
    get_property(prefix GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_${set}_PREFIX)
    get_property(base GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_${set}_BASE)
    get_property(files GLOBAL PROPERTY MORLEK_GENERATED_RESOURCE_${set}_FILES)
    # Each file under its own set's prefix, whichever set it is compiled in.
    string(REGEX REPLACE "^/+" "" prefix "${prefix}")
    foreach(file ${files})
      file(RELATIVE_PATH name ${base} ${file})
      if(prefix)
        set(name "${prefix}/${name}")
      endif()
      set_source_files_properties(${file} PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS ${name})
    endforeach()
    if(set IN_LIST start)
      list(APPEND start_files ${files})
    else()
      list(APPEND other_files ${files})
    endif()
  endforeach()
  foreach(part start other)
    if(NOT ${part}_files)
      continue()
    endif()
    qt_add_resources(${target} "generated_${part}" PREFIX "/" FILES ${${part}_files}
      OUTPUT_TARGETS resource_targets)
    # The files are made in another folder: order their generation before the
    # resource compiler reads them, in a clean build too.
    foreach(t ${resource_targets})
      add_dependencies(${t} morlek_generated_assets)
    endforeach()
  endforeach()
endfunction()
