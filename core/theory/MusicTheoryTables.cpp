/*
 * Fills the shared tables that chord naming and scale detection search. They are built at run time
 * before main, so another file's static initialiser must not read them. The scale steps they copy
 * are compile-time constants and are ready by then.
 */
#include "core/theory/MusicTheoryTables.h"

namespace MidiAlgorithms
{
// nameChord compares entries in order after skipping the first, so each list must start with 0 and
// ascend. A new type scores 100 there unless templateScore names it.
const std::map<juce::String, std::vector<int>> CHORD_TEMPLATES {
    { "5", { 0, 7 } },
    { "7sus4", { 0, 5, 7, 10 } },
    { "9", { 0, 4, 7, 10, 14 } },
    { "Add2", { 0, 2, 4, 7 } },
    { "Add9", { 0, 4, 7, 14 } },
    { "Augmented", { 0, 4, 8 } },
    { "Dim7", { 0, 3, 6, 9 } },
    { "Diminished", { 0, 3, 6 } },
    { "Dom7", { 0, 4, 7, 10 } },
    { "Maj6", { 0, 4, 7, 9 } },
    { "Maj9", { 0, 4, 7, 11, 14 } },
    { "Major", { 0, 4, 7 } },
    { "Major7", { 0, 4, 7, 11 } },
    { "Min6", { 0, 3, 7, 9 } },
    { "Min7b5", { 0, 3, 6, 10 } },
    { "Min9", { 0, 3, 7, 10, 14 } },
    { "MinAdd9", { 0, 3, 7, 14 } },
    { "Minor", { 0, 3, 7 } },
    { "Minor7", { 0, 3, 7, 10 } },
    { "Sus2", { 0, 2, 7 } },
    { "Sus4", { 0, 5, 7 } },
};

// The keys Major and Minor must stay spelled like the modes detectKeyKS returns, because
// detectScale compares the two strings, and its fallback looks up Major.
const std::map<juce::String, std::vector<int>> SCALE_INTERVALS {
    { "Dorian", ScaleSteps::asList (ScaleSteps::dorian) },
    { "Harmonic Minor", ScaleSteps::asList (ScaleSteps::harmonicMinor) },
    { "Lydian", ScaleSteps::asList (ScaleSteps::lydian) },
    { "Major", ScaleSteps::asList (ScaleSteps::major) },
    { "Melodic Minor", ScaleSteps::asList (ScaleSteps::melodicMinor) },
    { "Minor", ScaleSteps::asList (ScaleSteps::naturalMinor) },
    { "Mixolydian", ScaleSteps::asList (ScaleSteps::mixolydian) },
    { "Phrygian", ScaleSteps::asList (ScaleSteps::phrygian) },
};

// The keys are the three answers of detectStyle. Lists differ in length (pop has four major
// progressions and three minor), so take the size from the list.
const std::map<juce::String, ProgressionSet> INTELLIGENT_PROGRESSIONS {
    { "classical",
      { { { "I", "IV", "V", "I" }, { "I", "vi", "IV", "V" }, { "I", "ii", "V", "I" } },
        { { "i", "iv", "V", "i" }, { "i", "VI", "III", "VII" }, { "i", "iidim", "V", "i" } } } },
    { "jazz",
      { { { "Imaj7", "ii7", "V7", "Imaj7" }, { "Imaj7", "vi7", "ii7", "V7" }, { "Imaj7", "I7", "IVmaj7", "iv7" } },
        { { "i7", "ii7b5", "V7", "i7" }, { "i7", "iv7", "VII7", "IIImaj7" }, { "i6", "ii7b5", "V7alt", "i6" } } } },
    { "pop",
      { { { "I", "V", "vi", "IV" }, { "I", "IV", "V", "IV" }, { "I", "vi", "IV", "V" }, { "vi", "IV", "I", "V" } },
        { { "i", "VI", "III", "VII" }, { "i", "iv", "VI", "V" }, { "i", "VII", "VI", "VII" } } } },
};
} // namespace MidiAlgorithms
