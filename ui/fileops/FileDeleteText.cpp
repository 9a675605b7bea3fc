#include "ui/fileops/FileDeleteText.h"

#include <algorithm>

namespace quillo::ui
{
namespace
{
juce::String nameOf (const FileContextItem& item)
{
    return juce::File::createFileWithoutCheckingPath (item.path).getFileName();
}
} // namespace

juce::String fileDeleteQuestion (const std::vector<FileContextItem>& items)
{
    const auto n = items.size();
    if (n == 1)
        return "Delete \"" + nameOf (items[0]) + "\" from disk and library?";
    juce::String message = "Delete " + juce::String ((int) n) + " files from disk and library?\n\n";
    for (size_t i = 0; i < std::min<size_t> (n, 8); ++i)
        message << nameOf (items[i]) << "\n";
    if (n > 8)
        message << "...and " << juce::String ((int) (n - 8)) << " more";
    return message;
}
} // namespace quillo::ui
