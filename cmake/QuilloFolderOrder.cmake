# Checks the one-way order of the folders inside one library: a file in a folder
# may include headers of its own folder and of the folders listed before it,
# never of one listed after it. A folder missing from the list fails too, so a
# new folder gets its place in the order before it gets code. LIBRARY may also
# name a folder inside a library (ui/shell), whose folders keep an order of their own.
#
#   cmake -DLIBRARY=core -DSOURCE_DIR=<repository> "-DORDER=model;theory;..." -P QuilloFolderOrder.cmake

foreach(required LIBRARY SOURCE_DIR ORDER)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "QuilloFolderOrder.cmake needs -D${required}=...")
    endif()
endforeach()

set(root "${SOURCE_DIR}/${LIBRARY}")
file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
list(SORT files)

set(faults "")
foreach(file IN LISTS files)
    if(NOT file MATCHES "^([^/]+)/")
        continue() # a file at the top of the library (a program's main) belongs to no folder
    endif()
    set(folder "${CMAKE_MATCH_1}")
    list(FIND ORDER "${folder}" rank)
    if(rank EQUAL -1)
        list(APPEND faults "${LIBRARY}/${folder}/ has no place in the folder order")
        continue()
    endif()

    file(STRINGS "${root}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"${LIBRARY}/[^/\"]+/")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "\"${LIBRARY}/([^/\"]+)/[^\"]*\"" included "${line}")
        set(target "${CMAKE_MATCH_1}")
        list(FIND ORDER "${target}" targetRank)
        if(targetRank GREATER rank)
            list(APPEND faults "${LIBRARY}/${file} includes ${included}: ${folder} sits below ${target}")
        endif()
    endforeach()
endforeach()

list(REMOVE_DUPLICATES faults)
if(faults)
    string(REPLACE ";" "\n  " text "${faults}")
    string(REPLACE ";" " <- " order "${ORDER}")
    message(FATAL_ERROR "Folder order of ${LIBRARY} (${order}) broken:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${LIBRARY}: ${count} files keep the folder order")
