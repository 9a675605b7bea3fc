#pragma once

#include "core/drums/DrumTrackClassifier.h"
#include "core/rhythm/SkeletonTransform.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Reworks rewrite a drum part by a fixed rule and return the same outcome as a
// style transform, the source's other events included. Free functions without
// hidden state: any thread, several at once. A rework that cannot or need not
// act returns the source unchanged with a status naming why.
namespace ReworkTransforms
{
using TransformOutcome = SkeletonTransform::TransformOutcome;

struct ReworkInput
{
    const juce::MidiMessageSequence& sequence; // all tracks merged, ticks
    int ppq = 480;                              // below 1: SMPTE timing
    int bars = 0;                               // 0 or less: computed from the sequence
    const DrumTrackClassifier::LaneInfo& lanes;
};

struct ParameterSpec
{
    juce::String key;
    juce::String label;
    int min = 0;
    int max = 100;
    int defaultValue = 50;
};

struct ReworkSpec
{
    juce::String id;
    juce::String name; // also names the output track
    juce::String description;
    std::optional<ParameterSpec> parameter;
    std::function<TransformOutcome (const ReworkInput&, int amount)> apply;
};

// The one list of reworks, in display order; built on first use.
const std::vector<ReworkSpec>& allReworks();

TransformOutcome halfTime (const ReworkInput& input, int amount);
TransformOutcome doubleTime (const ReworkInput& input, int amount);
TransformOutcome simplify (const ReworkInput& input, int density);
TransformOutcome moreHits (const ReworkInput& input, int density);
TransformOutcome syncopate (const ReworkInput& input, int amount);
TransformOutcome polymeter (const ReworkInput& input, int cycle);

namespace Detail
{
enum class Lane : int
{
    Kick = 0,
    Backbeat = 1,
    Timekeeper = 2,
    Ornament = 3,
    Other = 4,
};

struct NoteEvent
{
    juce::MidiMessage on;                  // channel, note and velocity of the hit
    std::optional<juce::MidiMessage> off;  // none when the source note had no note-off
    double start = 0.0;
    double length = 0.0;                   // 0 without a note-off
    Lane lane = Lane::Other;
    SkeletonTransform::HitOrigin::Kind kind = SkeletonTransform::HitOrigin::Kind::Kept;
    bool fromSource = true;
    bool moved = false;
};

struct PreparedInput
{
    const ReworkInput& input;
    std::vector<NoteEvent> notes;              // in note order
    std::vector<juce::MidiMessage> otherEvents; // everything that is not part of a note
    std::map<int, Lane> laneOf;
    int bars = 1;
    int sourceNoteCount = 0;
    TransformOutcome::Status status = TransformOutcome::Status::Ok;
};

bool sourceIsFourFour (const juce::MidiMessageSequence& sequence);
int clampAmount (int amount);
PreparedInput prepare (const ReworkInput& input);
bool canApply (const PreparedInput& prepared);
TransformOutcome unchanged (const PreparedInput& prepared);
// unchanged() with the rework's own reason.
TransformOutcome unchanged (const PreparedInput& prepared, TransformOutcome::Status reason);
const char* laneName (Lane lane);
TransformOutcome finish (const PreparedInput& prepared, std::vector<NoteEvent> notes);
NoteEvent synthetic (const PreparedInput& prepared, Lane lane, double position, SkeletonTransform::HitOrigin::Kind kind);
void moveTo (NoteEvent& note, double position);
int roundedStep (double ticks, int ppq);
uint64_t sourceHash (const PreparedInput& prepared);
// The sort order of notes: start, then note, velocity, channel, length, lane.
bool comesBefore (const NoteEvent& a, const NoteEvent& b);
// The events stably sorted by time, added in that order (each lands at the
// end, where adding out of order searches back) and their note pairs matched.
juce::MidiMessageSequence inTimeOrder (std::vector<juce::MidiMessage> events);
// n x amount / 100, halves away from zero.
int shareOf (int count, int amount);
} // namespace Detail
} // namespace ReworkTransforms
