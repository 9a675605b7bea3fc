# The folder order (cmake/QuilloFolderOrder.cmake) over small trees of its own, for
# a library and for a folder inside one: includes down the order pass, a cycle fails.
#
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P FolderOrderTest.cmake

cmake_policy(SET CMP0007 NEW)
set(script "${SOURCE_DIR}/cmake/QuilloFolderOrder.cmake")
set(root "${WORK_DIR}/folder-order")

# Each row: the folder checked | its order, bottom up | what b/B.h includes | the fault
# expected (empty to pass). a/A.h includes b/B.h, so B.h naming a closes a cycle.
set(cases
    "ui|c,b,a|#include \"ui/c/C.h\"|"
    "ui|c,b,a|#include \"ui/a/A.h\"|ui/b/B.h includes \"ui/a/A.h\": b sits below a"
    "ui/shell|c,b,a|#include \"ui/shell/c/C.h\"|"
    "ui/shell|c,b,a|#include \"ui/other/X.h\"|"
    "ui/shell|c,b,a|#include \"ui/shell/a/A.h\"|ui/shell/b/B.h includes \"ui/shell/a/A.h\": b sits below a"
    "ui/shell|b,c,a|#include \"ui/shell/c/C.h\"|ui/shell/b/B.h includes \"ui/shell/c/C.h\": b sits below c"
    "ui/shell|b,a|#include \"ui/shell/b/Other.h\"|ui/shell/c/ has no place in the folder order")

foreach(row IN LISTS cases)
    string(REPLACE "|" ";" fields "${row}")
    list(LENGTH fields count)
    list(GET fields 0 folder)
    list(GET fields 1 order)
    list(GET fields 2 include)
    set(expected "")
    if(count GREATER 3)
        list(GET fields 3 expected)
    endif()
    string(REPLACE "," ";" order "${order}")
    file(REMOVE_RECURSE "${root}")
    file(WRITE "${root}/${folder}/a/A.h" "#include \"${folder}/b/B.h\"\n")
    file(WRITE "${root}/${folder}/b/B.h" "${include}\n")
    file(WRITE "${root}/${folder}/c/C.h" "\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DLIBRARY=${folder} "-DSOURCE_DIR=${root}" "-DORDER=${order}" -P "${script}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
    if(expected STREQUAL "" AND NOT result EQUAL 0)
        message(FATAL_ERROR "${row}: refused\n${text}")
    endif()
    if(NOT expected STREQUAL "")
        string(FIND "${text}" "${expected}" at)
        if(result EQUAL 0 OR at EQUAL -1)
            message(FATAL_ERROR "${row}: expected \"${expected}\"\n${text}")
        endif()
    endif()
endforeach()
file(REMOVE_RECURSE "${root}")
message(STATUS "the folder order passes includes down the order and fails a cycle, in a library and in a folder of one")
