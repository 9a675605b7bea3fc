#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

namespace quillo::test
{
// A juce::String holding exactly these bytes, bad sequences and bytes after a
// terminator included: the framework copies sized UTF-8 unchecked, as it does for
// bytes read from a file or a state block. Write them with the "sv" suffix so a
// terminator inside the literal is kept.
inline juce::String rawText (std::string_view bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
} // namespace quillo::test
