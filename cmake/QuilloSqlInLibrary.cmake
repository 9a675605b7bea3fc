# Checks that the library's SQLite connection is reached only through library/: no
# other folder of the product includes sqlite3.h or names SQLite's own types and
# calls, so every statement the product runs sits beside the schema it depends on.
#
# With LIBRARY_INTERFACE, a file holding quillo_library's INTERFACE_LINK_LIBRARIES, it also
# checks that the library links SQLite privately: what builds on it gets SQLite at link
# time alone.
#
#   cmake -DSOURCE_DIR=<repository> [-DLIBRARY_INTERFACE=<file>] -P QuilloSqlInLibrary.cmake

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "QuilloSqlInLibrary.cmake needs -DSOURCE_DIR=...")
endif()

if(DEFINED LIBRARY_INTERFACE)
    file(READ "${LIBRARY_INTERFACE}" interface)
    foreach(item IN LISTS interface)
        if(item MATCHES "SQLite" AND NOT item MATCHES "^\\$<LINK_ONLY:")
            message(FATAL_ERROR "quillo_library hands SQLite on to what links it (${item}): link it PRIVATE")
        endif()
    endforeach()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/QuilloSourceLines.cmake")
quillo_forbid_source_lines(ROOT "${SOURCE_DIR}" FOLDERS app core registry master ui receiver mcp plugins
                           PATTERN "sqlite3"
                           FAILURE "SQLite used outside library/ (move the statement into a library type)"
                           SUCCESS "files outside library/ leave SQLite to the library")
