#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// One selected file, copied by value into every menu and dialog it reaches; it
// never refers back to the row or record it came from.
struct FileContextItem
{
    juce::int64 dbId = 0; // below 1: not a library file
    juce::String path;
    juce::String fileName;
    juce::String classification; // ";"-separated type keys, empty when none
    juce::String genre;          // ";"-separated
    int tempo = 0;
};
} // namespace quillo::ui
