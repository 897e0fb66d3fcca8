# The shortcut shipped beside the program, Plimzo.lnx: a freedesktop launcher
# (resources/Plimzo.lnx with the folder filled in) that starts the program in
# its own folder with the program's icon, Plimzo.svg. The start procedure copies
# it to the desktop folder of drive C: when the user asks for an icon there.
#
# The build writes one for the program folder of the build. "cmake --install"
# lays the program out as an installation on drive C:
#   <prefix>/drive_c/Program Files/Plimzo! Morlek v3.0/   the program folder
#   <prefix>/drive_c/WINDOWS/DESKTOP/                     the desktop folder
# with a launcher for that folder, a platform.ini whose drive C: is
# <prefix>/drive_c, a new installation's morlek.ini and the build's own
# database (MORLEK_SEED_DATABASE, never the one played in beside the build's
# program); a platform.ini, morlek.ini or Plimzo.mdb already installed is kept.

# Normalised: Ninja takes "tools/../resources/x" and "resources/x" for two files.
cmake_path(SET MORLEK_LINK_TEMPLATE NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../resources/Plimzo.lnx")
cmake_path(SET MORLEK_LINK_ICON_SOURCE NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../resources/icon/102.svg")

# Writes <folder>/Plimzo.lnx for a program that lies in folder (the folder as
# it will be when the program runs; written under destdir, which may be empty).
function(morlek_write_shortcut destdir folder)
  # A string value of a desktop entry takes "\" as an escape; inside the
  # quoted program path of Exec, " ` $ and \ are escaped once more, and a
  # field code starts with %.
  string(REPLACE "\\" "\\\\" path "${folder}")
  set(program "${folder}/morlek")
  string(REPLACE "\\" "\\\\" program "${program}")
  string(REPLACE "\"" "\\\"" program "${program}")
  string(REPLACE "`" "\\`" program "${program}")
  string(REPLACE "$" "\\$" program "${program}")
  string(REPLACE "\\" "\\\\" program "${program}")
  string(REPLACE "%" "%%" program "${program}")
  set(MORLEK_LINK_EXEC "\"${program}\"")
  set(MORLEK_LINK_PATH "${path}")
  set(MORLEK_LINK_ICON "${path}/Plimzo.svg")
  configure_file(${MORLEK_LINK_TEMPLATE} "${destdir}${folder}/Plimzo.lnx" @ONLY NEWLINE_STYLE UNIX)
  file(CHMOD "${destdir}${folder}/Plimzo.lnx"
       PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  configure_file(${MORLEK_LINK_ICON_SOURCE} "${destdir}${folder}/Plimzo.svg" COPYONLY)
endfunction()

if(MORLEK_LINK_INSTALL_PREFIX)
  # Run by the install step.
  set(drive_c "${MORLEK_LINK_INSTALL_PREFIX}/drive_c")
  set(folder "${drive_c}/Program Files/Plimzo! Morlek v3.0")
  morlek_write_shortcut("$ENV{DESTDIR}" "${folder}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${drive_c}/WINDOWS/DESKTOP")
  if(NOT EXISTS "$ENV{DESTDIR}${folder}/platform.ini")
    file(WRITE "$ENV{DESTDIR}${folder}/platform.ini" "[platform]\ndrive_c=../..\n")
  endif()
  # A new installation's options: no player yet (so an older version is
  # offered for removal at the first start), the desktop offer wanted, and the
  # database beside the program.
  # The installed game's players stay through a re-install.
  if(NOT EXISTS "$ENV{DESTDIR}${folder}/Plimzo.mdb")
    message(STATUS "Installing: $ENV{DESTDIR}${folder}/Plimzo.mdb")
    file(COPY_FILE "${MORLEK_INSTALL_SEED_DATABASE}" "$ENV{DESTDIR}${folder}/Plimzo.mdb")
  else()
    message(STATUS "Kept: $ENV{DESTDIR}${folder}/Plimzo.mdb")
  endif()
  if(NOT EXISTS "$ENV{DESTDIR}${folder}/morlek.ini")
    file(WRITE "$ENV{DESTDIR}${folder}/morlek.ini"
         "[Options]\r\nuser_id=0\r\ndb_path=APPPATH\r\nmaxform=0\r\nsoundon=TRUE\r\nanimspd=80\r\n"
         "copylnk=TRUE\r\nanimals=FALSE\r\nmusicon=TRUE\r\n")
  endif()
  return()
endif()

morlek_write_shortcut("" "${MORLEK_PROGRAM_DIR}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MORLEK_LINK_TEMPLATE} ${MORLEK_LINK_ICON_SOURCE})

set(MORLEK_INSTALL_FOLDER "drive_c/Program Files/Plimzo! Morlek v3.0")
# What the game writes in the build's program folder (its options, its played
# database and journal, its drive C:) is not installed.
install(DIRECTORY "${MORLEK_PROGRAM_DIR}/" DESTINATION "${MORLEK_INSTALL_FOLDER}" USE_SOURCE_PERMISSIONS
        PATTERN "morlek.ini*" EXCLUDE
        PATTERN "platform.ini" EXCLUDE
        PATTERN "Plimzo.lnx" EXCLUDE
        PATTERN "Plimzo.mdb*" EXCLUDE
        PATTERN "drive_c" EXCLUDE)
install(CODE "set(MORLEK_LINK_INSTALL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
set(MORLEK_INSTALL_SEED_DATABASE \"${MORLEK_SEED_DATABASE}\")
include(\"${CMAKE_CURRENT_LIST_FILE}\")")
