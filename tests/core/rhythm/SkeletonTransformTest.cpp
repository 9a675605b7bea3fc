/*
 * Runs the skeleton transform on small hand-made drum loops and compares the notes it writes with
 * lists worked out by hand. A loop and its resolution go in with a family, a pattern and four
 * option flags; out come a status, the events, the origins of the hits and the counts of kept,
 * added and removed notes. Many expected velocities come from the built-in styles, so a change to
 * those tables can break these tests as well.
 */
#include "core/rhythm/RhythmStyleLibrary.h"
#include "core/rhythm/SkeletonTransform.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/rhythm/WrittenNotes.h"

#include <gtest/gtest.h>

#include <tuple>

using quillo::test::noteSequence;
using quillo::test::SequenceNote;
using quillo::test::writtenNotes;
using Status = SkeletonTransform::TransformOutcome::Status;
using Kind = SkeletonTransform::HitOrigin::Kind;

namespace
{
// At 480 ticks per quarter a sixteenth is 120 ticks and a 4/4 bar 1920, the figure used in the bar
// tests.
constexpr int skeletonPpq = 480;
constexpr int skeletonSixteenth = skeletonPpq / 4;

using Written = quillo::test::WrittenNote;

// Places a note by sixteenth step, so step 4 starts at tick 480. The length of 60 ticks differs
// from the 100 of the pattern's notes, which lets a result show whether a note kept its source
// length.
SequenceNote drum (int note, int step, int velocity, int channel = 10)
{
    return { note, step * skeletonSixteenth, 60, channel, velocity };
}

// By position, 0 is Arabic, 1 Cuban and 2 Brazilian. The reference points into the shared list, so
// a test that needs a changed family copies it first.
const RhythmStyleFamily& family (int index)
{
    return RhythmStyleLibrary::allFamilies()[(size_t) index];
}

// The flags are positional: ghosts, accent protection, companions, keep source.
SkeletonTransform::Options replaceMode (bool ghosts = true)
{
    return { ghosts, false, false, false };
}
} // namespace

// A refused call has to return its status and nothing else. The last two rows run, showing that
// repeated 4/4 marks, or none at all, are accepted.
TEST (SkeletonTransform, RefusalsComeBackEmpty)
{
    const auto& cuban = family (1);
    const auto& tresillo = cuban.patterns[0];
    const auto loop = noteSequence ({ drum (36, 0, 100), drum (38, 4, 90) });
    // Copies the loop and sets the given meters 960 ticks apart. In the "4/4 then 7/8" row the
    // change falls at tick 960, and the valid meter at the start doesn't excuse it.
    const auto withMeters = [&loop] (std::vector<std::pair<int, int>> meters)
    {
        auto sequence = loop;
        int tick = 0;
        for (const auto& [n, d] : meters)
            sequence.addEvent (juce::MidiMessage::timeSignatureMetaEvent (n, d).withTimeStamp (tick++ * 960));
        sequence.sort();
        return sequence;
    };
    // Channel 10 alone doesn't make a source drums; with no notes in it the status is NotDrums.
    juce::MidiMessageSequence controllersOnly;
    controllersOnly.addEvent (juce::MidiMessage::controllerEvent (10, 7, 100));
    // A companion on channel 10 fails validate, and the transform reports such a family as
    // InvalidPattern.
    auto invalid = cuban;
    invalid.companions[0].channel = 10;
    // A 3/4 pattern can pass validate, yet the transform refuses it, and with the meter status
    // rather than InvalidPattern.
    auto threeFour = tresillo;
    threeFour.meterNumerator = 3;

    struct Case
    {
        const char* name;
        juce::MidiMessageSequence source;
        int ppq;
        // Held by reference, so the changed copies above must outlive the table.
        const RhythmStyleFamily& family;
        const RhythmPattern& pattern;
        Status expected;
    };
    const Case cases[] {
        { "SMPTE", loop, -480, cuban, tresillo, Status::SmpteTimeFormat },
        { "ppq 0", loop, 0, cuban, tresillo, Status::InvalidPattern },
        { "broken family", loop, skeletonPpq, invalid, tresillo, Status::InvalidPattern },
        { "pattern of another family", loop, skeletonPpq, cuban, family (0).patterns[0], Status::InvalidPattern },
        { "3/4 source", withMeters ({ { 3, 4 } }), skeletonPpq, cuban, tresillo, Status::UnsupportedMeter },
        { "4/4 then 7/8", withMeters ({ { 4, 4 }, { 7, 8 } }), skeletonPpq, cuban, tresillo, Status::UnsupportedMeter },
        { "3/4 pattern", loop, skeletonPpq, cuban, threeFour, Status::UnsupportedMeter },
        { "controllers only", controllersOnly, skeletonPpq, cuban, tresillo, Status::NotDrums },
        { "repeated 4/4 runs", withMeters ({ { 4, 4 }, { 4, 4 } }), skeletonPpq, cuban, tresillo, Status::Ok },
        { "no meter runs", loop, skeletonPpq, cuban, tresillo, Status::Ok },
    };
    for (const auto& c : cases)
    {
        const auto outcome = SkeletonTransform::apply (c.source, c.ppq, c.family, c.pattern, replaceMode());
        EXPECT_EQ (outcome.status, c.expected) << c.name;
        if (c.expected != Status::Ok)
        {
            EXPECT_EQ (outcome.events.getNumEvents(), 0) << c.name;
            EXPECT_TRUE (outcome.origins.empty()) << c.name;
            EXPECT_EQ (outcome.stats.kept + outcome.stats.added + outcome.stats.removed, 0) << c.name;
        }
    }
}

// Tresillo hits steps 0, 6 and 12, all in the Backbeat lane. On step 0 the source has only a kick,
// from another lane, so the pattern's 104 stands; on step 12 the snare shares the lane and its 90
// replaces 94. Steps 4 and 8 have source notes but no pattern hit, and become ghosts.
TEST (SkeletonTransform, ReplaceModeTresilloOverKickAndSnare)
{
    // Kicks on every beat (the second loud, the third soft), snares on 2 and 4.
    const auto source = noteSequence ({ drum (36, 0, 100), drum (36, 4, 120), drum (36, 8, 40), drum (36, 12, 100),
                                        drum (38, 4, 90), drum (38, 12, 90) });
    const auto outcome = SkeletonTransform::apply (source, skeletonPpq, family (1), family (1).patterns[0], replaceMode());
    ASSERT_EQ (outcome.status, Status::Ok);
    // Fields are tick, note, velocity, channel and length.
    const std::vector<Written> expected {
        { 0, 37, 104, 10, 100 },
        { 4 * skeletonSixteenth, 37, 55, 10, 100 },  // ghost: half of 120, limited to 55
        { 6 * skeletonSixteenth, 37, 94, 10, 100 },
        { 8 * skeletonSixteenth, 37, 25, 10, 100 },  // ghost: half of 40, raised to 25
        { 12 * skeletonSixteenth, 37, 90, 10, 100 }, // the snare's velocity
    };
    EXPECT_EQ (writtenNotes (outcome.events), expected);

    std::vector<Kind> kinds;
    // Origins are matched to the notes above by index, so both lists must run in the same order.
    for (const auto& origin : outcome.origins)
        kinds.push_back (origin.kind);
    EXPECT_EQ (kinds, (std::vector<Kind> { Kind::Added, Kind::Ghost, Kind::Added, Kind::Ghost, Kind::Kept }));
    EXPECT_EQ (outcome.origins[1].label, "ghost");
    EXPECT_EQ (outcome.origins[4].label, "high");
    // The key is four times the tick: 6 * 120 = 720 gives 2880.
    EXPECT_EQ (outcome.origins[2].tickKey, 6 * skeletonSixteenth * 4);
    // Added counts two pattern hits and two ghosts. Kept and removed come to 4 for six source
    // notes, so they need not add up to the source.
    EXPECT_EQ (outcome.stats.kept, 1);
    EXPECT_EQ (outcome.stats.added, 4);
    EXPECT_EQ (outcome.stats.removed, 3);

    const auto noGhosts = SkeletonTransform::apply (source, skeletonPpq, family (1), family (1).patterns[0], replaceMode (false));
    EXPECT_EQ (writtenNotes (noGhosts.events).size(), 3u);
}

TEST (SkeletonTransform, AccentsAndCompanions)
{
    // A soft snare under tresillo's first hit, which the pattern plays at 104. Protection keeps
    // the 104; without it the source's 60 takes over.
    const auto source = noteSequence ({ drum (38, 0, 60) });
    struct Case
    {
        bool protect;
        int expected;
    };
    for (const auto& c : { Case { true, 104 }, Case { false, 60 } })
    {
        const auto outcome = SkeletonTransform::apply (source, skeletonPpq, family (1), family (1).patterns[0], { true, c.protect, false, false });
        EXPECT_EQ (std::get<2> (writtenNotes (outcome.events).front()), c.expected) << c.protect;
    }

    // "ka" sits in lane Ignored: no loud source note under it changes its velocity.
    const auto& baladi = family (0).patterns[4];
    // In baladi, step 11 holds nothing but ka, at 85, so a velocity of 120 there would mean that a
    // source note had been used.
    const auto withKa = SkeletonTransform::apply (noteSequence ({ drum (37, 11, 120), drum (30, 11, 120) }), skeletonPpq, family (0),
                                                  baladi, { false, true, false, false });
    const auto notes = writtenNotes (withKa.events);
    const auto ka = std::find_if (notes.begin(), notes.end(), [] (const Written& n) { return std::get<0> (n) == 11 * skeletonSixteenth; });
    ASSERT_NE (ka, notes.end());
    EXPECT_EQ (*ka, (Written { 11 * skeletonSixteenth, 37, 85, 10, 100 }));

    // Every dum doubles as bass 36 on channel 1, every tek as guitar 60 on channel 2.
    const auto& arabic = family (0);
    // The source notes sit under maqsum's first dum and first tek. Companions take the velocity
    // their drum hit ends up with: the bass starts at 110 and the guitar at 70, and later hits,
    // with no source note, use the pattern's 100.
    const auto outcome = SkeletonTransform::apply (noteSequence ({ drum (36, 0, 110), drum (38, 2, 70) }), skeletonPpq, arabic,
                                                   arabic.patterns[0], { false, false, true, false });
    std::vector<Written> companions;
    for (const auto& note : writtenNotes (outcome.events))
        if (std::get<3> (note) != 10)
            companions.push_back (note);
    const std::vector<Written> expected {
        { 0, 36, 110, 1, 100 },
        { 2 * skeletonSixteenth, 60, 70, 2, 100 },
        { 6 * skeletonSixteenth, 60, 100, 2, 100 },
        { 8 * skeletonSixteenth, 36, 100, 1, 100 },
        { 12 * skeletonSixteenth, 60, 100, 2, 100 },
    };
    EXPECT_EQ (companions, expected);
    // The bass comes first because dum opens the pattern and tek follows two steps later.
    const auto bass = std::find_if (outcome.origins.begin(), outcome.origins.end(),
                                    [] (const auto& o) { return o.kind == Kind::Companion; });
    ASSERT_NE (bass, outcome.origins.end());
    EXPECT_EQ (bass->label, "bass");
    EXPECT_EQ (bass->channel, 1);
}

TEST (SkeletonTransform, KeepSourceMaqsum)
{
    std::vector<SequenceNote> notes { drum (36, 0, 110), drum (36, 8, 70), drum (38, 4, 80), drum (38, 12, 85) };
    for (int step = 0; step < 16; step += 2)
        notes.push_back (drum (42, step, 60));
    const auto& arabic = family (0);
    const auto outcome = SkeletonTransform::apply (noteSequence (notes), skeletonPpq, arabic, arabic.patterns[0], { false, false, false, true });
    ASSERT_EQ (outcome.status, Status::Ok);

    std::vector<Written> drums, hats;
    // Whatever isn't note 42 lands in drums, so the pattern's open hat (46) on step 10 would show
    // up there as an extra note.
    for (const auto& note : writtenNotes (outcome.events))
        (std::get<1> (note) == 42 ? hats : drums).push_back (note);
    EXPECT_EQ (hats.size(), 8u); // the source's hats stay; the pattern's hats are skipped
    // The source snare on step 4 disappears along with its velocity of 80, as maqsum has no tek
    // there.
    const std::vector<Written> expected {
        { 0, 36, 110, 10, 100 },                // the removed kick's velocity
        { 2 * skeletonSixteenth, 38, 100, 10, 100 },    // nothing there: the pattern's own
        { 6 * skeletonSixteenth, 38, 100, 10, 100 },
        { 8 * skeletonSixteenth, 36, 70, 10, 100 },
        { 12 * skeletonSixteenth, 38, 85, 10, 100 },
    };
    EXPECT_EQ (drums, expected);
    // Eight hats stay, two kicks and two snares go, which accounts for all 12 source notes.
    EXPECT_EQ (outcome.stats.kept, 8);
    EXPECT_EQ (outcome.stats.added, 5);
    EXPECT_EQ (outcome.stats.removed, 4);
}

TEST (SkeletonTransform, KeepSourceDuplicatesAndOtherChannels)
{
    // Channel 10 is in use, so the kick on channel 2 stays (moved to 10); the
    // second of two identical hats goes (the first, ended by it at once, gets
    // the default length).
    const auto source = noteSequence ({ drum (42, 0, 60), drum (42, 0, 60), drum (36, 3, 90, 2), drum (38, 4, 80) });
    const auto outcome = SkeletonTransform::apply (source, skeletonPpq, family (1), family (1).patterns[0], { false, false, false, true });
    // The moved kick still has its source length of 60. Tresillo has no hit on step 4, so the
    // snare goes without a successor and its 80 appears nowhere.
    const std::vector<Written> expected {
        { 0, 37, 104, 10, 100 }, { 0, 42, 60, 10, 100 }, { 3 * skeletonSixteenth, 36, 90, 10, 60 },
        { 6 * skeletonSixteenth, 37, 94, 10, 100 }, { 12 * skeletonSixteenth, 37, 94, 10, 100 },
    };
    EXPECT_EQ (writtenNotes (outcome.events), expected);
    EXPECT_EQ (outcome.stats.kept, 2);
    EXPECT_EQ (outcome.stats.removed, 2); // the duplicate hat and the channel-10 snare
}

TEST (SkeletonTransform, BarsAndGrid)
{
    struct Case
    {
        double lastTick;
        int bars;
    };
    // Lengths round to the nearest bar, with a minimum of one: 3.4 bars give 3, 3.5 give 4, and an
    // end at tick 0 still gives 1.
    for (const auto& c : { Case { 0.0, 1 }, Case { 1920.0 * 1.4, 1 }, Case { 1920.0 * 3.5, 4 }, Case { 1920.0 * 3.4, 3 } })
    {
        juce::MidiMessageSequence sequence;
        sequence.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (c.lastTick));
        EXPECT_EQ (SkeletonTransform::sourceBars (sequence, skeletonPpq), c.bars) << c.lastTick;
    }

    // A two-bar pattern over three bars plays its bars 1, 2, 1.
    const auto& brazil = family (2);
    // The only note starts at tick 0, so the end of track at 5760 is what makes the source three
    // bars long.
    auto source = noteSequence ({ drum (42, 0, 70) });
    source.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (3 * 1920));
    const auto outcome = SkeletonTransform::apply (source, skeletonPpq, brazil, brazil.patterns[0], replaceMode (false));
    // Steps are counted from the start of the sequence: 20 and 26 belong to bar 2, and bar 3
    // repeats 0, 6 and 12 as 32, 38 and 44.
    std::vector<int> claves;
    for (const auto& note : writtenNotes (outcome.events))
        if (std::get<1> (note) == 37)
            claves.push_back (std::get<0> (note) / skeletonSixteenth);
    EXPECT_EQ (claves, (std::vector<int> { 0, 6, 12, 20, 26, 32, 38, 44 }));

    // Cells are addressed by bar, then step. With two bars, bar 2 and step 16 are already outside,
    // and cell returns null instead of clamping, so test the pointer where the position may be out
    // of range.
    const auto grid = SkeletonTransform::analyzeSource (noteSequence ({ drum (36, 0, 90) }), skeletonPpq, 2, { { 36, SourceLane::Kick } });
    EXPECT_EQ (grid.cell (0, 0)->velocity (SourceLane::Kick), 90);
    EXPECT_EQ (grid.cell (-1, 0), nullptr);
    EXPECT_EQ (grid.cell (2, 0), nullptr);
    EXPECT_EQ (grid.cell (0, 16), nullptr);

    // The fields are kept, added and removed. With nothing kept or removed there is no ratio to
    // form, whatever was added, so the result is empty.
    EXPECT_FALSE ((SkeletonTransform::DiffStats { 0, 5, 0 }.keptPct().has_value()));
    // The result is a fraction, not a percentage: 3 / (3 + 1) = 0.75.
    EXPECT_DOUBLE_EQ (*SkeletonTransform::DiffStats ({ 3, 0, 1 }).keptPct(), 0.75);
}
