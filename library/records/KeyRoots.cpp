/*
 * Keeps the one shared root list as a static local of its accessor.
 */
#include "library/records/KeyRoots.h"

const juce::StringArray& keyRoots()
{
    static const juce::StringArray roots { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return roots;
}
