// Variation generation into transforms: the count is clamped to 1-8, each variant
// is named from the source's stem, the algorithm, its label and the run id, two
// variants that clean to one name both survive, and a missing source writes nothing.
#include "app/paths/PathProvider.h"
#include "master/transforms/VariationGeneration.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::VariationGeneration;

// Writes a four-bar chord file for the generator to read. Even bars hold 60, 64 and 67 and odd
// bars the same triad five semitones up, so bar 1 gives 65, 69 and 72.
juce::File chordSource (const juce::String& name)
{
    std::vector<quillo::test::TestNote> notes;
    for (int bar = 0; bar < 4; ++bar)
        for (int pitch : { 60, 64, 67 })
            notes.push_back ({ pitch + (bar % 2) * 5, bar * 1920, 1800, 90 });
    return quillo::test::MidiFileBuilder().notes (0, notes).writeTo (quillo::test::TestHome::folder().getChildFile ("var/" + name));
}

// Fixes all arguments but the source and the count, so that a difference between two results comes
// from those two or from the run itself.
std::vector<quillo::master::GeneratedVariation> generate (const juce::File& source, int count)
{
    return VariationGeneration::generateVariationsToTransforms (source.getFullPathName(), { "bassfromchord" }, count, "1.0", "",
                                                                1.0, {}, {});
}

TEST (VariationGeneration, CountsAreClampedAndNamesCarryStemAlgorithmAndRun)
{
    const auto source = chordSource ("Pad: Night.mid");
    // A count of 0 is raised to the lower bound, so exactly one variant is expected and one[0] may
    // be read.
    const auto one = generate (source, 0);
    ASSERT_EQ (one.size(), 1u);
    const auto name = one[0].file.getFileName();
    // Cleaning turns the colon into an underscore and keeps the space: "Pad: Night" becomes "Pad_
    // Night".
    EXPECT_TRUE (name.startsWith ("Pad_ Night_bassfromchord_")) << name;
    EXPECT_EQ (one[0].file.getParentDirectory(), PathProvider::forUser().getTransformsDirectory());
    EXPECT_EQ (one[0].algorithmId, "bassfromchord");

    const auto many = generate (source, 12);
    // A request for 12 is capped at 8. The check is a range, because a run may return fewer
    // variants than it was asked for.
    EXPECT_LE (many.size(), 8u);
    EXPECT_GE (many.size(), 1u);
    EXPECT_NE (many[0].file, one[0].file) << "another call, another run id";
    for (const auto& variation : many)
        EXPECT_TRUE (variation.file.existsAsFile());
    // Temporary files must not stay behind in the transforms folder once a run is over.
    EXPECT_EQ (PathProvider::forUser().getTransformsDirectory().findChildFiles (juce::File::findFiles, false, "*.quillo-tmp").size(), 0);
}

TEST (VariationGeneration, CountGoesIntoTheParameters)
{
    EXPECT_EQ ((int) VariationGeneration::parametersFor ("bassfromchord", 8, {}, {}, 1.0, {}, {})["count"], 8);
    // The count is fitted to the algorithm: shrinkexpand gets 1 although 5 were asked for, and
    // drum_mutation below gets no parameters at all.
    EXPECT_EQ ((int) VariationGeneration::parametersFor ("shrinkexpand", 5, "2.0", {}, 1.0, {}, {})["count"], 1);
    EXPECT_TRUE (VariationGeneration::parametersFor ("drum_mutation", 5, {}, {}, 1.0, {}, {}).isVoid());
    EXPECT_EQ ((double) VariationGeneration::parametersFor ("trio_ai", 2, {}, {}, 0.7, {}, {})["temperature"], 0.7);
    // The object is reference counted and is owned by the juce::var that wraps it below, so it
    // needs no delete here.
    auto* chordgen = new juce::DynamicObject();
    chordgen->setProperty ("style", "pop");
    chordgen->setProperty ("count", 99);
    const auto merged = VariationGeneration::parametersFor ("chordgen", 3, {}, {}, 1.0, {}, juce::var (chordgen));
    EXPECT_EQ (merged["style"].toString(), "pop");
    // The requested count of 3 replaces the caller's 99, while the caller's style passes through
    // unchanged.
    EXPECT_EQ ((int) merged["count"], 3);
}

TEST (VariationGeneration, TwoVariantsWithOneNameBothSurvive)
{
    const auto folder = quillo::test::TestHome::folder().getChildFile ("place");
    folder.createDirectory();
    // Each call writes a staged file under a fresh Uuid, so the second text cannot overwrite the
    // first before both are placed.
    const auto stage = [&] (const juce::String& text) {
        const auto file = folder.getChildFile ("s.tmp-" + juce::Uuid().toString() + ".mid");
        file.replaceWithText (text);
        return file;
    };
    const auto first = VariationGeneration::placeVariant (stage ("one"), folder, "Groove_mirror_Up_1234abcd");
    // The name is taken by now, so the second variant gets the suffix _2 and the first keeps its
    // text.
    const auto second = VariationGeneration::placeVariant (stage ("two"), folder, "Groove_mirror_Up_1234abcd");
    EXPECT_EQ (first.getFileName(), "Groove_mirror_Up_1234abcd.mid");
    EXPECT_EQ (second.getFileName(), "Groove_mirror_Up_1234abcd_2.mid");
    EXPECT_EQ (first.loadFileAsString(), "one");
    EXPECT_EQ (second.loadFileAsString(), "two");
    // Placing a variant must use up its staged file; a mere copy would leave two matches here.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.tmp-*").size(), 0);
}

TEST (VariationGeneration, AMissingSourceWritesNothing)
{
    // Has to exist before the call, since the message checked below is logged during it.
    const quillo::test::ScopedLogCapture log;
    EXPECT_TRUE (VariationGeneration::generateVariationsToTransforms ("/nowhere/x.mid", { "bassfromchord" }, 2, {}, {}, 1.0, {}, {})
                     .empty());
    EXPECT_TRUE (log.contains ("Variations skipped: source file not found /nowhere/x.mid"));
}
} // namespace

namespace
{
TEST (VariationGeneration, AnAbortStopsBeforeTheNextAlgorithm)
{
    const auto source = chordSource ("Abort.mid");
    int asked = 0;
    // The callback answers false on its first call (asked is 1) and true on its second (asked is
    // 2). So bassfromchord runs, chordgen is stopped before it starts, and melodyvariationmarkov
    // is not asked about.
    const auto made = VariationGeneration::generateVariationsToTransforms (
        source.getFullPathName(), { "bassfromchord", "chordgen", "melodyvariationmarkov" }, 2, "1.0", "", 1.0, {}, {},
        [&asked] { return ++asked > 1; });
    EXPECT_EQ (asked, 2) << "asked before each algorithm, the run ends at the first yes";
    // Without this the loop below would pass on an empty result and prove nothing.
    ASSERT_FALSE (made.empty());
    for (const auto& variation : made)
        EXPECT_EQ (variation.algorithmId, "bassfromchord");
}
} // namespace
