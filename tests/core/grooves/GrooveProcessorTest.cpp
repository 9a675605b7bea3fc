/*
 * Checks the pass that shifts note starts and rescales velocities in a MIDI sequence. The helpers
 * build a sequence, groove it in place and read it back as plain numbers, so a timing case is a
 * note, its parameters and the expected start and end. Quantize, swing, template and jitter move a
 * note, and lane strength weakens swing and accents for one pitch. The timing cases expect the
 * length to stay the same; the end bound may cut it.
 */
#include "core/grooves/GrooveProcessor.h"

#include "core/grooves/GrooveLibrary.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using quillo::test::SequenceNote;

namespace
{
struct Moved
{
    double on;
    double off;
    int velocity;
};

// Notes as (on, off, velocity) after grooving, in the order they started.
std::vector<Moved> groove (const std::vector<SequenceNote>& notes, const GrooveProcessor::GrooveParams& params, int ppq = 480)
{
    auto sequence = quillo::test::noteSequence (notes);
    GrooveProcessor::applySequence (sequence, params, ppq);
    std::vector<Moved> moved;
    // A note-on without its note-off reads as -1, so a lost pairing fails the comparison instead
    // of crashing.
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn())
            moved.push_back ({ holder->message.getTimeStamp(), holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() : -1,
                               holder->message.getVelocity() });
    return moved;
}

// Timing is set to 0 before change runs, so a template shifts notes only where the case raises it.
GrooveProcessor::GrooveParams enabled (std::function<void (GrooveProcessor::GrooveParams&)> change)
{
    GrooveProcessor::GrooveParams params;
    params.enabled = true;
    params.timing = 0;
    change (params);
    return params;
}

// With a length of one step the template repeats on every sixteenth, wherever the note stands.
GrooveTemplate oneStep (double offset, float vel)
{
    GrooveTemplate t;
    t.base = GrooveBase::Sixteenth;
    t.lengthSteps = 1;
    t.steps = { { offset, vel } };
    return t;
}

GrooveTemplate factory (const char* name)
{
    for (const auto& entry : GrooveLibrary::makeFactoryEntries())
        if (entry.name == name)
            return entry.grooveTemplate;
    return {};
}

// A later note keeps the end bound away from the notes under test.
const SequenceNote farNote { 30, 7680, 10 };
} // namespace

TEST (GrooveProcessor, TimingTable)
{
    struct Case
    {
        const char* name;
        SequenceNote note;
        GrooveProcessor::GrooveParams params;
        double on;
        double off;
    };
    // Full swing delays an odd step by a third of its length: 120 + 40 = 160 on sixteenths and 240
    // + 80 = 320 on eighths; a lane at 50 halves the first to 140. Template offsets scale with
    // timing, so 24 ticks at 130 percent become 31.2 and the note lands on 151.2. Push would pull
    // the note at 0 to -7.2, but it stays at 0 and keeps its length.
    const std::vector<Case> cases {
        { "quantize 100", { 60, 130, 100 }, enabled ([] (auto& p) { p.quantize = 100; }), 120, 220 },
        { "quantize 50", { 60, 130, 100 }, enabled ([] (auto& p) { p.quantize = 50; }), 125, 225 },
        { "swing on an odd sixteenth", { 60, 120, 60 }, enabled ([] (auto& p) { p.swing = 100; }), 160, 220 },
        { "swing on an even sixteenth", { 60, 240, 60 }, enabled ([] (auto& p) { p.swing = 100; }), 240, 300 },
        { "eighth swing grid", { 60, 240, 60 }, enabled ([] (auto& p) { p.swing = 100; p.base = 0; }), 320, 380 },
        { "medium swing template", { 60, 120, 60 }, enabled ([] (auto& p) { p.timing = 100; p.grooveTemplate = factory ("Swing 1/16 Medium"); }), 144, 204 },
        { "template at 130", { 60, 120, 60 }, enabled ([] (auto& p) { p.timing = 130; p.grooveTemplate = factory ("Swing 1/16 Medium"); }), 151.2, 211.2 },
        { "template on an even step", { 60, 240, 60 }, enabled ([] (auto& p) { p.timing = 100; p.grooveTemplate = factory ("Swing 1/16 Medium"); }), 240, 300 },
        { "never before zero", { 60, 0, 60 }, enabled ([] (auto& p) { p.timing = 100; p.grooveTemplate = factory ("Push"); }), 0, 60 },
        { "lane at 0", { 42, 120, 60 }, enabled ([] (auto& p) { p.swing = 100; p.laneStrength[42] = 0; }), 120, 180 },
        { "lane at 50", { 42, 120, 60 }, enabled ([] (auto& p) { p.swing = 100; p.laneStrength[42] = 50; }), 140, 200 },
        { "disabled", { 60, 130, 100 }, [] { GrooveProcessor::GrooveParams p; p.quantize = 100; return p; }(), 130, 230 },
    };
    for (const auto& c : cases)
    {
        const auto moved = groove ({ c.note, farNote }, c.params);
        ASSERT_EQ (moved.size(), 2u) << c.name;
        EXPECT_DOUBLE_EQ (moved[0].on, c.on) << c.name;
        EXPECT_DOUBLE_EQ (moved[0].off, c.off) << c.name;
    }

    // Without a resolution there is no grid to work out, so the note stays put.
    const auto atZeroPpq = groove ({ { 60, 130, 100 } }, enabled ([] (auto& p) { p.quantize = 100; }), 0);
    EXPECT_EQ (atZeroPpq[0].on, 130);
}

TEST (GrooveProcessor, Accents)
{
    struct Case
    {
        float vel;
        int share;
        int before;
        int after;
        int lane;
    };
    // Share and lane strength scale how far the factor departs from 1: 2.0 at 50 percent is 1.5,
    // so 80 becomes 120 and 100 stops at 127. The low end stops at 1, because a MIDI note-on with
    // velocity 0 counts as a note-off.
    for (const auto& c : { Case { 2.0f, 50, 80, 120, 100 }, Case { 2.0f, 50, 100, 127, 100 }, Case { 0.25f, 100, 2, 1, 100 },
                           Case { 2.0f, 100, 60, 60, 0 }, Case { 2.0f, 0, 60, 60, 100 } })
    {
        const auto params = enabled ([&c] (auto& p)
        {
            p.grooveTemplate = oneStep (0, c.vel);
            p.velocity = c.share;
            p.laneStrength[60] = (uint8_t) c.lane;
        });
        EXPECT_EQ (groove ({ { 60, 0, 10, 1, c.before }, farNote }, params)[0].velocity, c.after) << c.vel << " " << c.share << " " << c.before;
    }
}

TEST (GrooveProcessor, EndBound)
{
    // The last event ends at 1000, so the bound is the quarter-note line at 1440.
    const auto late = enabled ([] (auto& p) { p.timing = 100; p.grooveTemplate = oneStep (600, 1.0f); });
    // The shift would carry the start past 1440. It stops one tick short of the bound, so the note
    // keeps a tick of length.
    const auto moved = groove ({ { 60, 900, 100 } }, late);
    EXPECT_EQ (moved[0].on, 1439);
    EXPECT_EQ (moved[0].off, 1440);

    // A note already past the bound's last tick stays where it is.
    const auto nearEnd = groove ({ { 60, 1439, 1 } }, late);
    EXPECT_EQ (nearEnd[0].on, 1439);
}

TEST (GrooveProcessor, RandomJitterIsSeededAndBounded)
{
    std::vector<SequenceNote> notes;
    for (int i = 0; i < 32; ++i)
        notes.push_back ({ 36 + i % 3, i * 240, 100 });
    notes.push_back ({ 36, 0, 100 }); // a duplicate of the first note gets its own jitter
    notes.push_back (farNote);

    const auto params = enabled ([] (auto& p) { p.random = 100; p.seed = 42; });
    const auto first = groove (notes, params);
    const auto second = groove (notes, params);
    ASSERT_EQ (first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ (first[i].on, second[i].on);

    auto reseeded = params;
    reseeded.seed = 43;
    const auto other = groove (notes, reseeded);
    int differ = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differ += first[i].on != other[i].on ? 1 : 0;
    // Not all 34 notes need to differ: a note at 0 cannot move earlier, so two seeds may both
    // leave it there.
    EXPECT_GT (differ, 10);

    for (int i = 0; i < 32; ++i)
    {
        const auto u = GrooveProcessor::jitterUnit (42, 1, 36 + i % 3, i * 240.0, 0);
        EXPECT_LE (std::abs (u), 1.0);
    }
    // The last argument tells notes of the same pitch and time apart; without it a doubled note
    // would move in step with its twin.
    EXPECT_NE (GrooveProcessor::jitterUnit (42, 1, 36, 0.0, 0), GrooveProcessor::jitterUnit (42, 1, 36, 0.0, 1));
    EXPECT_EQ (GrooveProcessor::jitterUnit (42, 1, 36, 0.0, 0), GrooveProcessor::jitterUnit (42, 1, 36, 0.0, 0));
}

TEST (GrooveProcessor, SequencesWithoutNotesAreUntouched)
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 130);
    // Quantizing would pull tick 130 to 120 if controllers were grooved on their own.
    GrooveProcessor::applySequence (sequence, enabled ([] (auto& p) { p.quantize = 100; p.random = 100; }), 480);
    EXPECT_EQ (sequence.getEventPointer (0)->message.getTimeStamp(), 130);

    juce::MidiMessageSequence empty;
    // An empty sequence has no last event to take the end bound from.
    GrooveProcessor::applySequence (empty, enabled ([] (auto& p) { p.quantize = 100; }), 480);
    EXPECT_EQ (empty.getNumEvents(), 0);
}
