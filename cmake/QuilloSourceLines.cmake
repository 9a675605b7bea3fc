# The shared scan of the source-rule scripts (QuilloWindowThreads.cmake,
# QuilloOneJsonReader.cmake, QuilloTestWaits.cmake), in script mode.
#
#   quillo_source_lines(<lines> <file count> ROOT <repository> FOLDERS <folder>... PATTERN <regex>)
#
# Every line of the .h and .cpp files under the folders that matches the pattern,
# as "<folder>/<file>: <line>" (stripped, any semicolon as a comma), in file name
# order; and how many files were read.
function(quillo_source_lines lines count)
    cmake_parse_arguments(ARG "" "ROOT;PATTERN" "FOLDERS" ${ARGN})
    set(found "")
    set(files_read 0)
    foreach(folder IN LISTS ARG_FOLDERS)
        set(root "${ARG_ROOT}/${folder}")
        file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
        list(SORT files)
        list(LENGTH files n)
        math(EXPR files_read "${files_read} + ${n}")
        foreach(file IN LISTS files)
            file(READ "${root}/${file}" text)
            string(REPLACE ";" "," text "${text}") # a semicolon would split the lines found into list items
            string(REGEX MATCHALL "[^\n]*${ARG_PATTERN}[^\n]*" matches "${text}")
            foreach(line IN LISTS matches)
                string(STRIP "${line}" line)
                list(APPEND found "${folder}/${file}: ${line}")
            endforeach()
        endforeach()
    endforeach()
    set(${lines} "${found}" PARENT_SCOPE)
    set(${count} "${files_read}" PARENT_SCOPE)
endfunction()

# A rule that no line may match: fails with the lines found after FAILURE, else
# reports the number of files read before SUCCESS.
#
#   quillo_forbid_source_lines(ROOT <repository> FOLDERS <folder>... PATTERN <regex> FAILURE <text> SUCCESS <text>)
function(quillo_forbid_source_lines)
    cmake_parse_arguments(ARG "" "ROOT;PATTERN;FAILURE;SUCCESS" "FOLDERS" ${ARGN})
    quillo_source_lines(found count ROOT "${ARG_ROOT}" FOLDERS ${ARG_FOLDERS} PATTERN "${ARG_PATTERN}")
    if(found)
        string(REPLACE ";" "\n  " text "${found}")
        message(FATAL_ERROR "${ARG_FAILURE}:\n  ${text}")
    endif()
    message(STATUS "${count} ${ARG_SUCCESS}")
endfunction()
