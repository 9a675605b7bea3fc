/*
 * Tests how KeyEvidence weighs a key found in the notes against one named by the file. isSure says
 * whether the note evidence is strong enough, outsideFraction measures the weight that lies
 * outside a scale, and decide joins both sources into a display key and an unsure flag. Evidence
 * is built by hand here, so no MIDI file is read.
 */
#include "core/analysis/KeyEvidence.h"

#include <gtest/gtest.h>

namespace
{
// Spreads a total weight of 1 evenly over the given pitch classes. An empty list skips the loop,
// so nothing is divided by zero. The defaults describe sure evidence, with 16 being the smallest
// note count that passes.
KeyEvidence::Evidence contentEvidence (const char* key, std::initializer_list<int> pitchClasses, int noteCount = 16, float confidence = 0.5f)
{
    KeyEvidence::Evidence evidence;
    evidence.key = key;
    for (auto pc : pitchClasses)
        evidence.weights[(size_t) pc] = 1.0f / (float) pitchClasses.size();
    evidence.noteCount = noteCount;
    evidence.fromContent = true;
    evidence.confidence = confidence;
    return evidence;
}

const std::initializer_list<int> eMinor { 4, 6, 7, 9, 11, 0, 2 };
// The same seven pitch classes as E major, its relative key, which is why the tests below can pair
// this list with the key "E major".
const std::initializer_list<int> cSharpMinor { 1, 3, 4, 6, 8, 9, 11 };
} // namespace

TEST (KeyEvidence, IsSure)
{
    EXPECT_TRUE (KeyEvidence::isSure (contentEvidence ("E minor", eMinor)));
    EXPECT_FALSE (KeyEvidence::isSure (contentEvidence ("E minor", eMinor, 15)));
    EXPECT_FALSE (KeyEvidence::isSure (contentEvidence ("E minor", eMinor, 16, 0.09f)));
    // Eight equal weights give the F a share of 1 / 8 = 0.125, too much outside the scale.
    EXPECT_FALSE (KeyEvidence::isSure (contentEvidence ("E minor", { 4, 6, 7, 9, 11, 0, 2, 5 }))); // one F

    auto signature = contentEvidence ("E min", eMinor);
    // The weights still fit the key, but a key that was not derived from the notes is not sure.
    signature.fromContent = false;
    EXPECT_FALSE (KeyEvidence::isSure (signature));
    EXPECT_FALSE (KeyEvidence::isSure (contentEvidence ("E minor", {})));
    EXPECT_FALSE (KeyEvidence::isSure (contentEvidence ("Dorian", eMinor)));
}

TEST (KeyEvidence, OutsideFraction)
{
    std::array<float, 12> weights {};
    weights[0] = 3.0f;
    weights[1] = 1.0f;
    // Weights need not add up to 1: C# holds 1 of 4, which is 0.25 outside C major.
    EXPECT_FLOAT_EQ (KeyEvidence::outsideFraction (weights, 0, true), 0.25f);
    EXPECT_FLOAT_EQ (KeyEvidence::outsideFraction (weights, 14, true), 0.75f); // root taken modulo 12: D major lacks C
    // Without weight the result is 0 and not 0 / 0.
    EXPECT_FLOAT_EQ (KeyEvidence::outsideFraction ({}, 0, true), 0.0f);
}

TEST (KeyEvidence, Decisions)
{
    auto stray = contentEvidence ("E major", cSharpMinor);
    // C lies outside C# minor. It adds 0.05 to a total of 1, a share of about 0.048, and that is
    // enough to bring the second key into the display.
    stray.weights[0] = 0.05f;

    struct Case
    {
        const char* name;
        KeyEvidence::Evidence evidence;
        const char* key;
        bool unsure;
    };
    // The first two rows differ only in the stray C and the confidence. Confidence 0.01 does not
    // make a fully named key unsure. For a bare note the roots are compared by pitch, so "Db"
    // matches C# major and keeps its own spelling. In the last two rows one note fewer, 15 against
    // 16, turns the flag on.
    const Case cases[] {
        // A named key with a quality stands alone when the notes keep to it, and is never unsure.
        { "Lead C# min.mid", contentEvidence ("E major", cSharpMinor, 16, 0.01f), "C# min", false },
        { "Lead C# min.mid", stray, "C# min (E maj)", false },
        { "Pad Am.mid", {}, "A min", false },
        // A bare note takes its spelling from the name and its mode from sure notes.
        { "Bass E.mid", contentEvidence ("E minor", eMinor), "E min", false },
        { "Bass E.mid", contentEvidence ("E minor", eMinor, 16, 0.05f), "E (E min)", true },
        { "Pad Db.mid", contentEvidence ("C# major", { 1, 3, 5, 6, 8, 10, 0 }), "Db maj", false },
        { "Pad F.mid", contentEvidence ("C major", { 0, 2, 4, 5, 7, 9, 11 }), "F (C maj)", false },
        // No key in the name.
        { "Drums 120.mid", {}, "-", false },
        { "Loop.mid", contentEvidence ("E minor", eMinor), "E min", false },
        { "Loop.mid", contentEvidence ("E minor", eMinor, 15), "E min", true },
    };
    for (const auto& c : cases)
    {
        const auto decision = KeyEvidence::decide (c.evidence, c.name);
        EXPECT_EQ (decision.key, c.key) << c.name << " / " << c.evidence.key;
        EXPECT_EQ (decision.unsure, c.unsure) << c.name << " / " << c.evidence.key;
    }

    // A key with no notes behind it, as a key signature gives, is displayed but marked unsure.
    KeyEvidence::Evidence signature;
    signature.key = "Bb maj";
    const auto fromSignature = KeyEvidence::decide (signature, "Loop.mid");
    EXPECT_EQ (fromSignature.key, "Bb maj");
    EXPECT_TRUE (fromSignature.unsure);
}
