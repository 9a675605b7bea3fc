#pragma once

#include "core/genres/GenreDefinition.h"

namespace quillo::test
{
// A genre with the given fields; the colour stays the default.
inline GenreDefinition makeGenre (const juce::String& name, const juce::StringArray& keywords, const juce::StringArray& pins = {},
                                  bool enabled = true)
{
    GenreDefinition g;
    g.name = name;
    g.keywords = keywords;
    g.pinnedFolders = pins;
    g.enabled = enabled;
    return g;
}
} // namespace quillo::test
