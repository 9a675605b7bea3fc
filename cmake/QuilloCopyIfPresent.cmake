# cmake -DSOURCE=<file> -DDESTINATION=<folder> -P QuilloCopyIfPresent.cmake:
# copies the file into the folder when it exists (when it changed), else nothing.
if(EXISTS "${SOURCE}")
    file(COPY "${SOURCE}" DESTINATION "${DESTINATION}")
endif()
