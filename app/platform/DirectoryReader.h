#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Folder listings that hand over each name as the bytes the file system holds,
// so they are checked before any juce::String sees them (the framework's own
// iterator builds its strings from unchecked bytes). Any thread.
namespace quillo::platform
{
struct FolderEntry
{
    std::string name;          // raw bytes, never "." or ".."
    bool isLink = false;       // the entry itself is a symbolic link
    bool isDirectory = false;  // after following a link
    bool statusKnown = false;  // false when the entry (or a link's target) cannot be read
    std::int64_t device = 0;   // of the target, when statusKnown
    std::uint64_t inode = 0;
};

// The folder's entries in listing order. opened (when given) tells whether the
// folder could be read at all.
// The path is bytes too, so a folder whose own name is not valid UTF-8 can be read.
std::vector<FolderEntry> readFolder (const std::string& folderPath, bool* opened = nullptr);

// The folder's entries in listing order, each handed to the visitor until it answers
// false. Entries carry their kind but no device or inode: an entry is looked at on the
// disk only when the listing does not say what it is or it is a link (followed), so a
// folder of many entries costs one read rather than one per entry.
void visitFolder (const std::string& folderPath, const std::function<bool (const FolderEntry&)>& visitor, bool* opened = nullptr);

// As visitFolder, but every folder and link carries its device and inode as readFolder
// gives them: one look on the disk per folder, none per plain file.
void visitFolderWithIdentities (const std::string& folderPath, const std::function<bool (const FolderEntry&)>& visitor,
                                bool* opened = nullptr);

// The path with every symbolic link, "." and ".." resolved, as bytes; empty when some
// part of it cannot be read (a missing target, a loop).
std::string resolvedPath (const std::string& path);

// The folder's files (links followed) whose names are valid UTF-8 and match the
// wildcard, hidden ones included or not, below subfolders too when recursive
// (each real folder once). Names that are not valid UTF-8 cannot be named as
// juce::Files: they are counted in invalidNames (when given) and left out.
juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& wildcard, bool recursive = false,
                                   bool includeHidden = true, int* invalidNames = nullptr);
} // namespace quillo::platform
