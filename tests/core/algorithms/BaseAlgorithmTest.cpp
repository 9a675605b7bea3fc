/*
 * Pins how createOutputFile builds a file name from source name, tag, label and suffix, how it
 * avoids names already in the folder, and what the interface answers by default. A scripted
 * algorithm stands in as the concrete class; its processing callback is never run here.
 */
#include "tests/core/algorithms/ScriptedAlgorithm.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

namespace
{
quillo::test::ScriptedAlgorithm algorithm()
{
    return { "scripted", [] (const auto&, const auto&, const auto&) { return std::vector<BaseAlgorithm::Result>(); } };
}

} // namespace

TEST (BaseAlgorithm, OutputFileNames)
{
    const auto folder = quillo::test::freshFixtureFolder ("naming/names");
    const auto tested = algorithm();

    struct Case
    {
        const char* source;
        const char* tag;
        const char* label;
        const char* suffix;
        const char* expected;
    };
    // The stem is cut to 20 characters before other characters are stripped: "Funky Groove (take
    // 12)" becomes "Funky Groove (take 1" and then "FunkyGroovetake1". A stem with nothing left
    // becomes "output". An empty label or suffix adds no underscore, but an empty tag still leaves
    // one.
    const std::vector<Case> cases {
        { "Funky Groove (take 12).mid", "AIAttentionMelody", "var1", "", "FunkyGroovetake1_AIAttentionMelody_var1.mid" },
        { "\xc3\x89tudeNo5.midi", "AIAttentionMelody", "var1", "", "tudeNo5_AIAttentionMelody_var1.midi" },
        { "....mid", "T", "var1", "", "output_T_var1.mid" },
        { "\xc3\xbc.mid", "T", "var1", "", "output_T_var1.mid" },
        { "Drums", "T", "var1", "", "Drums_T_var1.mid" },
        { "song.old.mid", "T", "", "", "songold_T.mid" },
        { "abcdefghijklmnopqrst.mid", "T", "a", "b", "abcdefghijklmnopqrst_T_a_b.mid" },
        { "abcdefghijklmnopqrstu.mid", "", "", "", "abcdefghijklmnopqrst_.mid" },
        { "A.MID", "T", "v", "", "A_T_v.MID" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tested.createOutputFile (folder, juce::CharPointer_UTF8 (c.source), c.tag, c.label, c.suffix).getFileName(),
                   juce::String (c.expected))
            << c.source;
}

TEST (BaseAlgorithm, TakenNamesGetCountersUpTo99)
{
    const auto folder = quillo::test::freshFixtureFolder ("naming/taken");
    const auto tested = algorithm();

    folder.getChildFile ("x_T_var1.mid").create();
    folder.getChildFile ("x_T_var1_2.mid").createDirectory(); // a folder counts as taken
    EXPECT_EQ (tested.createOutputFile (folder, "x.mid", "T", "var1", {}).getFileName(), "x_T_var1_3.mid");

    for (int n = 3; n <= 99; ++n)
        folder.getChildFile ("x_T_var1_" + juce::String (n) + ".mid").create();
    // With the plain name and 2 to 99 all taken, the answer is the _99 path although that file
    // exists. A caller has to check for this before writing.
    const auto last = tested.createOutputFile (folder, "x.mid", "T", "var1", {});
    EXPECT_EQ (last.getFileName(), "x_T_var1_99.mid");
    EXPECT_TRUE (last.existsAsFile());
}

TEST (BaseAlgorithm, DefaultsOfTheInterface)
{
    const auto tested = algorithm();
    EXPECT_EQ (tested.getFileTag(), "scripted");
    EXPECT_EQ (tested.getInfoText(), "");
    EXPECT_FALSE (tested.requiresParameters());

    const BaseAlgorithm::Result result;
    // An untouched result counts as a failure, so success has to be set on purpose.
    EXPECT_FALSE (result.success);
    EXPECT_FALSE (result.isNoop);
    EXPECT_TRUE (result.outputPath.isEmpty() && result.error.isEmpty());
}
