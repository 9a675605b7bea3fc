/*
 * Checks how a MIDI file gets its library types, from the fixed type table to the finished
 * semicolon list. A helper chains filename keywords, tune-word veto and drum lock, so those rules
 * can be tested on plain strings without any notes. The last test takes the whole path at once,
 * from notes in a file through classifyForLibrary.
 */
#include "core/analysis/MidiClassification.h"

#include "tests/core/analysis/AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
juce::StringArray types (const char* text)
{
    return juce::StringArray::fromTokens (text, ";", "");
}

// The veto is given the classifier's own types next to the keyword result, because only that
// comparison tells drums added by a keyword from drums found in the notes. The lock runs last, on
// whatever drums survive the veto.
juce::String libraryRule (const char* classifierTypes, const char* name)
{
    const auto classifier = types (classifierTypes);
    auto result = MidiClassification::applyFilenameKeywords (classifier, name);
    result = MidiClassification::applyTuneWordVeto (classifier, result, name);
    return MidiClassification::applyDrumLock (result).joinIntoString (";");
}
} // namespace

TEST (MidiClassification, TypeTable)
{
    const auto& all = MidiClassification::getAllTypes();
    ASSERT_EQ (all.size(), 8u);
    EXPECT_EQ (all[2].name, "chord");
    EXPECT_EQ (all[2].tag, "CHORDS");
    EXPECT_EQ (all[6].displayName, "Arp");
    EXPECT_EQ (all[0].accentColour, 0xFFCC2222u);
    // Table order is priority order counted from 1, so chord at index 2 has priority 3. Moving an
    // entry changes which type wins.
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ (all[i].priority, (int) i + 1);
}

TEST (MidiClassification, HighestPriorityType)
{
    // Tokens match after trimming and without regard to case; unknown or blank ones are skipped,
    // and a list with no known type gives null.
    const std::pair<const char*, const char*> cases[] {
        { "melody; Bass ;x", "bass" }, { "song;arpeggios", "arpeggios" }, { "PAD;drums", "drums" }, { "", nullptr }, { "x", nullptr }, { ";;", nullptr },
    };
    for (const auto& [text, expected] : cases)
    {
        const auto* type = MidiClassification::getHighestPriorityType (text);
        if (expected == nullptr)
        {
            EXPECT_EQ (type, nullptr) << text;
        }
        else
        {
            ASSERT_NE (type, nullptr) << text;
            EXPECT_EQ (type->name, expected) << text;
        }
    }
}

TEST (MidiClassification, LibraryRuleSteps)
{
    EXPECT_EQ (MidiClassification::applyFilenameKeywords (types ("melody"), "Deep Bass Hat 01").joinIntoString (";"), "melody;drums;bass");

    struct Case
    {
        const char* classifier;
        const char* name;
        const char* expected;
    };
    // In the first case the keywords give melody;drums;bass and the lock then drops melody. The
    // fifth keeps all its types, since bass and song may stand beside drums.
    const Case cases[] {
        { "melody", "Deep Bass Hat 01", "drums;bass" },
        { "melody", "DrumTopline", "melody" },   // the tune word takes back the keyword's drums
        { "drums", "DrumTopline", "drums" },     // the classifier's own drums stay
        { "drums;pad;melody", "Take 3", "drums" },
        { "drums;bass;song", "Take 3", "drums;bass;song" },
        { "", "Kick.Bass", "drums" },            // the dot still ends the name
        { "bass", "whatever chat", "bass;drums" }, // keywords are plain substrings
        { "bass", "harp", "bass;arpeggios" },
        { "", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (libraryRule (c.classifier, c.name), c.expected) << c.classifier << " / " << c.name;

    EXPECT_TRUE (MidiClassification::fileNameHasTuneWord ("DrumTopline"));
    EXPECT_FALSE (MidiClassification::fileNameHasTuneWord ("Leader")); // whole words only
}

TEST (MidiClassification, ClassifyForLibraryOnAFile)
{
    MidiFileBuilder builder;
    builder.notes (0, melodyNotes ({ 60, 62, 64, 67, 69, 72, 76, 79 }, 240));
    const auto file = readInSeconds (builder);

    // The notes alone are a melody. Hat adds drums in both names, but the whole word Lead takes
    // them back in the second.
    EXPECT_EQ (MidiClassification::classifyForLibrary (file, 120.0, "Deep Bass Hat 01"), "drums;bass");
    EXPECT_EQ (MidiClassification::classifyForLibrary (file, 120.0, "Lead Hat"), "melody");
    EXPECT_EQ (MidiClassification::classifyForLibrary (juce::MidiFile(), 120.0, "Take"), "");
}
