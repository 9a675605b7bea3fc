#pragma once

#include "core/midi/NotePattern.h"
#include "core/rhythm/ReworkTransforms.h"
#include "core/rhythm/RhythmStyleFamily.h"
#include "core/rhythm/SkeletonTransform.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

// Turns a source MIDI file and one style or rework request into a written MIDI
// file and a result record. Reentrant: any thread, several at once, each
// apply() with its own output file; it touches nothing shared but the log.
namespace RhythmTransformRun
{
using Status = SkeletonTransform::TransformOutcome::Status;

// A source file read and merged once; read-only afterwards, shareable.
struct PreparedSource
{
    juce::MidiMessageSequence sequence; // every track merged, note pairs matched
    int ppq = 0;                        // negative for SMPTE timing
    std::optional<juce::MidiMessage> firstTempo;
    std::optional<juce::MidiMessage> firstTimeSignature;
    bool ok = false;
    juce::String error;
};

// The pointed-to objects belong to the caller and must outlive apply().
struct Request
{
    const RhythmStyleFamily* family = nullptr;
    const RhythmPattern* pattern = nullptr;            // set: a style request
    const ReworkTransforms::ReworkSpec* rework = nullptr; // used when pattern is null
    SkeletonTransform::Options options;
    int amount = 0;
    bool companionsOnly = false;
    int outputChannel = 10; // limited to 1-16
};

struct RunResult
{
    juce::File outputFile; // empty unless written
    juce::String variantLabel;
    juce::String name;
    juce::String error;
    Status status = Status::Ok;
    SkeletonTransform::DiffStats stats;
    std::vector<SkeletonTransform::HitOrigin> origins;
    juce::MidiMessageSequence events; // as written, after the channel rules
    bool written = false;
};

PreparedSource prepare (const juce::File& file);

// What apply does with a file already at output.
enum class Existing
{
    replace,     // in one step; the old file stays when writing fails
    neverReplace // a taken name fails with "Cannot create output file"
};

RunResult apply (const PreparedSource& source, const Request& request, const juce::File& output,
                 Existing existing = Existing::replace);

juce::String variantLabelFor (const Request& request);
const char* statusName (Status status);

// Per preview note: -1 no origin, 0 kept, 1 added, 2 ghost, 3 companion.
std::vector<int> noteClassesFor (const std::vector<SkeletonTransform::HitOrigin>& origins, const NotePattern& pattern,
                                 int ppq);

// The channel (1-16) with most sounding note-ons, the lowest on a tie; 10 without any.
int dominantChannel (const juce::MidiMessageSequence& sequence);
bool typeMentionsDrums (const juce::String& typeText);
int autoOutputChannel (const juce::MidiMessageSequence& sequence, const juce::String& typeText, bool preferOwnChannel);
} // namespace RhythmTransformRun
