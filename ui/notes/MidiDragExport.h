#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NoteEventsMidiFile.h"
#include "master/audition/AutoInstrument.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

// The MIDI files handed to the host when the user drags a pattern out of the
// window: renders through the transform chain, files of note events and cuts to
// a loop region. Stateless apart from a per-thread random generator for names.
// Any thread: the message thread for drag starts, workers for folder drags.
//
// Two folders hold drag files: the drag cache (one fresh folder per render,
// purged of files older than an hour by each render into it) and "quillo_drag"
// in the temporary folder (one fresh folder per written file).
struct MidiDragExport
{
    struct DragRenderSpec
    {
        DragRenderSpec();
        DragRenderSpec (const DragRenderSpec&);
        DragRenderSpec& operator= (const DragRenderSpec&);
        DragRenderSpec (DragRenderSpec&&);
        DragRenderSpec& operator= (DragRenderSpec&&);
        ~DragRenderSpec();

        juce::String sourcePath;
        juce::int64 dbId = -1; // carried for callers; the render does not read it
        TransformChain chain;
        bool needsRender = false;
        double tempoBpm = 120.0;
        int timeSigNumerator = 4;
        int timeSigDenominator = 4;
        juce::String displayName;
        std::optional<AutoInstrument::Inputs> autoInstrument;
    };

    // An output folder with an empty path selects the drag cache. Returns the
    // file to drag: the source itself without render, the render, its channel-10
    // copy, or an empty File when nothing could be read or written.
    static juce::File renderDragFile (DragRenderSpec spec, const juce::File& outputFolder);

    // Empty for no events or a resolution below 1.
    static juce::File writeEventsAsMidiFile (const std::vector<MidiAlgorithms::NoteEvent>& events, int ticksPerQuarter,
                                             double tempoBpm, const juce::String& name);
    // Also empty when the window's start is not below its end.
    static juce::File writeEventsAsMidiFile (const std::vector<MidiAlgorithms::NoteEvent>& events, int ticksPerQuarter,
                                             double tempoBpm, const NoteEventsMidiFile::Window& window,
                                             const juce::String& name);

    // The part of source between two fractions of its axis, as a new type-1 file;
    // axisBeats absent or not positive means the file's own length; an empty name
    // gives the source's stem + "_loop"; an empty output folder a fresh folder in
    // "quillo_drag". Empty on any failure.
    static juce::File filterMidiByLoopRegion (const juce::File& source, float start, float end,
                                              std::optional<double> axisBeats, juce::String name,
                                              const juce::File& outputFolder);

    // "quillo_drag" in the system's temporary folder.
    static juce::File temporaryDragFolder();
    // The same, created 0700 when missing, or an empty File when the path is a link or
    // not this user's folder (the temporary folder is shared by every user).
    static juce::File privateTemporaryDragFolder();
    static juce::File dragCacheFolder();

    // Deletes the ".mid" files of the drag cache, directly in it or in its render
    // folders, modified more than one hour before now, and the folders this
    // empties; returns how many files went.
    static int purgeDragCache (const juce::File& cache, juce::int64 nowMs);
    // The same for the ".mid" files directly in the cache only.
    static int purgeDragCacheFiles (const juce::File& cache, juce::int64 nowMs);
};
