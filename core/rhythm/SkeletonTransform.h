#pragma once

#include "core/drums/DrumTrackClassifier.h"
#include "core/rhythm/RhythmStyleFamily.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

// Re-plays a 4/4 drum sequence in a style pattern on a sixteenth grid, taking
// each hit's dynamics from the source's lane in the same sixteenth. Also owns
// the outcome types every rhythm transform returns. Pure functions of their
// arguments: any thread, several at once. Bad input is a status, never a throw.
class SkeletonTransform
{
public:
    struct Options
    {
        bool keepGhosts = true;       // replace mode: quiet notes where the pattern rests
        bool protectAccents = false;  // never quieter than the pattern's velocity
        bool renderCompanions = false;
        bool keepSource = false;      // keep-source mode instead of replace mode
    };

    // Highest source velocity per lane in one sixteenth; 0 is silent.
    struct SourceCell
    {
        std::array<int, 5> lanes {}; // Kick, Backbeat, Timekeeper, Ornament, Other

        int velocity (SourceLane lane) const;
        int maximumVelocity() const;
        bool hasAny() const;
    };

    struct SourceGrid
    {
        int bars = 0;
        int stepsPerBar = 16;
        std::vector<SourceCell> cells; // bars x 16, bar after bar

        // Null outside the grid.
        const SourceCell* cell (int bar, int step) const;
    };

    struct HitOrigin
    {
        enum class Kind : int32_t
        {
            Kept = 0,
            Added = 1,
            Ghost = 2,
            Companion = 3,
        };

        Kind kind = Kind::Kept;
        juce::String label; // "source", "ghost", a role id or a companion id
        int tickKey = 0;    // start tick x 4, halves to even
        int note = 0;
        int channel = 10;   // 1-16
    };

    struct DiffStats
    {
        int kept = 0;
        int added = 0;
        int removed = 0;

        // kept / (kept + removed); none when both are 0.
        std::optional<double> keptPct() const;
    };

    struct TransformOutcome
    {
        // The names double as status texts (RhythmTransformRun::statusName).
        enum class Status : int32_t
        {
            Ok = 0,
            UnsupportedMeter,
            NotDrums,
            InvalidPattern,
            SmpteTimeFormat,
            NoFreeSteps,
            NoMovableHits,
            NoNotesLeft,
            NoKickOrSnare,
            NothingToDouble,
            NotLoopable,
            NothingToShift,
            TooEvenToWalk,
        };

        juce::MidiMessageSequence events; // time order, note pairs matched
        std::vector<HitOrigin> origins;   // one per written note, in writing order
        DiffStats stats;
        Status status = Status::Ok;
    };

    using LaneMap = std::map<int, SourceLane>;

    static TransformOutcome apply (const juce::MidiMessageSequence& source, int ppq, const RhythmStyleFamily& family,
                                   const RhythmPattern& pattern, const Options& options);

    static SourceGrid analyzeSource (const juce::MidiMessageSequence& source, int ppq, int bars, const LaneMap& lanes);

    // Whole bars the source spans, at least 1.
    static int sourceBars (const juce::MidiMessageSequence& source, int ppq);

    // At least one note-on, and every note-on on channel 10.
    static bool allNotesOnDrumChannel (const juce::MidiMessageSequence& source);

    // The note's start tick x 4, rounded half to even.
    static int tickKeyOf (double startTick);

    // Every note-on's note number with its lane: 35-36 Kick and 37-40 Backbeat
    // first, then the classifier's confident lanes, the rest Other (never
    // Ignored). The one lane model of every rhythm transform.
    static LaneMap laneMapOf (const juce::MidiMessageSequence& source, const DrumTrackClassifier::LaneInfo& classified);

private:
    struct Run;
    static void addClassifierLane (LaneMap& lanes, const std::vector<int>& notes, float confidence, SourceLane lane);
    static void addCompanions (Run& run, const RhythmHit& hit, double time, int velocity);
};
