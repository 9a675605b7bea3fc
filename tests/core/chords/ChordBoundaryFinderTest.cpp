#include "core/chords/ChordBoundaryCandidates.h"
#include "core/chords/ChordBoundaryFinder.h"

#include <gtest/gtest.h>

#include <limits>

using namespace MidiAlgorithms;
using namespace MidiAlgorithms::ChordBoundaryFinder;

namespace
{
ProcessedNote note (int pitch, int start, int end, int velocity = 100)
{
    return { pitch, pitchClassOf (pitch), start, end, velocity };
}

OnsetCluster clusterOf (std::vector<int> pitches, int start = 0, int length = 480)
{
    OnsetCluster cluster { start, start + length, {} };
    for (const auto p : pitches)
        cluster.notes.push_back (note (p, start, start + length));
    return cluster;
}

InternalSegment segment (int root, const char* type, int start, int end, float confidence)
{
    InternalSegment s;
    s.root = root;
    s.type = type;
    s.startTick = start;
    s.endTick = end;
    s.confidence = confidence;
    return s;
}

ScoredBoundary candidate (int tick, float probability, int bothSources = 0, float onsetStrength = 0.0f)
{
    ScoredBoundary b;
    b.tick = tick;
    b.probability = probability;
    b.bothSources = bothSources;
    b.onsetStrength = onsetStrength;
    return b;
}

std::vector<int> ticksOf (const std::vector<ScoredBoundary>& boundaries)
{
    std::vector<int> ticks;
    for (const auto& b : boundaries)
        ticks.push_back (b.tick);
    return ticks;
}
} // namespace

TEST (ChordBoundaryFinder, ClusterChordTemplates)
{
    struct Case
    {
        const char* name;
        std::vector<int> pitches;
        int root;
        const char* type;
    };
    const std::vector<Case> cases {
        { "flat chroma", { 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71 }, 0, "Min9" },
        { "only A", { 57, 69 }, 1, "Aug" },
        { "C and G", { 60, 67 }, 0, "Major" },
        { "E minor", { 64, 67, 71 }, 4, "Minor" },
        { "G7", { 55, 59, 62, 65 }, 7, "Dom7" },
    };
    for (const auto& c : cases)
    {
        const auto s = matchClusterChord (clusterOf (c.pitches), 480);
        EXPECT_EQ (s.root, c.root) << c.name;
        EXPECT_EQ (s.type, c.type) << c.name;
    }

    // A pure triad scores above 1: its confidence is clamped.
    EXPECT_FLOAT_EQ (matchClusterChord (clusterOf ({ 60, 64, 67 }), 480).confidence, 1.0f);
    EXPECT_EQ (getChordTemplates().size(), 17u);
}

TEST (ChordBoundaryFinder, SmoothingSimplifiesAndMerges)
{
    // Minor then Min7 on A with close confidences: both become the shorter Min7 and merge.
    const auto merged = smoothClusterSegments ({ segment (9, "Minor", 0, 1920, 0.95f), segment (9, "Min7", 1920, 3840, 1.0f) }, 480);
    ASSERT_EQ (merged.size(), 1u);
    EXPECT_EQ (merged[0].type, "Min7");
    EXPECT_EQ (merged[0].endTick, 3840);

    // Far apart in confidence they stay two chords.
    EXPECT_EQ (smoothClusterSegments ({ segment (9, "Minor", 0, 1920, 0.5f), segment (9, "Min7", 1920, 3840, 1.0f) }, 480).size(), 2u);
}

TEST (ChordBoundaryFinder, BeatSnapping)
{
    struct Case
    {
        int start;
        int expected;
    };
    // The snap tolerance is a sixteenth (120 at 480).
    const std::vector<Case> cases { { 1830, 1920 }, { 1790, 1790 }, { 1680, 1680 }, { 2000, 1920 }, { 1920, 1920 } };
    for (const auto& c : cases)
    {
        const auto smoothed = smoothClusterSegments ({ segment (0, "Major", c.start, 3840, 1.0f) }, 480);
        ASSERT_EQ (smoothed.size(), 1u);
        EXPECT_EQ (smoothed[0].startTick, c.expected) << c.start;
    }

    // Too short after snapping: lengthened to a sixteenth.
    const auto shortOne = smoothClusterSegments ({ segment (0, "Major", 1900, 1950, 1.0f) }, 480);
    EXPECT_EQ (shortOne[0].startTick, 1920);
    EXPECT_EQ (shortOne[0].endTick, 2040);

    // Overlapping neighbours meet at the beat nearest their middle.
    const auto overlapping = smoothClusterSegments ({ segment (0, "Major", 0, 1700, 1.0f), segment (7, "Major", 1500, 3840, 1.0f) }, 480);
    ASSERT_EQ (overlapping.size(), 2u);
    EXPECT_EQ (overlapping[0].endTick, 1440);
    EXPECT_EQ (overlapping[1].startTick, 1440);

    EXPECT_EQ (snapToBeat (240, 480), 480); // a tie goes up
    EXPECT_EQ (snapToBeat (239, 480), 0);
}

TEST (ChordBoundaryFinder, CandidateSourcesAndFusion)
{
    // Two notes on one tick: one onset group and one cluster.
    const std::vector<ProcessedNote> pair { note (60, 0, 480), note (64, 0, 480) };
    EXPECT_EQ (runTemporalTolerance (pair, 480), (std::vector<int> { 0 }));
    const auto clusters = clusterByOnset (pair, 480);
    ASSERT_EQ (clusters.size(), 1u);
    EXPECT_EQ (clusters[0].notes.size(), 2u);
    const auto texture = measureTexture (pair, 480);
    const auto scored = scoreCandidates (pair, { 0 }, { 0 }, { 0 }, texture, 480);
    EXPECT_EQ (scored[0].bothSources, 1);

    // A melody never has two onsets within a sixteenth: no group onsets.
    std::vector<ProcessedNote> melody;
    for (int i = 0; i < 8; ++i)
        melody.push_back (note (60 + i, i * 240, i * 240 + 240));
    EXPECT_TRUE (runTemporalTolerance (melody, 480).empty());
    EXPECT_EQ (clusterByOnset (melody, 480).size(), 8u);
    EXPECT_EQ (clusterByOnset (melody, 480)[0].endTick, 240);

    // Values within a thirty-second (15 at 480) of one taken fuse into it.
    EXPECT_EQ (fuseCandidates ({ 0, 960 }, { 10, 975, 976 }, 480), (std::vector<int> { 0, 960, 976 }));
}

TEST (ChordBoundaryFinder, FilteringAndSpacing)
{
    const auto kept = filterBoundaries ({ candidate (0, 0.9f), candidate (30, 0.70f), candidate (40, 0.80f), candidate (960, 0.55f),
                                          candidate (1920, 0.55f, 1), candidate (2880, 0.55f, 0, 0.75f), candidate (3840, 0.51f, 1, 1.0f),
                                          candidate (4800, 0.62f), candidate (4850, 0.77f) },
                                        480);
    // 30 ticks after a kept one at 0.70 is too close (an eighth of a beat is 60); 0.80 stays.
    EXPECT_EQ (ticksOf (kept), (std::vector<int> { 0, 40, 1920, 2880, 4800 }));
}

TEST (ChordBoundaryFinder, TextureAndGap)
{
    // Short notes far apart: staccato.
    std::vector<ProcessedNote> staccato;
    for (int i = 0; i < 4; ++i)
        staccato.push_back (note (60, i * 480, i * 480 + 120));
    const auto t = measureTexture (staccato, 480);
    EXPECT_FLOAT_EQ (t.durationGapRatio, 0.25f);
    EXPECT_TRUE (t.staccato);
    EXPECT_FLOAT_EQ (t.medianPolyphony, 1.0f);

    // One onset only: the ratio is against a quarter note.
    const std::vector<ProcessedNote> held { note (60, 0, 960), note (64, 0, 960), note (67, 0, 960) };
    const auto h = measureTexture (held, 480);
    EXPECT_FLOAT_EQ (h.durationGapRatio, 2.0f);
    EXPECT_FLOAT_EQ (h.medianPolyphony, 3.0f);
    EXPECT_FALSE (h.staccato);

    // Nothing ends before the candidate and nothing starts after it: the full gap.
    const std::vector<ProcessedNote> late { note (60, 0, 4000), note (64, 0, 4000) };
    const auto scored = scoreCandidates (late, { 1920 }, {}, {}, measureTexture (late, 480), 480);
    EXPECT_FLOAT_EQ (scored[0].gapStrength, 1.0f);
    EXPECT_FLOAT_EQ (gapStrengthOf (std::numeric_limits<int>::max(), 480), 1.0f);
    EXPECT_FLOAT_EQ (gapStrengthOf (30, 480), 0.5f);

    EXPECT_FLOAT_EQ (onsetStrengthAt (held, 10, 480, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ (onsetStrengthAt (held, 16, 480, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ (onsetStrengthAt (held, 0, 480, 6.0f), 0.5f);
}
