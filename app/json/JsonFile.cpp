#include "app/json/JsonFile.h"

#include "app/json/JsonString.h"

#include "app/platform/FileSystem.h"

namespace quillo::JsonFile
{
juce::String toText (const juce::var& value)
{
    return json::toText (value, json::Layout::multiLine, json::NonAscii::escape);
}

bool replaceWithText (const juce::File& target, const juce::String& text)
{
    // Bytes as given: toText already ends its lines with CR LF.
    return platform::replaceWithBytes (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool write (const juce::File& target, const juce::var& value)
{
    return replaceWithText (target, toText (value));
}
} // namespace quillo::JsonFile
