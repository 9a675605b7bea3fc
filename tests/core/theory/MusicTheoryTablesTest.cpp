/*
 * Pins the content and the key order of the chord, scale and progression tables. keysOf() lists
 * keys as the map iterates, so a different comparator would show up here as well as a missing or
 * added entry. The counts are exact, so adding an entry means updating them.
 */
#include "core/theory/MusicTheoryTables.h"

#include <gtest/gtest.h>

using namespace MidiAlgorithms;

namespace
{
template <typename Map>
std::vector<juce::String> keysOf (const Map& map)
{
    std::vector<juce::String> keys;
    for (const auto& entry : map)
        keys.push_back (entry.first);
    return keys;
}
} // namespace

TEST (MusicTheoryTables, ChordTemplatesInCharacterCodeOrder)
{
    const auto keys = keysOf (CHORD_TEMPLATES);
    ASSERT_EQ (keys.size(), 21u);
    EXPECT_EQ (keys.front(), "5");
    EXPECT_EQ (keys.back(), "Sus4");

    // Order is by character code: digits come before capitals and capitals before small letters.
    // So "Dim7" precedes "Diminished" because '7' is less than 'i', "MinAdd9" precedes "Minor"
    // because 'A' is less than 'o', and a name precedes its own extensions.
    const auto before = [&keys] (const char* a, const char* b) {
        return std::find (keys.begin(), keys.end(), a) < std::find (keys.begin(), keys.end(), b);
    };
    EXPECT_TRUE (before ("Dim7", "Diminished"));
    EXPECT_TRUE (before ("Major", "Major7"));
    EXPECT_TRUE (before ("9", "Add2"));
    EXPECT_TRUE (before ("MinAdd9", "Minor"));

    std::vector<juce::String> aboveOctave;
    for (const auto& [name, intervals] : CHORD_TEMPLATES)
    {
        EXPECT_EQ (intervals.front(), 0) << name;
        // Intervals above 11 reach past the octave. Only the chords with an added or stacked ninth
        // do so, and "Add2" stays within it.
        if (*std::max_element (intervals.begin(), intervals.end()) > 11)
            aboveOctave.push_back (name);
    }
    EXPECT_EQ (aboveOctave, (std::vector<juce::String> { "9", "Add9", "Maj9", "Min9", "MinAdd9" }));
    EXPECT_EQ (CHORD_TEMPLATES.at ("Min7b5"), (std::vector<int> { 0, 3, 6, 10 }));
}

TEST (MusicTheoryTables, ScalesAndProgressions)
{
    const auto scales = keysOf (SCALE_INTERVALS);
    ASSERT_EQ (scales.size(), 8u);
    EXPECT_EQ (scales.front(), "Dorian");
    EXPECT_EQ (scales.back(), "Phrygian");
    for (const auto& [name, intervals] : SCALE_INTERVALS)
    {
        EXPECT_EQ (intervals.size(), 7u) << name;
        EXPECT_EQ (intervals.front(), 0) << name;
        EXPECT_TRUE (std::is_sorted (intervals.begin(), intervals.end())) << name;
    }
    EXPECT_EQ (SCALE_INTERVALS.at ("Harmonic Minor"), (std::vector<int> { 0, 2, 3, 5, 7, 8, 11 }));

    EXPECT_EQ (keysOf (INTELLIGENT_PROGRESSIONS), (std::vector<juce::String> { "classical", "jazz", "pop" }));
    for (const auto& [style, set] : INTELLIGENT_PROGRESSIONS)
    {
        // Pop has a fourth major progression. The other lists hold three, and each progression is
        // four chords long.
        EXPECT_EQ (set.majorProgressions.size(), style == "pop" ? 4u : 3u) << style;
        EXPECT_EQ (set.minorProgressions.size(), 3u) << style;
        for (const auto& progression : set.majorProgressions)
            EXPECT_EQ (progression.size(), 4u);
        for (const auto& progression : set.minorProgressions)
            EXPECT_EQ (progression.size(), 4u);
    }
    EXPECT_EQ (INTELLIGENT_PROGRESSIONS.at ("jazz").minorProgressions[2],
               (std::vector<juce::String> { "i6", "ii7b5", "V7alt", "i6" }));
    EXPECT_EQ (INTELLIGENT_PROGRESSIONS.at ("pop").majorProgressions[3], (std::vector<juce::String> { "vi", "IV", "I", "V" }));
    EXPECT_EQ (INTELLIGENT_PROGRESSIONS.count ("rock"), 0u);
    // Unlike the scale lookup of KeyShiftProcessor, these keys are case sensitive: "pop" exists
    // and "Pop" does not.
    EXPECT_EQ (INTELLIGENT_PROGRESSIONS.count ("Pop"), 0u);
}
