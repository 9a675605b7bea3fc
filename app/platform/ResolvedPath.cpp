/*
 * Resolves a path through realpath and turns every failure into an empty file.
 */
#include "app/platform/ResolvedPath.h"

#include "app/text/Utf8Text.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace quillo::platform
{
juce::File resolvedPath (const juce::File& item)
{
    char buffer[PATH_MAX];
    if (::realpath (item.getFullPathName().toRawUTF8(), buffer) == nullptr)
        return {};
    const auto length = std::strlen (buffer);
    // File names on disk are raw bytes, so the result is checked before a string is made from it.
    if (! text::isValidUtf8 (buffer, length))
        return {};
    return juce::File (juce::String::fromUTF8 (buffer, (int) length));
}
} // namespace quillo::platform
