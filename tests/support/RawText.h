#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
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

// The block with the first occurrence of `from` overwritten by `to` (same length):
// a block the framework wrote, then damaged where a test wants it.
inline juce::MemoryBlock withBytesReplaced (juce::MemoryBlock block, std::string_view from, std::string_view to)
{
    jassert (from.size() == to.size());
    const std::string_view all (static_cast<const char*> (block.getData()), block.getSize());
    const auto at = all.find (from);
    jassert (at != std::string_view::npos);
    if (at != std::string_view::npos)
        std::memcpy (static_cast<char*> (block.getData()) + at, to.data(), to.size());
    return block;
}
} // namespace quillo::test
