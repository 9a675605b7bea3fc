# The neural runtime's shared library (ONNX Runtime 1.17.3 from the npm package
# onnxruntime-node, installed into the build folder by the scripts). Our code opens
# it beside its own binary, so every binary that may run a model gets a copy. A
# build without it still works: the neural algorithms then report the runtime as
# missing in their results.
set(QUILLO_NEURAL_RUNTIME_LIBRARY
    "${CMAKE_BINARY_DIR}/onnxruntime/node_modules/onnxruntime-node/bin/napi-v3/linux/x64/libonnxruntime.so.1.17.3"
    CACHE FILEPATH "The neural runtime library copied beside our binaries")

# quillo_copy_neural_runtime(<target>): copies the library beside the target's
# binary after each link, when the library is there.
function(quillo_copy_neural_runtime target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${QUILLO_NEURAL_RUNTIME_LIBRARY}" "-DDESTINATION=$<TARGET_FILE_DIR:${target}>"
                -P "${CMAKE_SOURCE_DIR}/cmake/QuilloCopyIfPresent.cmake"
        VERBATIM)
endfunction()

# quillo_place_neural_runtime(<folder>): the same at configure time, for a binary
# that is already linked when the library arrives later.
function(quillo_place_neural_runtime folder)
    if(EXISTS "${QUILLO_NEURAL_RUNTIME_LIBRARY}")
        file(COPY "${QUILLO_NEURAL_RUNTIME_LIBRARY}" DESTINATION "${folder}")
    endif()
endfunction()
