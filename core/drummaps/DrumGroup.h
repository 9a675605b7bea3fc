#pragma once

#include <juce_core/juce_core.h>

// The coarse drum group of a sound name, for colouring note-picker keys.
enum class DrumGroup
{
    Kick = 0,
    Snare = 1,
    HiHat = 2,
    Tom = 3,
    Cymbal = 4,
    Other = 5
};

// Pure; any thread. The first matching group wins, toms before rims.
DrumGroup classifyDrumName (const juce::String& name);
