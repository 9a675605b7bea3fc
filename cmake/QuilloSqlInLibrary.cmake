# Checks that the library's SQLite connection is reached only through library/: no
# other folder of the product includes sqlite3.h or names SQLite's own types and
# calls, so every statement the product runs sits beside the schema it depends on.
#
#   cmake -DSOURCE_DIR=<repository> -P QuilloSqlInLibrary.cmake

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "QuilloSqlInLibrary.cmake needs -DSOURCE_DIR=...")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/QuilloSourceLines.cmake")
quillo_forbid_source_lines(ROOT "${SOURCE_DIR}" FOLDERS app core registry master ui receiver mcp plugins
                           PATTERN "sqlite3"
                           FAILURE "SQLite used outside library/ (move the statement into a library type)"
                           SUCCESS "files outside library/ leave SQLite to the library")
