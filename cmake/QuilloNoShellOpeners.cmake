# Checks that no product code opens a file, folder or address through the framework's
# openers that go through a shell on Linux (File::revealToUser runs
# /bin/sh -c 'xdg-open "<path>"', so a folder named a$(touch x) runs the command) or
# start a document's program: every such call goes through quillo::platform::openWithDesktop
# or revealInFileManager, which start xdg-open directly.
#
#   cmake -DSOURCE_DIR=<repository> -P QuilloNoShellOpeners.cmake

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "QuilloNoShellOpeners.cmake needs -DSOURCE_DIR=...")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/QuilloSourceLines.cmake")
quillo_forbid_source_lines(ROOT "${SOURCE_DIR}" FOLDERS app core library registry master ui receiver mcp plugins
    PATTERN "(revealToUser|openDocument|launchInDefaultBrowser|startAsProcess)[ \t]*[(]"
    FAILURE "Opened through the framework's shell openers (use quillo::platform::openWithDesktop or revealInFileManager)"
    SUCCESS "files open folders and addresses only through quillo::platform")
