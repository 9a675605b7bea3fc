/*
 * Words the question asked before files are deleted; it only builds text and deletes nothing.
 */
#include "ui/fileops/FileDeleteText.h"

#include <algorithm>

namespace quillo::ui
{
namespace
{
juce::String nameOf (const FileContextItem& item)
{
    // Takes the name from the path without checking the path's form or looking at the disk.
    return juce::File::createFileWithoutCheckingPath (item.path).getFileName();
}
} // namespace

juce::String fileDeleteQuestion (const std::vector<FileContextItem>& items)
{
    const auto n = items.size();
    if (n == 1)
        return TRANS ("Delete \"{name}\" from disk and library?").replace ("{name}", nameOf (items[0]));
    auto message = TRANS ("Delete {count} files from disk and library?").replace ("{count}", juce::String ((int) n)) + "\n\n";
    for (size_t i = 0; i < std::min<size_t> (n, 8); ++i)
        message << nameOf (items[i]) << "\n";
    // Eleven files list eight names and then "...and 3 more"; exactly eight get no such line.
    if (n > 8)
        message << TRANS ("...and {count} more").replace ("{count}", juce::String ((int) (n - 8)));
    return message;
}
} // namespace quillo::ui
