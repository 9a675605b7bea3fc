#include "core/analysis/MidiClassification.h"
#include "library/scan/ScanAnalysis.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
juce::String typesFor (const char* classifierTypes, const char* baseName)
{
    const auto classifier = juce::StringArray::fromTokens (classifierTypes, ";", "");
    const auto keywords = MidiClassification::applyFilenameKeywords (classifier, baseName);
    return MidiClassification::applyDrumLock (MidiClassification::applyTuneWordVeto (classifier, keywords, baseName)).joinIntoString (";");
}
} // namespace

TEST (LibraryClassification, FileNameTable)
{
    struct Case
    {
        const char* classifier;
        const char* baseName;
        const char* types;
    };
    const Case cases[] {
        { "melody", "Kick Loop", "drums" },              // the keyword adds drums, the lock removes melody
        { "", "Lead Hook Perc", "melody" },              // perc's drums withdrawn by the tune words
        { "drums", "Melody Fill", "drums" },             // the classifier's drums stay; melody is locked out
        { "", "Subway", "bass" },                        // keywords match inside words
        { "", "Breakdown", "drums" },
        { "", "Custom", "drums" },
        { "", "Bass.Line01", "bass" },                   // matched on the part before the dot
        { "", "Kick.Lead", "" },                         // while the tune words see both parts
        { "", ".Kick", "drums" },                        // a leading dot ends no name
        { "", ".Snare.Bass", "drums" },
        { "", "Melodic Perc", "" },                      // a whole-token tune word withdraws perc's drums
        { "", "Melodica Perc", "drums" },                // Melodica is no tune word
        { "chord;song", "Piano Organ", "chord;song" },
        { "bass", "Sub Pluck Arp", "bass;plucks;arpeggios" },
        { "drums", "Bass Pad Stab", "drums;bass;plucks" },
        { "", "Take 3", "" },
        { "", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (typesFor (c.classifier, c.baseName), c.types) << c.classifier << " / " << c.baseName;
}

TEST (LibraryClassification, TheScanClassifiesByTheNameWithoutItsExtension)
{
    const auto root = freshFolder ("classification");
    const std::pair<const char*, const char*> cases[] {
        { "Kick Loop.mid", "drums" }, { "Bass.Line01.mid", "bass" }, { "Lead Hook Perc.MIDI", "melody" }, { "Take 3.kar", "" },
        { ".Kick.mid", "drums" }, // a hidden file: its leading dot starts the name
    };
    for (const auto& [name, types] : cases)
    {
        // No notes: the classifier has nothing to say, the name decides.
        const auto file = MidiFileBuilder().writeTo (root.getChildFile (name));
        const auto record = LibraryScan::createWriteRecord (file, root, 1, {}, {}, nullptr);
        ASSERT_TRUE (record.has_value()) << name;
        EXPECT_EQ (record->midiClassification, types) << name;
    }
}
