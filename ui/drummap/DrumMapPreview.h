#pragma once

#include "core/drummaps/DrumMapProcessor.h"
#include "core/midi/NotePattern.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <map>
#include <optional>
#include <set>

// The drum map's preview computed from the inspected file: the source read once,
// its mapped version, and where each mapping key plays. Functions on values;
// any thread (readSource and writePreviewFile touch the disk).
namespace quillo::ui::DrumMapPreview
{
struct Source
{
    juce::MidiMessageSequence sequence; // all tracks merged, programs kept, in file ticks
    short ppq = 0;
    double beatsPerBar = 4.0;
};
Source readSource (const juce::String& path);

// The pattern of a sequence with the file's beats per bar; empty without events.
std::optional<NotePattern> patternOf (const juce::MidiMessageSequence& sequence, short ppq, double beatsPerBar);

struct Mapped
{
    juce::MidiMessageSequence sequence;
    DrumMapProcessor::PlaybackMap map;
    int octaveShift = 0;
};
// Always resolves with octave equivalence, whatever the processor's stage holds.
Mapped applyRows (const juce::MidiMessageSequence& source, const std::vector<DrumMapProcessor::DrumMapRow>& rows);

struct Steps
{
    std::set<int> usedKeys;
    std::map<int, std::array<juce::uint8, 32>> steps;
};
// The key of each note-on (the mapping key, else the note less the shift), and
// per key the loudest velocity in each of 32 steps of the axis (later notes in step 31).
Steps analyse (const juce::MidiMessageSequence& source, short ppq, const DrumMapProcessor::PlaybackMap& map,
               int octaveShift, double axisBeats);

// The step 0-31 under a playhead, or -1.
int playStep (bool playing, float position, double axisBeats);

// "drummap_preview_<id>.mid", or "drummap_preview.mid" without a library id.
juce::String previewFileName (bool hasRecord, juce::int64 libraryId);

// Writes the sequence as a one-track format 1 file; false (and no file) on failure.
bool writePreviewFile (const juce::File& file, const juce::MidiMessageSequence& sequence, short ppq);
} // namespace quillo::ui::DrumMapPreview
