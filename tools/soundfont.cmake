# The instruments of the game's music, cut from the installed General MIDI
# soundfont by make_soundfont.cpp to the presets the two pieces play, and
# written beside the program as Morlek.sf2: the synthesizer loads a tenth of
# the full soundfont. Without the full soundfont at build time nothing is cut
# and the game plays the one the `soundfont` setting names.

set(MORLEK_GM_SOUNDFONT "/usr/share/sounds/sf2/TimGM6mb.sf2" CACHE FILEPATH
    "The General MIDI soundfont the game's instruments are cut from")

add_executable(make_soundfont ${CMAKE_CURRENT_LIST_DIR}/make_soundfont.cpp)
set_target_properties(make_soundfont PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

if(EXISTS "${MORLEK_GM_SOUNDFONT}")
  set(MORLEK_SOUNDFONT_FILE ${MORLEK_PROGRAM_DIR}/Morlek.sf2)
  add_custom_command(
    OUTPUT ${MORLEK_SOUNDFONT_FILE}
    COMMAND make_soundfont ${MORLEK_GM_SOUNDFONT} ${MORLEK_SOUNDFONT_FILE} ${MORLEK_MUSIC_FILES}
    DEPENDS make_soundfont ${MORLEK_MUSIC_FILES} ${MORLEK_GM_SOUNDFONT}
    COMMENT "Cutting the music's instruments from ${MORLEK_GM_SOUNDFONT}"
    VERBATIM)
  add_custom_target(morlek_soundfont ALL DEPENDS ${MORLEK_SOUNDFONT_FILE})
  # The pieces are written by morlek_music alone: made to wait for it, this
  # target finds them in place instead of writing them a second time at once.
  add_dependencies(morlek_soundfont morlek_music)
  add_dependencies(morlek_generated_assets morlek_soundfont)
else()
  message(STATUS "No ${MORLEK_GM_SOUNDFONT}: the music plays the soundfont the settings name")
endif()
