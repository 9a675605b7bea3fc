/*
 * Turns a drum source into a new performance of a style pattern. Each sounding note number is
 * first assigned a lane, then the loudest velocity per lane and sixteenth is collected in a grid,
 * and apply walks that grid bar by bar while the pattern loops underneath. In replace mode the
 * pattern's hits are written and the source supplies their dynamics; in keep-source mode the
 * source notes stay, except for kicks and backbeats that the pattern replaces. Both modes write
 * through one Run, which records an origin for each note beside its MIDI events.
 */
#include "core/rhythm/SkeletonTransform.h"

#include "core/rhythm/ReworkTransforms.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

using Status = SkeletonTransform::TransformOutcome::Status;
using Kind = SkeletonTransform::HitOrigin::Kind;

namespace
{
constexpr int drumChannel = 10;

int roundAway (double value)
{
    // Halves go away from zero here, unlike in tickKeyOf, where they go to the even number.
    return (int) std::round (value);
}

bool isNoteOn (const juce::MidiMessage& message)
{
    // Passing false makes a note-on with velocity 0 count as a note-off.
    return message.isNoteOn (false);
}

int stepOf (double time, int ppq)
{
    // Picks the nearest sixteenth, not the one the time falls in. At ppq 384 a step is 96 ticks,
    // so tick 47 is step 0 and tick 48 is step 1. A note just before the end can therefore land
    // one step past the last bar.
    return roundAway (time / (ppq / 4.0));
}

} // namespace

int SkeletonTransform::SourceCell::velocity (SourceLane lane) const
{
    // Ignored has index 5, one past the array, and so reads as silent.
    const auto index = (int) lane;
    return index >= 0 && index < (int) lanes.size() ? lanes[(size_t) index] : 0;
}

int SkeletonTransform::SourceCell::maximumVelocity() const
{
    return *std::max_element (lanes.begin(), lanes.end());
}

bool SkeletonTransform::SourceCell::hasAny() const
{
    return maximumVelocity() > 0;
}

const SkeletonTransform::SourceCell* SkeletonTransform::SourceGrid::cell (int bar, int step) const
{
    if (bar < 0 || step < 0 || bar >= bars || step >= stepsPerBar)
        return nullptr;
    return &cells[(size_t) (bar * stepsPerBar + step)];
}

std::optional<double> SkeletonTransform::DiffStats::keptPct() const
{
    // With nothing kept or removed the ratio would be 0 / 0. Otherwise the result is a fraction: 3
    // kept and 1 removed give 0.75.
    if (kept + removed == 0)
        return std::nullopt;
    return (double) kept / (double) (kept + removed);
}

// Whole quarter ticks make start times comparable as integers. RhythmTransformRun::noteClassesFor
// computes the same key from beats, so scale and rounding must change in both places together.
int SkeletonTransform::tickKeyOf (double startTick)
{
    // The default rounding mode rounds halves to even.
    return (int) std::nearbyint (startTick * 4.0);
}

int SkeletonTransform::sourceBars (const juce::MidiMessageSequence& source, int ppq)
{
    if (ppq <= 0)
        return 1;
    // The last event of any kind sets the length, not just notes. At ppq 384 a bar has 1536 ticks:
    // a last event at 2000 gives 1.3 and so 1 bar, one at 3000 gives 1.95 and so 2.
    double latest = 0.0;
    for (const auto* holder : source)
        latest = std::max (latest, holder->message.getTimeStamp());
    const auto bars = roundAway (latest / (4.0 * ppq));
    return bars < 2 ? 1 : bars;
}

bool SkeletonTransform::allNotesOnDrumChannel (const juce::MidiMessageSequence& source)
{
    bool any = false;
    for (const auto* holder : source)
        if (isNoteOn (holder->message))
        {
            if (holder->message.getChannel() != drumChannel)
                return false;
            any = true;
        }
    return any;
}

void SkeletonTransform::addClassifierLane (LaneMap& lanes, const std::vector<int>& notes, float confidence,
                                           SourceLane lane)
{
    // A lane that already has a note takes none from the classifier. The test runs once, before
    // the loop, so a list that is accepted enters as a whole. A confidence of exactly 0.4 is
    // accepted.
    const bool laneTaken = std::any_of (lanes.begin(), lanes.end(), [lane] (const auto& entry) { return entry.second == lane; });
    if (laneTaken || confidence < 0.4f)
        return;
    for (const auto note : notes)
        lanes.emplace (note, lane); // an entry once made stays
}

// Lanes are settled in falling priority: fixed note numbers, classifier, Other. With notes 36, 42
// and 60 sounding, a confident kick list of 60 is dropped because 36 already holds Kick, while a
// confident timekeeper list of 42 is taken; 60 ends as Other if no later list names it. The map is
// empty exactly when the source has no note-on, which apply reports as NotDrums.
SkeletonTransform::LaneMap SkeletonTransform::laneMapOf (const juce::MidiMessageSequence& source,
                                                         const DrumTrackClassifier::LaneInfo& classified)
{
    std::set<int> notes;
    for (const auto* holder : source)
        if (isNoteOn (holder->message))
            notes.insert (holder->message.getNoteNumber());

    LaneMap lanes;
    for (const auto note : notes)
        if (note == 35 || note == 36)
            lanes[note] = SourceLane::Kick;
        else if (note >= 37 && note <= 40)
            lanes[note] = SourceLane::Backbeat;

    // The classifier may list notes the source does not sound; only sounding ones enter.
    const auto sounding = [&notes] (const std::vector<int>& listed)
    {
        std::vector<int> kept;
        std::copy_if (listed.begin(), listed.end(), std::back_inserter (kept), [&notes] (int n) { return notes.count (n) > 0; });
        return kept;
    };
    // The order of these calls matters: a note listed for two lanes keeps the first one it
    // receives.
    addClassifierLane (lanes, sounding (classified.kick), classified.kickConfidence, SourceLane::Kick);
    addClassifierLane (lanes, sounding (classified.backbeat), classified.backbeatConfidence, SourceLane::Backbeat);
    addClassifierLane (lanes, sounding (classified.timekeeper), classified.timekeeperConfidence, SourceLane::Timekeeper);
    addClassifierLane (lanes, sounding (classified.ornament), classified.ornamentConfidence, SourceLane::Ornament);

    for (const auto note : notes)
        lanes.emplace (note, SourceLane::Other);
    return lanes;
}

SkeletonTransform::SourceGrid SkeletonTransform::analyzeSource (const juce::MidiMessageSequence& source, int ppq,
                                                                int bars, const LaneMap& lanes)
{
    SourceGrid grid;
    grid.bars = std::max (bars, 0);
    // Sized before the early return, so a ppq of 0 or less still yields a full grid of silent
    // cells, and no bars yield an empty one.
    grid.cells.resize ((size_t) grid.bars * 16);
    if (bars <= 0 || ppq <= 0)
        return grid;

    for (const auto* holder : source)
    {
        const auto& message = holder->message;
        if (! isNoteOn (message))
            continue;
        const auto step = stepOf (message.getTimeStamp(), ppq);
        // Notes that round past the end are dropped: in one bar at ppq 384, tick 1500 rounds to
        // step 16, while the last step is 15.
        if (step < 0 || step >= bars * 16)
            continue;
        const auto found = lanes.find (message.getNoteNumber());
        auto lane = found == lanes.end() ? SourceLane::Other : found->second;
        if (lane == SourceLane::Ignored)
            continue;
        // The caller's map may hold a value outside the enum; it becomes Other so that the array
        // index below stays within 0-4.
        if ((int) lane > (int) SourceLane::Ignored || (int) lane < 0)
            lane = SourceLane::Other;
        auto& value = grid.cells[(size_t) step].lanes[(size_t) lane];
        value = std::max (value, (int) message.getVelocity());
    }
    return grid;
}

// Everything one call of apply builds.
struct SkeletonTransform::Run
{
    // Both references must outlive the Run; apply keeps it on its own stack beside the family copy
    // it points to.
    const RhythmStyleFamily& family;
    const Options& options;
    int ppq;
    int noteLength;
    std::vector<juce::MidiMessage> written;
    TransformOutcome outcome;

    double timeOf (int bar, int sixteenth) const { return bar * 4.0 * ppq + sixteenth * (ppq / 4.0); }

    void writeNote (int channel, int note, int velocity, double time, double length, Kind kind, const juce::String& label)
    {
        // The lower bound of 1 matters, since a note-on with velocity 0 would end a note rather
        // than start one.
        const auto v = (juce::uint8) std::clamp (velocity, 1, 127);
        written.push_back (juce::MidiMessage::noteOn (channel, note, v).withTimeStamp (time));
        written.push_back (juce::MidiMessage::noteOff (channel, note).withTimeStamp (time + length));
        outcome.origins.push_back ({ kind, label, tickKeyOf (time), note, channel });
    }

    const RhythmRoleDefinition* roleOf (const RhythmHit& hit) const
    {
        for (const auto& role : family.roles)
            if (role.id == hit.role)
                return &role;
        return nullptr;
    }

    // The source's velocity wins where its lane sounds in this sixteenth, else the pattern's. With
    // source 60 and pattern 100 the result is 60, or 100 under protectAccents; with a silent
    // source it is 100 either way.
    int velocityOf (const RhythmRoleDefinition& role, const RhythmHit& hit, const SourceCell& cell) const
    {
        if ((int) role.lane > (int) SourceLane::Other)
            return hit.velocity;
        const auto v = cell.velocity (role.lane);
        const auto velocity = v > 0 ? v : hit.velocity;
        return options.protectAccents ? std::max (velocity, hit.velocity) : velocity;
    }
};

// Doubles one written drum hit on each companion that follows its role, at the same time and
// velocity. The notes get origins but do not enter the kept, added or removed counts.
void SkeletonTransform::addCompanions (Run& run, const RhythmHit& hit, double time, int velocity)
{
    if (! run.options.renderCompanions)
        return;
    for (const auto& companion : run.family.companions)
        if (companion.role == hit.role)
            run.writeNote (companion.channel, companion.note, velocity, time, run.noteLength, Kind::Companion, companion.id);
}

SkeletonTransform::TransformOutcome SkeletonTransform::apply (const juce::MidiMessageSequence& source, int ppq,
                                                              const RhythmStyleFamily& family,
                                                              const RhythmPattern& pattern, const Options& options)
{
    const auto refused = [] (Status status)
    {
        TransformOutcome outcome;
        outcome.status = status;
        return outcome;
    };

    // A negative ppq stands for an SMPTE time format, so it is told apart before anything divides
    // by ppq.
    if (ppq < 0)
        return refused (Status::SmpteTimeFormat);
    if (ppq == 0 || validate (family).failed())
        return refused (Status::InvalidPattern);

    // The pattern comes as a separate argument and need not be in the family's own list.
    // Validating a copy that holds it alone proves that its roles exist and its step count fits,
    // which the indexing below relies on.
    auto single = family;
    single.patterns = { pattern };
    if (validate (single).failed())
        return refused (Status::InvalidPattern);

    if (! ReworkTransforms::Detail::sourceIsFourFour (source) || pattern.meterNumerator != 4 || pattern.meterDenominator != 4
        || pattern.stepsPerBar != 16)
        return refused (Status::UnsupportedMeter);

    const auto lanes = laneMapOf (source, DrumTrackClassifier::detectLanes (source, ppq));
    if (lanes.empty())
        return refused (Status::NotDrums);

    const int bars = sourceBars (source, ppq);
    // Written notes last 80/384 of a quarter: 80 ticks at ppq 384, 20 at ppq 96, and at least 1 at
    // very low resolutions.
    Run run { single, options, ppq, std::max (1, roundAway (ppq * 80.0 / 384.0)), {}, {} };
    const auto laneOf = [&lanes] (int note)
    {
        const auto found = lanes.find (note);
        return found == lanes.end() ? SourceLane::Other : found->second;
    };
    // The pattern repeats over the source: with two pattern bars, source bar 3 plays pattern bar
    // 1, steps 16-31.
    const auto stepHits = [&pattern] (int bar, int sixteenth) -> const std::vector<RhythmHit>&
    { return pattern.steps[(size_t) ((bar % pattern.bars) * 16 + sixteenth)].hits; };

    // Roles are checked up front so no half-written result is ever returned.
    for (const auto& step : pattern.steps)
        for (const auto& hit : step.hits)
            if (run.roleOf (hit) == nullptr)
                return refused (Status::InvalidPattern);

    auto& stats = run.outcome.stats;
    const auto grid = analyzeSource (source, ppq, bars, lanes);

    if (options.keepSource)
    {
        // Pairing changes the sequence, so it is done on a copy. The noteOffObject pointers used
        // below point into that copy, which must live until the loop ends.
        auto copy = source;
        copy.updateMatchedPairs();

        // Both facts concern the whole source, so they are gathered before the first note is
        // judged.
        bool drumChannelUsed = false, hasHats = false;
        for (const auto* holder : copy)
        {
            const auto& m = holder->message;
            if (! isNoteOn (m))
                continue;
            drumChannelUsed = drumChannelUsed || m.getChannel() == drumChannel;
            const auto note = m.getNoteNumber();
            // 42, 44 and 46 are the General MIDI hi-hats; they count whatever lane they were
            // given.
            hasHats = hasHats || note == 42 || note == 44 || note == 46 || laneOf (note) == SourceLane::Timekeeper;
        }

        const double end = bars * 4.0 * ppq;
        std::set<std::pair<int, int>> keptKeys, occupied;
        for (const auto* holder : copy)
        {
            const auto& m = holder->message;
            if (! isNoteOn (m))
                continue;
            const auto time = m.getTimeStamp();
            const auto note = m.getNoteNumber();
            const auto lane = laneOf (note);
            // When any note is on channel 10, kicks and backbeats on other channels are spared;
            // otherwise the lane alone decides.
            const bool replacedLane = (lane == SourceLane::Kick || lane == SourceLane::Backbeat)
                                      && (! drumChannelUsed || m.getChannel() == drumChannel);
            // The insert stands last so that only a note that is really kept claims its key. The
            // key leaves out the channel because all kept notes go to channel 10, where the same
            // pitch at the same tick would sound twice.
            if (time < 0.0 || time >= end || replacedLane || ! keptKeys.insert ({ tickKeyOf (time), note }).second)
            {
                ++stats.removed;
                continue;
            }
            const auto length = holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() - time : 0.0;
            run.writeNote (drumChannel, note, m.getVelocity(), time, length > 0.0 ? length : run.noteLength, Kind::Kept, "source");
            occupied.insert ({ stepOf (time, ppq), note });
            ++stats.kept;
        }

        for (int b = 0; b < bars; ++b)
            for (int s = 0; s < 16; ++s)
                for (const auto& hit : stepHits (b, s))
                {
                    const auto& role = *run.roleOf (hit);
                    // Source hats replace the pattern's timekeeper, and a kept note of the same
                    // pitch nearest to this sixteenth blocks the hit. A skipped hit also drops its
                    // companions.
                    if ((role.lane == SourceLane::Timekeeper && hasHats) || occupied.count ({ b * 16 + s, role.note }) > 0)
                        continue;
                    const auto time = run.timeOf (b, s);
                    const auto velocity = run.velocityOf (role, hit, *grid.cell (b, s));
                    run.writeNote (drumChannel, role.note, velocity, time, run.noteLength, Kind::Added, role.id);
                    addCompanions (run, hit, time, velocity);
                    ++stats.added;
                }
    }
    else
    {
        for (int b = 0; b < bars; ++b)
            for (int s = 0; s < 16; ++s)
            {
                const auto& cell = *grid.cell (b, s);
                const auto& hits = stepHits (b, s);
                const auto time = run.timeOf (b, s);
                bool matched = false, fresh = false;
                for (const auto& hit : hits)
                {
                    const auto& role = *run.roleOf (hit);
                    const auto e = role.lane == SourceLane::Ignored ? 0 : cell.velocity (role.lane);
                    const auto velocity = run.velocityOf (role, hit, cell);
                    run.writeNote (drumChannel, role.note, velocity, time, run.noteLength, e > 0 ? Kind::Kept : Kind::Added, role.id);
                    addCompanions (run, hit, time, velocity);
                    // Timekeeper hits are written but not counted, and the silent test below
                    // leaves that lane out to match.
                    if (role.lane != SourceLane::Timekeeper)
                        (e > 0 ? matched : fresh) = true;
                }
                if (hits.empty() && options.keepGhosts && cell.maximumVelocity() > 0)
                {
                    // Half the loudest lane, held to 25-55: 100 gives 50, 40 gives 25 and 127
                    // gives 55.
                    const auto velocity = std::clamp (roundAway (cell.maximumVelocity() * 0.5), 25, 55);
                    run.writeNote (drumChannel, 37, velocity, time, run.noteLength, Kind::Ghost, "ghost");
                    fresh = true;
                }
                const bool silent = cell.velocity (SourceLane::Kick) == 0 && cell.velocity (SourceLane::Backbeat) == 0
                                    && cell.velocity (SourceLane::Ornament) == 0 && cell.velocity (SourceLane::Other) == 0;
                // Counts are per sixteenth, not per note, and one step can be both added and
                // removed: a source backbeat under a pattern step with just a kick adds 1 and
                // removes 1.
                stats.kept += matched ? 1 : 0;
                stats.added += fresh ? 1 : 0;
                stats.removed += ! matched && ! silent ? 1 : 0;
            }
    }

    run.outcome.events = ReworkTransforms::Detail::inTimeOrder (std::move (run.written));
    run.outcome.status = Status::Ok;
    // The outcome is a member of run, so without the explicit move the return would copy it.
    return std::move (run.outcome);
}
