# "cmake --install" of the build, into a prefix of its own:
#   cmake -DBUILD=<build folder> -DSEED=<the build's database> -DWORK=<scratch folder>
#         -P install_check.cmake
# A fresh installation gets the build's own database, never the program
# folder's played one; a re-install keeps the installed database and options.

include(${CMAKE_CURRENT_LIST_DIR}/check.cmake)

function(install_build)
  # By its component, so that the list of installed files a person's own
  # install left in the build folder (install_manifest.txt) stays his.
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}" --component Unspecified
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(REMOVE "${BUILD}/install_manifest_Unspecified.txt")
  check(result EQUAL 0 MESSAGE "cmake --install failed: ${out}")
endfunction()

set(folder "${WORK}/drive_c/Program Files/Plimzo! Morlek v3.0")
file(REMOVE_RECURSE "${WORK}")

install_build()
file(SHA256 "${SEED}" seed)
file(SHA256 "${folder}/Plimzo.mdb" installed)
check(seed STREQUAL installed MESSAGE "a fresh installation does not hold the build's own database")
file(READ "${folder}/morlek.ini" options)
check(options MATCHES "user_id=0" MESSAGE "a fresh installation's options name a player: ${options}")
foreach(left IN ITEMS drive_c Plimzo.mdb-journal)
  check(NOT EXISTS "${folder}/${left}" MESSAGE "the build's program folder leaked ${left} into the installation")
endforeach()

# A game played in the installation; the re-install keeps what it wrote.
file(WRITE "${folder}/Plimzo.mdb" "a played database")
file(WRITE "${folder}/morlek.ini" "[Options]\r\nuser_id=7\r\n")
install_build()
file(READ "${folder}/Plimzo.mdb" installed)
check(installed STREQUAL "a played database" MESSAGE "a re-install overwrote the installed database")
file(READ "${folder}/morlek.ini" options)
check(options MATCHES "user_id=7" MESSAGE "a re-install overwrote the installed options")
file(REMOVE_RECURSE "${WORK}")
