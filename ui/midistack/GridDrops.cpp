/*
 * Sorts out what a drag carries. A string with the cell prefix is a cell of the grid, an object
 * with a filled "paths" array is a browser drag, and a desktop list is searched by file extension.
 * Missing parts come back as -1 or an empty path, which callers must test for.
 */
#include "ui/midistack/GridDrops.h"

#include <limits>

namespace GridDrops
{
namespace
{
int leadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (*p++ == '-');
    juce::int64 value = 0;
    // One above the largest int: the sum stops growing long before an int64 could overflow, yet
    // the smallest int can still be reached. "99999999999" sticks at 2147483648 and comes back as
    // 2147483647.
    constexpr juce::int64 cap = (juce::int64) std::numeric_limits<int>::max() + 1;
    while (*p >= '0' && *p <= '9')
    {
        value = std::min (cap, value * 10 + (juce::int64) (*p - '0'));
        ++p;
    }
    if (negative)
        return (int) std::max<juce::int64> (-value, std::numeric_limits<int>::min());
    return (int) std::min<juce::int64> (value, std::numeric_limits<int>::max());
}

// The pointer belongs to the description and must not outlive it. An empty array counts as null,
// so callers may take element 0 unchecked.
const juce::Array<juce::var>* arrayProperty (const juce::var& description, const char* name)
{
    if (! description.isObject())
        return nullptr;
    const auto& value = description[name];
    const auto* array = value.getArray();
    return array != nullptr && ! array->isEmpty() ? array : nullptr;
}
} // namespace

bool isMidiFilePath (const juce::String& path)
{
    const auto extension = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();
    return extension == ".mid" || extension == ".midi" || extension == ".kar";
}

bool descriptionHasPaths (const juce::var& description) { return arrayProperty (description, "paths") != nullptr; }

bool isCellDragDescription (const juce::var& description)
{
    return description.isString() && description.toString().startsWith (cellDragPrefix);
}

juce::String cellDragDescription (int row, int column)
{
    return juce::String (cellDragPrefix) + juce::String (row) + "," + juce::String (column);
}

std::pair<int, int> parseCellDrag (const juce::String& description)
{
    const auto rest = description.fromFirstOccurrenceOf (cellDragPrefix, false, false);
    if (! rest.containsChar (','))
        return { -1, -1 };
    // "midistack_cell:2,3" gives (2, 3). A part without digits reads as 0, so "midistack_cell:,3"
    // gives (0, 3).
    return { leadingInt (rest.upToFirstOccurrenceOf (",", false, false)),
             leadingInt (rest.fromFirstOccurrenceOf (",", false, false)) };
}

BrowserFile firstBrowserFile (const juce::var& description)
{
    BrowserFile file;
    if (const auto* paths = arrayProperty (description, "paths"))
        file.path = paths->getReference (0).toString();
    if (const auto* ids = arrayProperty (description, "dbIds"))
        file.dbId = (juce::int64) ids->getReference (0);
    return file;
}

juce::String firstMidiPath (const juce::StringArray& paths)
{
    for (const auto& path : paths)
        if (isMidiFilePath (path))
            return path;
    return {};
}
} // namespace GridDrops
