/*
 * Picks a work folder for the current user, under XDG_RUNTIME_DIR when that is an absolute path
 * and otherwise in /tmp, and returns it only once it is confirmed as private.
 */
#include "app/platform/McpWorkRoot.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace quillo::platform
{
bool preparePrivateFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    if (path.empty() || (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST))
        return false;

    // EEXIST does not say what stands there. lstat does not follow links, so a symbolic link to a
    // folder fails S_ISDIR.
    struct stat info {};
    if (::lstat (path.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 07777) != 0700 && ::chmod (path.c_str(), 0700) != 0)
        return false;
    return true;
}

juce::File mcpGenWorkRoot()
{
    const char* runtime = std::getenv ("XDG_RUNTIME_DIR");
    juce::File folder;
    if (runtime != nullptr && *runtime == '/')
        folder = juce::File (juce::String::fromUTF8 (runtime)).getChildFile ("quillo_mcp_gen");
    else
        folder = juce::File ("/tmp/quillo_mcp_gen-" + juce::String ((int) ::geteuid()));

    return preparePrivateFolder (folder) ? folder : juce::File();
}
} // namespace quillo::platform
