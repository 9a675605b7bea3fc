# One static library per top folder. Sources are the folder's .cpp files; the
# headers are reached as "<folder>/<sub>/<Type>.h" through an include root that
# holds only that folder, so a library sees exactly the folders it depends on.
# ORDER lists the library's folders from the bottom up; the FolderOrder test
# (cmake/QuilloFolderOrder.cmake) keeps their includes pointing down that list.
# FOLDER makes a library of one subfolder ("ui/toolkit"): its include root holds
# only that subfolder, so it sees nothing of the folder around it.

function(quillo_add_library name)
    cmake_parse_arguments(ARG "" "FOLDER" "DEPENDS;EXCLUDE;ORDER" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER "${name}")
    endif()
    set(dir "${CMAKE_SOURCE_DIR}/${ARG_FOLDER}")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    if(NOT sources)
        # A library whose folder has no code yet still exists, so the graph stays whole.
        set(empty "${CMAKE_BINARY_DIR}/quillo_${name}_empty.cpp")
        file(WRITE "${empty}" "// ${name} has no sources yet.\n")
        set(sources "${empty}")
    endif()

    set(root "${CMAKE_BINARY_DIR}/include/${name}")
    get_filename_component(linkParent "${root}/${ARG_FOLDER}" DIRECTORY)
    file(MAKE_DIRECTORY "${linkParent}")
    if(NOT EXISTS "${root}/${ARG_FOLDER}")
        file(CREATE_LINK "${dir}" "${root}/${ARG_FOLDER}" SYMBOLIC)
    endif()

    add_library(quillo_${name} STATIC ${sources})
    target_include_directories(quillo_${name} PUBLIC "${root}")
    target_compile_options(quillo_${name} PRIVATE ${QUILLO_WARNINGS})
    target_link_libraries(quillo_${name} PUBLIC quillo_juce)
    foreach(dep IN LISTS ARG_DEPENDS)
        target_link_libraries(quillo_${name} PUBLIC quillo_${dep})
    endforeach()
    if(ARG_ORDER)
        set_property(GLOBAL APPEND PROPERTY QUILLO_ORDERED_LIBRARIES ${name})
        set_property(GLOBAL PROPERTY QUILLO_FOLDER_ORDER_${name} "${ARG_ORDER}")
    endif()
endfunction()

# A folder inside a library orders its own folders the same way, checked by a
# FolderOrder test of its own: quillo_folder_order(ui/shell ORDER frame ... window).
function(quillo_folder_order folder)
    cmake_parse_arguments(ARG "" "" "ORDER" ${ARGN})
    set_property(GLOBAL APPEND PROPERTY QUILLO_ORDERED_LIBRARIES ${folder})
    set_property(GLOBAL PROPERTY QUILLO_FOLDER_ORDER_${folder} "${ARG_ORDER}")
endfunction()
