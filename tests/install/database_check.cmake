# The database files of a build, checked in a folder of their own:
#   cmake -DMAKE_DATABASE=<make_database> -DSCHEMA=<schema.sql> -DROWS=<rows.sql>
#         -DWORK=<scratch folder> -P database_check.cmake
# The build's own copy is made from the schema and rows; the copy the game
# plays in is made from it only when missing, and a played one survives every
# later run, the build's own copy being made again beside it.

include(${CMAKE_CURRENT_LIST_DIR}/check.cmake)

function(make_database)
  execute_process(COMMAND "${MAKE_DATABASE}" "${SCHEMA}" "${ROWS}" "${WORK}/seed/Plimzo.mdb" "${WORK}/program"
                          "${WORK}/program/Plimzo.mdb"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  check(result EQUAL 0 MESSAGE "make_database failed: ${out}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/program")

# A first build: the game's copy is the build's own.
make_database()
file(SHA256 "${WORK}/seed/Plimzo.mdb" seed)
file(SHA256 "${WORK}/program/Plimzo.mdb" played)
check(seed STREQUAL played MESSAGE "a first build's program folder does not hold the build's database")

# A game stores a player; the next builds keep him, even when the build's own
# copy has to be made again.
file(WRITE "${WORK}/program/Plimzo.mdb" "a played database")
make_database()
file(WRITE "${WORK}/seed/Plimzo.mdb" "damaged")
make_database()
file(READ "${WORK}/program/Plimzo.mdb" played)
check(played STREQUAL "a played database" MESSAGE "a rebuild overwrote the played database")
file(READ "${WORK}/seed/Plimzo.mdb" remade LIMIT 16)
check(NOT remade STREQUAL "damaged" MESSAGE "the build's own database was not made again")

# Removed, the game's copy is made again from the build's own.
file(REMOVE "${WORK}/program/Plimzo.mdb")
make_database()
file(SHA256 "${WORK}/seed/Plimzo.mdb" seed)
file(SHA256 "${WORK}/program/Plimzo.mdb" played)
check(seed STREQUAL played MESSAGE "a removed program database was not made again from the build's own")
file(REMOVE_RECURSE "${WORK}")
