#pragma once

#include <juce_core/juce_core.h>

namespace quillo::test
{
// Fills the folder with "keep" files under base + ".mid" and every numbered
// alternative up to "_99", so the naming rule has nothing free left to give.
inline void takeEveryName (const juce::File& folder, const juce::String& base)
{
    folder.createDirectory();
    folder.getChildFile (base + ".mid").replaceWithText ("keep");
    for (int i = 2; i <= 99; ++i)
        folder.getChildFile (base + "_" + juce::String (i) + ".mid").replaceWithText ("keep");
}
} // namespace quillo::test
