/*
 * Checks chord, key, scale and style detection on hand-built notes, partly through tables of cases
 * run in a loop. The chord and key tests pass note lists with a tick resolution, while the style
 * test skips detection and feeds chord types in directly. Roots of chords and keys are pitch
 * classes counted from 0 for C, whereas a scale's root is a pitch such as 60. Empty input and a
 * missing resolution stand beside the musical cases, because defaults are expected there.
 */
#include "core/theory/MusicTheory.h"

#include <gtest/gtest.h>

using namespace MidiAlgorithms;

namespace
{
// All notes share one start and length, so they fall into one chord window; they keep the order of
// the pitches.
std::vector<NoteEvent> together (std::vector<int> pitches, int start = 0, int length = 480)
{
    std::vector<NoteEvent> notes;
    for (const auto p : pitches)
        notes.push_back ({ p, start, length, 100, 0 });
    return notes;
}

// Sets the type alone, which is enough because the style cases differ only in their types.
ChordInfo chordOf (const char* type)
{
    ChordInfo c;
    c.type = type;
    return c;
}
} // namespace

TEST (MusicTheory, ChordNames)
{
    // The root is a pitch class, so 57 60 64 67 expects 9 (57 % 12). A named chord's root need not
    // be its lowest note: 55 60 64 expects 0 although 55 % 12 is 7.
    struct Case
    {
        std::vector<int> pitches;
        const char* type;
        int root;
    };
    const std::vector<Case> cases {
        { { 60, 64, 67 }, "Major", 0 },
        { { 64, 67, 72 }, "Major", 0 },     // first inversion
        { { 55, 60, 64 }, "Major", 0 },     // second inversion
        { { 57, 60, 64, 67 }, "Minor7", 9 }, // beats Maj6 on C
        { { 60, 62, 67 }, "Sus2", 0 },      // not Sus4 on G: equal score, lower root
        { { 60, 64, 68 }, "Augmented", 0 },
        { { 60, 64, 67, 62 }, "Add2", 0 },
        { { 60, 64, 67, 71, 74 }, "Major", 0 }, // no template; fifth and one third
        { { 62, 63, 64, 67 }, "Unknown", 2 },   // C Eb E G voiced on D: lowest pitch
        { { 60, 63, 64, 67 }, "Unknown", 0 },
        { { 60, 67 }, "5", 0 },
        { { 60, 63, 66, 70 }, "Min7b5", 0 },
    };

    for (const auto& c : cases)
    {
        const auto chords = MusicTheory::detectChords (together (c.pitches), 480);
        // Has to stop the test on failure, since the lines below index the first chord.
        ASSERT_EQ (chords.size(), 1u);
        EXPECT_EQ (chords[0].type, c.type) << c.type << " " << c.pitches.front();
        EXPECT_EQ (chords[0].root, c.root) << c.type << " " << c.pitches.front();
        // The notes come back in the order given, not sorted by pitch: see 60 64 67 62.
        EXPECT_EQ (chords[0].notes, c.pitches);
    }
}

TEST (MusicTheory, ChordGroupingWindow)
{
    // The window counts from a group's first note, not from the previous note: 240 still joins the
    // chord begun at 0, but 300 opens a new one although it comes only 60 ticks after 240. The odd
    // resolution 481 must give the same groups as 480.
    const std::vector<NoteEvent> notes { { 60, 0, 100, 100, 0 }, { 64, 200, 960, 100, 0 }, { 67, 240, 100, 100, 0 },
                                         { 72, 300, 100, 100, 0 }, { 76, 300, 100, 100, 0 },
                                         { 50, 1000, 100, 100, 0 },  // alone: no chord
                                         { 62, 2000, 100, 100, 0 }, { 65, 2000, 100, 100, 0 } };
    for (const int tpq : { 480, 481 })
    {
        const auto chords = MusicTheory::detectChords (notes, tpq);
        ASSERT_EQ (chords.size(), 3u) << tpq;
        EXPECT_EQ (chords[0].notes, (std::vector<int> { 60, 64, 67 }));
        EXPECT_EQ (chords[0].startTick, 0);
        // The note that starts at 200 ends at 1160, so a span from the chord's start would give
        // 1160.
        EXPECT_EQ (chords[0].durationTicks, 960); // the longest note, not the span
        EXPECT_EQ (chords[1].startTick, 300);
        EXPECT_EQ (chords[2].startTick, 2000);
    }

    EXPECT_TRUE (MusicTheory::detectChords ({}, 480).empty());
    EXPECT_TRUE (MusicTheory::detectChords (together ({ 60 }), 480).empty());
    // A frame-based resolution has a negative window: no chords.
    EXPECT_TRUE (MusicTheory::detectChords (together ({ 60, 64, 67 }), -6360).empty());
    // Without a resolution the window is 0: notes that start together still form a chord.
    const auto unresolved = MusicTheory::detectChords (together ({ 60, 64, 67 }), 0);
    ASSERT_EQ (unresolved.size(), 1u);
    EXPECT_EQ (unresolved[0].type, "Major");
}

TEST (MusicTheory, KeyEstimate)
{
    // C major scale with the tonic triad stressed.
    std::vector<NoteEvent> cMajor;
    // One-beat notes laid end to end: C sounds four times, E and G twice and the other four notes
    // once, which makes the 12.0 beats expected below.
    int tick = 0;
    for (const auto p : { 60, 62, 64, 65, 67, 69, 71, 72, 67, 64, 60, 60 })
    {
        cMajor.push_back ({ p, tick, 480, 100, 0 });
        tick += 480;
    }
    const auto key = MusicTheory::detectKeyKS (cMajor, 480);
    EXPECT_EQ (key.root, 0);
    EXPECT_EQ (key.mode, "Major");
    EXPECT_GT (key.correlation, 0.6);
    EXPECT_DOUBLE_EQ (key.totalBeats, 12.0);
    EXPECT_FALSE (key.ambiguous);

    // A minor: the relative minor's tonic and dominant carry the weight.
    std::vector<NoteEvent> aMinor;
    // A (57) gets five of the thirteen beats and E (64) three; 68 is the raised seventh, which C
    // major does not have.
    for (const auto p : { 57, 57, 57, 60, 64, 64, 57, 59, 62, 65, 68, 64, 57 })
        aMinor.push_back ({ p, (int) aMinor.size() * 240, 240, 100, 0 });
    const auto minorKey = MusicTheory::detectKeyKS (aMinor, 240);
    EXPECT_EQ (minorKey.root, 9);
    EXPECT_EQ (minorKey.mode, "Minor");

    // Every pitch class equally long: no key stands out.
    std::vector<NoteEvent> chromatic;
    // Equal weights have no variance, so a correlation would divide zero by zero; the result must
    // be 0 and not NaN, with C major as the default.
    for (int pc = 0; pc < 12; ++pc)
        chromatic.push_back ({ 60 + pc, pc * 480, 480, 100, 0 });
    const auto flat = MusicTheory::detectKeyKS (chromatic, 480);
    EXPECT_EQ (flat.root, 0);
    EXPECT_EQ (flat.mode, "Major");
    EXPECT_DOUBLE_EQ (flat.correlation, 0.0);
    EXPECT_DOUBLE_EQ (flat.margin, 0.0);
    EXPECT_TRUE (flat.ambiguous);

    const auto none = MusicTheory::detectKeyKS ({}, 480);
    EXPECT_EQ (none.root, 0);
    EXPECT_EQ (none.mode, "Major");
    EXPECT_EQ (none.totalBeats, 0.0);
    EXPECT_TRUE (none.ambiguous);

    // No resolution: the empty estimate instead of a division by it.
    const auto smpte = MusicTheory::detectKeyKS (cMajor, 0);
    EXPECT_EQ (smpte.totalBeats, 0.0);
    EXPECT_TRUE (smpte.ambiguous);
}

TEST (MusicTheory, KeyAmbiguityRule)
{
    // The rows sit on both sides of each limit. A correlation of 0.6 passes and 0.59 does not; 1.0
    // beats pass and 0.5 do not. The margin needed grows with length: 0.02 is enough at 3.5 beats
    // but not at 5.0, where 0.05 passes at 4.0 and 0.01 at 1.0.
    struct Case
    {
        double correlation, margin, totalBeats;
        bool ambiguous;
    };
    const std::vector<Case> cases {
        { 0.7, 0.02, 3.5, false }, { 0.7, 0.02, 5.0, true },  { 0.7, 0.5, 0.5, true },  { 0.59, 0.5, 10.0, true },
        { 0.6, 0.05, 4.0, false }, { 0.9, 0.009, 2.0, true }, { 0.9, 0.01, 1.0, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::isAmbiguousKey (c.correlation, c.margin, c.totalBeats), c.ambiguous)
            << c.correlation << " " << c.margin << " " << c.totalBeats;
}

TEST (MusicTheory, ScaleFollowsTheKeyEstimate)
{
    std::vector<NoteEvent> cMajorScale;
    // The start is worked out from the size before the push, so the notes run from tick 0 to 2880
    // without gaps.
    for (const auto p : { 60, 62, 64, 65, 67, 69, 71 })
        cMajorScale.push_back ({ p, (int) cMajorScale.size() * 480, 480, 100, 0 });
    ASSERT_EQ (MusicTheory::detectKeyKS (cMajorScale, 480).root, 0);

    // No resolution is passed here, yet the scale must agree with the key found above; pitch class
    // 0 comes back as pitch 60.
    const auto scale = MusicTheory::detectScale (cMajorScale);
    EXPECT_EQ (scale.root, 60);
    EXPECT_EQ (scale.name, "Major");
    EXPECT_EQ (scale.intervals, (std::vector<int> { 0, 2, 4, 5, 7, 9, 11 }));

    const auto none = MusicTheory::detectScale ({});
    EXPECT_EQ (none.root, 60);
    EXPECT_EQ (none.name, "Major");
}

TEST (MusicTheory, Styles)
{
    // A style needs more than half of the chords in these rows: Minor7 and Dom7 are two of three
    // and give jazz, while Minor7 beside one Major is just half and stays pop. No chords at all
    // also give pop.
    struct Case
    {
        std::vector<const char*> types;
        const char* style;
    };
    const std::vector<Case> cases {
        { {}, "pop" },
        { { "Minor7", "Dom7", "Major" }, "jazz" },
        { { "Major", "Minor7" }, "pop" },
        { { "Major", "Minor", "Sus4" }, "classical" },
        { { "Min7b5", "Add9", "Major" }, "jazz" },
        { { "5", "Sus2", "Sus4" }, "pop" },
        { { "Unknown", "Major", "Major" }, "classical" },
    };

    for (const auto& c : cases)
    {
        std::vector<ChordInfo> chords;
        for (const auto* t : c.types)
            chords.push_back (chordOf (t));
        // The scale is the default one in each case, so only the chords can change the answer.
        EXPECT_EQ (MusicTheory::detectStyle (chords, ScaleInfo {}), c.style) << c.types.size();
    }
}
