# The game's database file, Plimzo.mdb, made from the schema and rows in
# resources/database with the database password of the program folder's
# platform.ini (or its default):
#   - the build's own copy, MORLEK_SEED_DATABASE, which the game never opens;
#     the tests, the benchmarks and "cmake --install" take it from there;
#   - the copy the game plays in beside the program, made from it only when it
#     is missing, so the players and scores of a played build survive a rebuild
#     (and a clean: it is no byproduct).
# The generator runs at every build because platform.ini may have changed; it
# leaves a copy of its own alone that already opens with the password and holds
# the same schema and rows.

add_executable(make_database ${CMAKE_CURRENT_LIST_DIR}/make_database.cpp)
target_compile_definitions(make_database PRIVATE SQLITE_HAS_CODEC)
target_link_libraries(make_database PRIVATE platform_settings PkgConfig::SQLCIPHER Qt6::Core)

set(MORLEK_DATABASE_DIR ${CMAKE_SOURCE_DIR}/resources/database)

add_custom_target(morlek_database ALL
  COMMAND make_database ${MORLEK_DATABASE_DIR}/schema.sql ${MORLEK_DATABASE_DIR}/rows.sql
          ${MORLEK_SEED_DATABASE} ${MORLEK_PROGRAM_DIR} ${MORLEK_PROGRAM_DIR}/Plimzo.mdb
  BYPRODUCTS ${MORLEK_SEED_DATABASE}
  DEPENDS ${MORLEK_DATABASE_DIR}/schema.sql ${MORLEK_DATABASE_DIR}/rows.sql
  COMMENT "Making Plimzo.mdb"
  VERBATIM)

if(NOT TARGET morlek_generated_assets)
  add_custom_target(morlek_generated_assets)
endif()
add_dependencies(morlek_generated_assets morlek_database)
