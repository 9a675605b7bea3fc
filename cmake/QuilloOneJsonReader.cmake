# Checks that the product reads JSON only through app/json/JsonReader: the
# framework's recursive parser overflows the stack on deep nesting and wraps
# integers past 64 bits, so no other file may call it.
#
#   cmake -DSOURCE_DIR=<repository> -P QuilloOneJsonReader.cmake

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "QuilloOneJsonReader.cmake needs -DSOURCE_DIR=...")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/QuilloSourceLines.cmake")
quillo_forbid_source_lines(ROOT "${SOURCE_DIR}" FOLDERS app core library registry master ui receiver mcp
                           PATTERN "JSON::(parse|fromString)[ \t]*\\("
                           FAILURE "Calls of the framework's JSON parser instead of quillo::json::parse"
                           SUCCESS "files read JSON only through quillo::json")
