/*
 * Small shared tests for whether a value, file or folder of the earlier data holds anything worth
 * importing.
 */
#include "app/legacy/LegacyLayout.h"

#include "app/platform/DirectoryReader.h"

namespace quillo::LegacyLayout
{
const juce::StringArray& playbackKeys()
{
    static const juce::StringArray keys { "stopPlaybackOnDrag", "stopPlaybackOnFocusLost", "playbackQuantization",
                                          "dawSyncEnabled", "autoFollowDAWTransport" };
    return keys;
}

bool isFound (const juce::var& value)
{
    return ! value.isVoid() && ! value.isUndefined();
}

// Containers are judged by their entries before the text test is reached. 0 and false read as "0",
// which is not empty, so they count as set.
bool hasNonEmptyValue (const juce::var& value)
{
    if (! isFound (value))
        return false;
    if (const auto* items = value.getArray())
        return ! items->isEmpty();
    if (auto* object = value.getDynamicObject())
        return ! object->getProperties().isEmpty();
    return value.toString().isNotEmpty();
}

bool isNonEmptyFile (const juce::File& file)
{
    return file.existsAsFile() && file.getSize() > 0;
}

juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& wildcard, bool recursive)
{
    if (! folder.isDirectory())
        return {};
    auto files = platform::listFiles (folder, wildcard, recursive);
    // Sorting makes the order independent of how the file system lists entries.
    files.sort();
    return files;
}
} // namespace quillo::LegacyLayout
