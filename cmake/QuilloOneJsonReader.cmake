# Checks that the product reads JSON only through app/json/JsonReader: the
# framework's recursive parser overflows the stack on deep nesting and wraps
# integers past 64 bits, so no other file may call it.
#
#   cmake -DSOURCE_DIR=<repository> -P QuilloOneJsonReader.cmake

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "QuilloOneJsonReader.cmake needs -DSOURCE_DIR=...")
endif()

set(faults "")
set(count 0)
foreach(library app core library registry master ui receiver mcp)
    file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${library}/*.h" "${SOURCE_DIR}/${library}/*.cpp")
    list(SORT files)
    foreach(file IN LISTS files)
        math(EXPR count "${count} + 1")
        file(STRINGS "${SOURCE_DIR}/${file}" calls REGEX "JSON::(parse|fromString)[ \t]*\\(")
        if(calls)
            list(APPEND faults "${file}")
        endif()
    endforeach()
endforeach()

if(faults)
    string(REPLACE ";" "\n  " text "${faults}")
    message(FATAL_ERROR "These files call the framework's JSON parser instead of quillo::json::parse:\n  ${text}")
endif()
message(STATUS "${count} files read JSON only through quillo::json")
