/*
 * Runs the drum reworks on small step patterns and compares the resulting notes with results
 * worked out by hand. A note list becomes a MIDI sequence, lanes and bar count are read from it,
 * the rework is found by its id and applied with an amount, and the events are turned back into
 * tuples. A rework that refuses reports why and hands back the source events. Later tests set the
 * lanes by hand or call the inner steps directly, where prepare comes first and finish turns the
 * edited notes into events.
 */
#include "core/rhythm/ReworkTransforms.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/rhythm/WrittenNotes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

using quillo::test::noteSequence;
using quillo::test::SequenceNote;
using Status = SkeletonTransform::TransformOutcome::Status;
using Kind = SkeletonTransform::HitOrigin::Kind;

namespace
{
// A sixteenth is 120 ticks and a 4/4 bar 1920, so step 4 is tick 480.
constexpr int ppq = 480;
constexpr int sixteenth = ppq / 4;
constexpr int bar = 4 * ppq;

// (tick, note, velocity, length) of every note, in time order.
using Note = std::tuple<int, int, int, int>;

std::vector<Note> notesOf (const juce::MidiMessageSequence& events)
{
    std::vector<Note> notes;
    // The channel is dropped here; the more-hits test checks it on the events instead.
    for (const auto& [tick, note, velocity, channel, length] : quillo::test::writtenNotes (events))
        notes.emplace_back (tick, note, velocity, length);
    return notes;
}

SequenceNote hit (int note, int tick, int velocity = 100)
{
    // Lasts 60 ticks, half a step, so neighbouring steps never overlap. Channel 10 is the General
    // MIDI drum channel.
    return { note, tick, 60, 10, velocity };
}

// The same hits in every bar, at sixteenth steps.
std::vector<SequenceNote> everyBar (int bars, std::vector<std::pair<int, std::vector<int>>> stepsByNote, int velocity = 100)
{
    // Step 4 of the second bar lands on 1920 + 480 = 2400. The notes come out grouped by bar and
    // pitch, not sorted by time.
    std::vector<SequenceNote> notes;
    for (int b = 0; b < bars; ++b)
        for (const auto& [note, steps] : stepsByNote)
            for (const auto step : steps)
                notes.push_back (hit (note, b * bar + step * sixteenth, velocity));
    return notes;
}

// The reference points into the shared table, which is the same object on every call. An unknown
// id throws, so a mistyped id fails the test that uses it.
const ReworkTransforms::ReworkSpec& rework (const char* id)
{
    for (const auto& spec : ReworkTransforms::allReworks())
        if (spec.id == id)
            return spec;
    throw std::runtime_error ("no such rework");
}

struct Run
{
    // The source is kept beside the outcome because refused reworks are compared with it event by
    // event.
    juce::MidiMessageSequence source;
    SkeletonTransform::TransformOutcome outcome;
};

// A meter numerator of 0 adds no time signature, and passing 0 as atPpq stands for a file without
// ticks per quarter.
Run run (const char* id, const std::vector<SequenceNote>& notes, int amount, int meterNumerator = 0, int atPpq = ppq)
{
    Run r { noteSequence (notes), {} };
    if (meterNumerator > 0)
    {
        r.source.addEvent (juce::MidiMessage::timeSignatureMetaEvent (meterNumerator, 4));
        r.source.sort();
    }
    // Lanes and bar count are read from the finished source, so the time signature has to be in it
    // by now.
    const auto lanes = DrumTrackClassifier::detectLanes (r.source, atPpq);
    const ReworkTransforms::ReworkInput input { r.source, atPpq, SkeletonTransform::sourceBars (r.source, atPpq), lanes };
    r.outcome = rework (id).apply (input, amount);
    return r;
}

std::vector<Note> sixteenths (int note, int from, int to, int velocity)
{
    std::vector<Note> notes;
    // Both ends are included: 1 to 15 gives fifteen notes.
    for (int step = from; step <= to; ++step)
        notes.emplace_back (step * sixteenth, note, velocity, 60);
    return notes;
}

std::vector<Note> operator+ (std::vector<Note> a, const std::vector<Note>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    // Vectors are compared position by position, so the merged list must be in order. Tuples sort
    // by tick and then by pitch, which puts a kick before a hat on the same tick.
    std::sort (a.begin(), a.end());
    return a;
}
} // namespace

TEST (ReworkTransforms, TableRows)
{
    const auto& table = ReworkTransforms::allReworks();
    // Compares addresses: the table must be built once, or references to its rows would not last.
    EXPECT_EQ (&table, &ReworkTransforms::allReworks());
    // id/name/description/parameter key,label,min..max,default
    juce::StringArray rows;
    // Each row becomes one line of text, so a single comparison covers order, wording and limits.
    // A rework without a parameter ends in a dash.
    for (const auto& spec : table)
    {
        const auto& p = spec.parameter;
        rows.add (spec.id + "/" + spec.name + "/" + spec.description + "/"
                  + (p ? p->key + "," + p->label + "," + juce::String (p->min) + ".." + juce::String (p->max) + ","
                             + juce::String (p->defaultValue)
                       : juce::String ("-")));
    }
    EXPECT_EQ (rows, (juce::StringArray { "half_time/Half-Time/Backbeat at half speed, hats stay/-",
                                          "double_time/Double-Time/Snare on every off-beat, hats in 16ths/-",
                                          "simplify/Simplify/Drops ghost notes and extra hits/density,Density,0..100,50",
                                          "more_hits/More Hits/Adds answering hits between the main beats/density,Density,0..100,50",
                                          "syncopate/Syncopate/Pushes kicks and snares onto the off-beats/amount,Offbeat,0..100,50",
                                          "polymeter/Polymeter/One drum walks against the beat, loop comes back later/cycle,Cycle,0..3,1" }));
    for (const auto& spec : table)
        EXPECT_TRUE ((bool) spec.apply) << spec.id;
    // These indices follow the row order above, so a row inserted earlier shifts them.
    EXPECT_EQ (table[5].parameter->max, 3);
    EXPECT_EQ (table[5].parameter->defaultValue, 1);
    EXPECT_EQ (table[4].parameter->label, "Offbeat");
}

TEST (ReworkTransforms, Results)
{
    const auto s = [] (int step) { return step * sixteenth; };
    // Syncopate leaves the hit on step 0 alone even at 100, so three hits can move. At 50 that is
    // 1.5 of them, which becomes two, taken from the end: 12 goes to 11 and 8 to 7, while 4 stays.
    const auto kickSnare = everyBar (1, { { 36, { 0, 8 } }, { 38, { 4, 12 } } });
    // Eight hats and no kick or snare. Simplify at 50 keeps four of them, evenly spread; at 0
    // nothing would be left, so it refuses. They also fill every odd step, which leaves more hits
    // no room.
    std::vector<SequenceNote> oddHats;
    for (int step = 1; step < 16; step += 2)
        oddHats.push_back (hit (42, s (step), 80));

    // Kicks on the quarters, hats on every sixteenth, over eight bars: only a shift of
    // two steps changes the kicks, so they walk two steps a bar in a cycle of 8.
    const auto quartersAndHats = [] (int bars)
    { return everyBar (bars, { { 36, { 0, 4, 8, 12 } }, { 42, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } } }); };
    std::vector<Note> walkedQuarters;
    for (int b = 0; b < 8; ++b)
    {
        // Bar 1 gives steps 2, 6, 10 and 14. In bar 2 the last kick reaches 4 + 12 = 16 and wraps
        // to 0, so the kicks are out of order until the merge below sorts them.
        for (int k = 0; k < 4; ++k)
            walkedQuarters.emplace_back (b * bar + s ((2 * b + 4 * k) % 16), 36, 100, 60);
        walkedQuarters = walkedQuarters + sixteenths (42, 16 * b, 16 * b + 15, 100);
    }
    // Long kicks on steps 0 and 6 of four bars walk in a cycle of 2: in bars 1 and 3 the
    // one on 6 walks to 14 and ends at the bar's end.
    std::vector<SequenceNote> longKicks;
    std::vector<Note> walkedLongKicks;
    for (int b = 0; b < 4; ++b)
    {
        for (const auto step : { 0, 6 })
            longKicks.push_back ({ 36, b * bar + s (step), 600, 10, 100 });
        // In odd bars the kicks shift by eight steps. Step 14 starts at tick 1680 of a 1920-tick
        // bar, so 240 of its 600 ticks remain.
        if (b % 2 == 0)
            walkedLongKicks = walkedLongKicks + std::vector<Note> { { b * bar, 36, 100, 600 }, { b * bar + s (6), 36, 100, 600 } };
        else
            walkedLongKicks = walkedLongKicks + std::vector<Note> { { b * bar + s (8), 36, 100, 600 }, { b * bar + s (14), 36, 100, 240 } };
        walkedLongKicks = walkedLongKicks + std::vector<Note> { { b * bar + s (4), 38, 100, 60 }, { b * bar + s (12), 38, 100, 60 } };
    }
    // The source gets the same backbeats that the expected list already holds; they stay put while
    // the kicks walk.
    for (const auto& backbeat : everyBar (4, { { 38, { 4, 12 } } }))
        longKicks.push_back (backbeat);

    struct Case
    {
        const char* name;
        const char* id;
        std::vector<SequenceNote> source;
        // Its meaning depends on the rework: a density, a share of moved hits, or a cycle choice.
        // Half time and double time have no parameter, so those rows pass 0.
        int amount;
        Status status;
        std::optional<std::vector<Note>> expected; // none: the source comes back unchanged
        int meter = 0;
    };
    // Polymeter shifts a lane by 16 divided by the cycle in each bar. Two bars allow a cycle of 2:
    // kicks on 0 and 6 move to 8 and 14. Kicks on 0 and 8 would look the same after eight steps,
    // so four bars use a cycle of 4 and bar 1 has them on 4 and 12. Even quarters need a cycle of
    // 8 and so are refused with four bars. In double time, tick 1008 is step 8.4 and stays, while
    // 1872 is step 15.6, nearest to step 16 beyond the bar, and goes.
    const std::vector<Case> cases {
        { "half time keeps the loudest kick, first among equals", "half_time",
          { hit (36, 0, 90), hit (36, s (6), 110), hit (36, s (10), 110), hit (38, s (4), 80), hit (42, s (2), 50) }, 0, Status::Ok,
          std::vector<Note> { { 0, 36, 110, 60 }, { s (2), 42, 50, 60 }, { s (8), 38, 80, 60 } } },
        { "half time adds a default backbeat", "half_time", { hit (36, 0) }, 0, Status::Ok,
          std::vector<Note> { { 0, 36, 100, 60 }, { s (8), 38, 100, 100 } } },
        { "half time without kick or snare", "half_time", { hit (42, 0), hit (42, s (4)) }, 0, Status::NoKickOrSnare, std::nullopt },
        { "double time fills 80 as 65", "double_time", { hit (42, 0, 80) }, 0, Status::Ok,
          std::vector<Note> { { 0, 42, 80, 60 } } + sixteenths (42, 1, 15, 65) },
        { "double time fills 30 as 20", "double_time", { hit (42, 0, 30) }, 0, Status::Ok,
          std::vector<Note> { { 0, 42, 30, 60 } } + sixteenths (42, 1, 15, 20) },
        { "double time keeps step 8.4, drops 15.6", "double_time", { hit (36, 1008), hit (36, 1872) }, 0, Status::Ok,
          std::vector<Note> { { 0, 36, 100, 60 }, { s (2), 38, 100, 100 }, { s (6), 38, 100, 100 }, { 1008, 36, 100, 60 },
                              { s (10), 38, 100, 100 }, { s (14), 38, 100, 100 } } },
        { "double time of ornaments", "double_time", { hit (50, 0), hit (50, s (4)) }, 0, Status::NothingToDouble, std::nullopt },
        { "syncopate 50 moves the latest two", "syncopate", kickSnare, 50, Status::Ok,
          std::vector<Note> { { 0, 36, 100, 60 }, { s (4), 38, 100, 60 }, { s (7), 36, 100, 60 }, { s (11), 38, 100, 60 } } },
        { "syncopate 100 moves all", "syncopate", kickSnare, 100, Status::Ok,
          std::vector<Note> { { 0, 36, 100, 60 }, { s (3), 38, 100, 60 }, { s (7), 36, 100, 60 }, { s (11), 38, 100, 60 } } },
        { "syncopate 0 moves none", "syncopate", kickSnare, 0, Status::Ok,
          std::vector<Note> { { 0, 36, 100, 60 }, { s (4), 38, 100, 60 }, { s (8), 36, 100, 60 }, { s (12), 38, 100, 60 } } },
        { "syncopate with nothing on the eighths", "syncopate", { hit (36, 0), hit (36, s (3)), hit (38, s (5)) }, 50,
          Status::NoMovableHits, std::nullopt },
        { "simplify spreads removal by bit reversal", "simplify", oddHats, 50, Status::Ok,
          std::vector<Note> { { s (3), 42, 80, 60 }, { s (7), 42, 80, 60 }, { s (11), 42, 80, 60 }, { s (15), 42, 80, 60 } } },
        { "simplify 0 keeps kicks and snares", "simplify", everyBar (1, { { 36, { 0, 8 } }, { 38, { 4 } }, { 42, { 2, 6 } } }), 0,
          Status::Ok, std::vector<Note> { { 0, 36, 100, 60 }, { s (4), 38, 100, 60 }, { s (8), 36, 100, 60 } } },
        { "simplify 0 of hats only", "simplify", oddHats, 0, Status::NoNotesLeft, std::nullopt },
        { "more hits without a free step", "more_hits", oddHats, 50, Status::NoFreeSteps, std::nullopt },
        { "polymeter walks the kick over four bars", "polymeter", everyBar (4, { { 36, { 0, 8 } }, { 38, { 4, 12 } } }), 1, Status::Ok,
          std::vector<Note> { { 0, 36, 100, 60 }, { s (4), 38, 100, 60 }, { s (8), 36, 100, 60 }, { s (12), 38, 100, 60 },
                              { bar + s (4), 36, 100, 60 }, { bar + s (4), 38, 100, 60 }, { bar + s (12), 36, 100, 60 },
                              { bar + s (12), 38, 100, 60 }, { 2 * bar, 36, 100, 60 }, { 2 * bar + s (4), 38, 100, 60 },
                              { 2 * bar + s (8), 36, 100, 60 }, { 2 * bar + s (12), 38, 100, 60 }, { 3 * bar + s (4), 36, 100, 60 },
                              { 3 * bar + s (4), 38, 100, 60 }, { 3 * bar + s (12), 36, 100, 60 }, { 3 * bar + s (12), 38, 100, 60 } } },
        { "polymeter walks two bars with cycle 2", "polymeter", everyBar (2, { { 36, { 0, 6 } }, { 38, { 4, 12 } } }), 1, Status::Ok,
          std::vector<Note> { { 0, 36, 100, 60 }, { s (4), 38, 100, 60 }, { s (6), 36, 100, 60 }, { s (12), 38, 100, 60 },
                              { bar + s (4), 38, 100, 60 }, { bar + s (8), 36, 100, 60 }, { bar + s (12), 38, 100, 60 },
                              { bar + s (14), 36, 100, 60 } } },
        { "polymeter of one bar", "polymeter", kickSnare, 1, Status::NotLoopable, std::nullopt },
        { "polymeter in 3/4", "polymeter", everyBar (2, { { 36, { 0, 6 } }, { 38, { 4 } } }), 1, Status::UnsupportedMeter, std::nullopt, 3 },
        { "polymeter of kicks only", "polymeter", everyBar (2, { { 36, { 0, 6 } } }), 1, Status::NothingToShift, std::nullopt },
        { "polymeter too even", "polymeter",
          everyBar (4, { { 36, { 0, 4, 8, 12 } }, { 42, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } } }), 1,
          Status::TooEvenToWalk, std::nullopt },
        { "polymeter cycle 0", "polymeter", everyBar (2, { { 36, { 0, 6 } }, { 38, { 4 } } }), 0, Status::Ok, std::nullopt },
        { "polymeter walks even quarters over eight bars with cycle 8", "polymeter", quartersAndHats (8), 1, Status::Ok,
          walkedQuarters },
        { "polymeter cuts a walked note at the bar's end", "polymeter", longKicks, 1, Status::Ok, walkedLongKicks },
    };
    for (const auto& c : cases)
    {
        const auto r = run (c.id, c.source, c.amount, c.meter);
        EXPECT_EQ (r.outcome.status, c.status) << c.name;
        if (c.expected)
            EXPECT_EQ (notesOf (r.outcome.events), *c.expected) << c.name;
        else
        {
            // An ASSERT, because the loop reads both sequences with the same index.
            ASSERT_EQ (r.outcome.events.getNumEvents(), r.source.getNumEvents()) << c.name;
            for (int i = 0; i < r.source.getNumEvents(); ++i)
            {
                const auto& a = r.outcome.events.getEventPointer (i)->message;
                const auto& b = r.source.getEventPointer (i)->message;
                // Comparing raw bytes covers every kind of event, the time signature included. The
                // sizes are compared first, so memcmp never reads past the shorter message.
                EXPECT_TRUE (a.getTimeStamp() == b.getTimeStamp() && a.getRawDataSize() == b.getRawDataSize()
                             && std::memcmp (a.getRawData(), b.getRawData(), (size_t) a.getRawDataSize()) == 0)
                    << c.name << " event " << i;
            }
            // An unchanged result still counts every source note as kept.
            EXPECT_EQ (r.outcome.stats.kept, (int) c.source.size()) << c.name;
        }
    }
}

// Ghost notes go first, then ornaments, then timekeepers, then other notes; kicks and
// backbeats always stay.
TEST (ReworkTransforms, SimplifyDropsTheLeastImportantTierFirst)
{
    const auto s = [] (int step) { return step * sixteenth; };
    const auto source = noteSequence ({ hit (36, 0), hit (42, s (4), 90), hit (42, s (6), 40), hit (49, s (8), 90), hit (60, s (12), 90) });
    // Setting the lanes by hand keeps the tiers independent of what the classifier would make of
    // five notes.
    DrumTrackClassifier::LaneInfo lanes;
    lanes.timekeeper = { 42 };
    lanes.timekeeperConfidence = 1.0f;
    lanes.ornament = { 49 };
    lanes.ornamentConfidence = 1.0f;
    const ReworkTransforms::ReworkInput input { source, ppq, 0, lanes };
    struct Case
    {
        int density;
        std::vector<Note> expected;
    };
    // Four notes can be dropped, so each 25 points cost one. At 75 the quiet hat on step 6 goes,
    // since velocity 40 makes it a ghost note although 42 is a timekeeper. At 50 the ornament 49
    // follows, at 25 the loud hat, and at 0 note 60, which leaves the kick.
    const Case cases[] {
        { 100, { { 0, 36, 100, 60 }, { s (4), 42, 90, 60 }, { s (6), 42, 40, 60 }, { s (8), 49, 90, 60 }, { s (12), 60, 90, 60 } } },
        { 75, { { 0, 36, 100, 60 }, { s (4), 42, 90, 60 }, { s (8), 49, 90, 60 }, { s (12), 60, 90, 60 } } },
        { 50, { { 0, 36, 100, 60 }, { s (4), 42, 90, 60 }, { s (12), 60, 90, 60 } } },
        { 25, { { 0, 36, 100, 60 }, { s (12), 60, 90, 60 } } },
        { 0, { { 0, 36, 100, 60 } } },
    };
    for (const auto& c : cases)
    {
        const auto outcome = ReworkTransforms::simplify (input, c.density);
        EXPECT_EQ (outcome.status, Status::Ok) << c.density;
        EXPECT_EQ (notesOf (outcome.events), c.expected) << c.density;
    }
}

TEST (ReworkTransforms, HalfTimeCounts)
{
    // Ticks 720 and 1200 are steps 6 and 10. Their kicks are equally loud, so the earlier one is
    // kept and the other two are removed. With no snare to move, a backbeat is added.
    const auto r = run ("half_time", { hit (36, 0, 90), hit (36, 720, 110), hit (36, 1200, 110) }, 0);
    EXPECT_EQ (r.outcome.stats.kept, 1);
    EXPECT_EQ (r.outcome.stats.added, 1);
    EXPECT_EQ (r.outcome.stats.removed, 2);
    // The origins are indexed below, so a wrong size has to stop the test. They follow the written
    // notes in time order, kick first.
    ASSERT_EQ (r.outcome.origins.size(), 2u);
    EXPECT_EQ (r.outcome.origins[0].kind, Kind::Kept);
    EXPECT_EQ (r.outcome.origins[0].label, "kick");
    EXPECT_EQ (r.outcome.origins[1].kind, Kind::Added);
    EXPECT_EQ (r.outcome.origins[1].label, "backbeat");
}

TEST (ReworkTransforms, MoreHitsAreRepeatableGhosts)
{
    // The source fills only even steps, so any note on an odd step must have been added.
    const auto source = everyBar (2, { { 36, { 0, 8 } }, { 38, { 4, 12 } }, { 42, { 0, 2, 4, 6, 8, 10, 12, 14 } } });
    // Two runs on equal input must agree note for note, so any variation in the ghosts may depend
    // only on the input.
    const auto first = run ("more_hits", source, 50);
    const auto second = run ("more_hits", source, 50);
    ASSERT_EQ (first.outcome.status, Status::Ok);
    EXPECT_EQ (notesOf (first.outcome.events), notesOf (second.outcome.events));

    // 16 free odd steps, half of them filled, kick and backbeat by turns.
    std::vector<std::pair<int, int>> ghosts; // note, velocity
    for (int i = 0; i < first.outcome.events.getNumEvents(); ++i)
    {
        const auto& m = first.outcome.events.getEventPointer (i)->message;
        // The rounded tick is divided as an integer, so a ghost placed even slightly before its
        // odd step would count to the even step before it. The size check below would then fail.
        if (m.isNoteOn() && (int) std::lround (m.getTimeStamp()) / sixteenth % 2 == 1)
        {
            EXPECT_EQ (m.getChannel(), 10);
            EXPECT_GE (m.getVelocity(), 35);
            EXPECT_LE (m.getVelocity(), 50);
            ghosts.emplace_back (m.getNoteNumber(), m.getVelocity());
        }
    }
    EXPECT_EQ (ghosts.size(), 8u);
    // Four of the eight are kicks, which leaves four for the backbeat.
    EXPECT_EQ (std::count_if (ghosts.begin(), ghosts.end(), [] (const auto& g) { return g.first == 36; }), 4);
    EXPECT_EQ (first.outcome.stats.added, 8);
    EXPECT_EQ (std::count_if (first.outcome.origins.begin(), first.outcome.origins.end(),
                              [] (const auto& o) { return o.kind == Kind::Ghost; }),
               8);
}

TEST (ReworkTransforms, PreparationRefusesForEveryRework)
{
    // A controller on the drum channel is not enough: without notes there is nothing to treat as
    // drums.
    juce::MidiMessageSequence controllers;
    controllers.addEvent (juce::MidiMessage::controllerEvent (10, 7, 100));
    for (const auto& spec : ReworkTransforms::allReworks())
    {
        // A ppq of 0 has to be turned down before any step is worked out from it, whichever rework
        // is called.
        const auto smpte = run (spec.id.toRawUTF8(), { hit (36, 0), hit (38, 480) }, 50, 0, 0);
        EXPECT_EQ (smpte.outcome.status, Status::SmpteTimeFormat) << spec.id;
        EXPECT_EQ (smpte.outcome.events.getNumEvents(), smpte.source.getNumEvents()) << spec.id;

        const DrumTrackClassifier::LaneInfo none;
        // One bar would also be too short for polymeter, yet the status is NotDrums, so the shared
        // check comes before the rework's own.
        const auto outcome = spec.apply ({ controllers, ppq, 1, none }, 50);
        EXPECT_EQ (outcome.status, Status::NotDrums) << spec.id;
        EXPECT_EQ (outcome.events.getNumEvents(), 1) << spec.id;
    }
}

TEST (ReworkTransforms, DetailRules)
{
    using namespace ReworkTransforms::Detail;
    // Tick 60 is exactly half a step and rounds up to 1. Without ticks per quarter there is no
    // step, which is reported as -1.
    EXPECT_EQ (roundedStep (60, 480), 1);
    EXPECT_EQ (roundedStep (60, 0), -1);
    // A value outside the enum gets the name of the catch-all lane.
    EXPECT_STREQ (laneName ((Lane) 7), "other");
    EXPECT_STREQ (laneName (Lane::Timekeeper), "timekeeper");

    // Confidence 0.39 adds nothing, 0.4 adds; notes 35-40 stay fixed whatever the classifier says.
    const auto source = noteSequence ({ hit (36, 0), hit (50, 240) });
    for (const auto& [confidence, expected] : { std::pair { 0.39f, Lane::Other }, { 0.4f, Lane::Timekeeper } })
    {
        DrumTrackClassifier::LaneInfo lanes;
        // Note 36 is listed as a timekeeper on purpose: it must come out as a kick at both
        // confidences, while note 50 changes lane with them.
        lanes.timekeeper = { 36, 50 };
        lanes.timekeeperConfidence = confidence;
        const ReworkTransforms::ReworkInput input { source, ppq, 0, lanes };
        const auto prepared = prepare (input);
        EXPECT_EQ (prepared.laneOf.at (50), expected) << confidence;
        EXPECT_EQ (prepared.laneOf.at (36), Lane::Kick);
    }

    // A synthetic hit on a source note's time and pitch leaves the louder; a
    // note running past the end is cut there.
    juce::MidiMessageSequence longNote;
    longNote.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 90));
    longNote.addEvent (juce::MidiMessage::noteOff (10, 36).withTimeStamp (5000));
    // Links the note-off to its note-on; the length of the note is read from that link.
    longNote.updateMatchedPairs();
    const DrumTrackClassifier::LaneInfo none;
    const ReworkTransforms::ReworkInput input { longNote, ppq, 2, none };
    const auto prepared = prepare (input);
    auto notes = prepared.notes;
    notes.push_back (synthetic (prepared, Lane::Kick, 0.0, Kind::Added));
    // 120 beats the source note's 90, so the added note stays and the source note counts as
    // removed.
    notes.back().on = juce::MidiMessage::noteOn (10, 36, (juce::uint8) 120);
    const auto outcome = finish (prepared, notes);
    // Two bars are 3840 ticks, yet the full 5000 remain, so the cut here is at the end of the
    // source, not at the bar count.
    EXPECT_EQ (notesOf (outcome.events), (std::vector<Note> { { 0, 36, 120, 5000 } }));
    EXPECT_EQ (outcome.stats.removed, 1);
    EXPECT_EQ (outcome.stats.added, 1);

    // Works on a fresh copy, so the first result has no influence. Moved to 100, the note would
    // end at 5100; it is cut back to 5000 and keeps 4900 ticks.
    auto cut = prepared.notes;
    moveTo (cut[0], 100.0);
    EXPECT_TRUE (cut[0].moved);
    EXPECT_EQ (notesOf (finish (prepared, cut).events), (std::vector<Note> { { 100, 36, 90, 4900 } }));

    // The source has no kick to copy from, so the added one falls back to note 36, velocity 100
    // and a length of 100 ticks.
    const auto hatsOnly = noteSequence ({ hit (42, 0) });
    const ReworkTransforms::ReworkInput hatsInput { hatsOnly, ppq, 0, none };
    const auto empty = synthetic (prepare (hatsInput), Lane::Kick, 0.0, Kind::Added);
    EXPECT_EQ (empty.on.getNoteNumber(), 36);
    EXPECT_EQ (empty.on.getVelocity(), 100);
    EXPECT_EQ (empty.length, 100.0);
}
