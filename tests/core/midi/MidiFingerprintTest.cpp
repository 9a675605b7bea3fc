/*
 * Checks the fingerprint that counts how often a pitch starts on a sixteenth step, and the
 * similarity computed from two of them. Small files are written with chosen start ticks, and the
 * counts are compared with keys packed here in the same way as in the fingerprint. Paths that
 * cannot be used must give an empty fingerprint, which the comparison then has to handle without
 * dividing by zero.
 */
#include "core/midi/MidiFingerprint.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

namespace
{
juce::String write (const MidiFileBuilder& builder, const juce::String& name)
{
    return builder.writeTo (quillo::test::fixtureFile ("fingerprint/" + name)).getFullPathName();
}

juce::String notesFile (const juce::String& name, std::vector<TestNote> notes, int ticksPerQuarter = 480)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (ticksPerQuarter).notes (0, std::move (notes));
    return write (builder, name);
}

// Must match the packing used by the fingerprint itself. The step has the low 16 bits, so it has
// to stay below 65536 or it would change the pitch: key (60, 1) is 60 * 65536 + 1 = 3932161.
uint64_t key (int pitch, int step)
{
    return ((uint64_t) pitch << 16) | (uint64_t) step;
}
} // namespace

TEST (MidiFingerprint, CountsPitchesOnSixteenthSteps)
{
    MidiFileBuilder builder;
    // A note-on with velocity 0 is a note-off in MIDI, so five notes are written but four are
    // counted.
    builder.notes (0, { { 60, 59, 10 }, { 60, 60, 10 }, { 60, 0, 10, 0 } }); // the last one has velocity 0
    builder.notes (9, { { 36, 120, 10 }, { 36, 240, 10 } });
    const auto fingerprint = MidiFingerprint::compute (write (builder, "steps.mid"));

    // 59 ticks is step 0.49, 60 ticks is 0.5 (rounded away from zero); drums count alike.
    EXPECT_EQ (fingerprint.total, 4);
    EXPECT_EQ (fingerprint.counts, (std::map<uint64_t, int> { { key (60, 0), 1 }, { key (60, 1), 1 }, { key (36, 1), 1 }, { key (36, 2), 1 } }));
}

TEST (MidiFingerprint, SmpteFilesUseASixteenthOf120Ticks)
{
    // Taken as ticks per quarter, 0xE728 would be 59176 and a sixteenth 14794 ticks, putting pitch
    // 60 on step 0 instead of 1.
    const auto fingerprint = MidiFingerprint::compute (notesFile ("smpte.mid", { { 60, 120, 10 }, { 62, 59, 10 } }, 0xE728));
    EXPECT_EQ (fingerprint.counts, (std::map<uint64_t, int> { { key (60, 1), 1 }, { key (62, 0), 1 } }));
}

TEST (MidiFingerprint, UnusablePathsGiveEmptyFingerprints)
{
    const auto notMidi = quillo::test::fixtureFile ("fingerprint/text.mid");
    notMidi.replaceWithText ("not a midi file");
    // A valid file of this name exists in the fixture folder, yet its bare name, passed below,
    // must give nothing.
    notesFile ("relative.mid", { { 60, 0, 10 } });

    for (const auto& path : { juce::String(), quillo::test::fixtureFile ("fingerprint/missing.mid").getFullPathName(),
                              notMidi.getFullPathName(), quillo::test::fixtureFile ("fingerprint").getFullPathName(),
                              juce::String ("relative.mid") })
    {
        const auto fingerprint = MidiFingerprint::compute (path);
        EXPECT_TRUE (fingerprint.counts.empty()) << path;
        EXPECT_EQ (fingerprint.total, 0) << path;
    }
}

TEST (MidiFingerprint, WeightedJaccard)
{
    const auto empty = MidiFingerprint::compute ({});
    const auto source = MidiFingerprint::compute (notesFile ("source.mid", { { 60, 0, 100 }, { 64, 480, 100 } }));
    const auto shifted = MidiFingerprint::compute (notesFile ("shifted.mid", { { 60, 120, 100 }, { 64, 600, 100 } }));
    // Two notes on each step of the source: the smaller counts add up to 2, the larger to 4, hence
    // 0.5.
    const auto doubled = MidiFingerprint::compute (notesFile ("doubled.mid", { { 60, 0, 50 }, { 60, 0, 50 }, { 64, 480, 50 }, { 64, 480, 50 } }));

    struct Case
    {
        const char* name;
        const MidiFingerprint::Fingerprint& a;
        const MidiFingerprint::Fingerprint& b;
        double expected;
    };
    const std::vector<Case> cases {
        { "empty against empty", empty, empty, 1.0 },
        { "empty against notes", empty, source, 0.0 },
        { "notes against empty", source, empty, 0.0 },
        { "itself", source, source, 1.0 },
        { "one sixteenth later", source, shifted, 0.0 },
        { "twice as often on the same steps", source, doubled, 0.5 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (MidiFingerprint::weightedJaccard (c.a, c.b), c.expected) << c.name;

    MidiFingerprint::Fingerprint a, b, zeros;
    // Just the counts are filled in, so the expected values rest on them and not on total.
    a.counts = { { 1, 2 }, { 2, 1 } };
    b.counts = { { 1, 1 }, { 3, 1 } };
    // A key with count 0 makes both sums 0, and a plain division would give NaN.
    zeros.counts = { { 5, 0 } };
    EXPECT_DOUBLE_EQ (MidiFingerprint::weightedJaccard (a, b), 0.25); // 1 / (2 + 1 + 1)
    EXPECT_DOUBLE_EQ (MidiFingerprint::weightedJaccard (zeros, zeros), 1.0); // a union below 1
}
