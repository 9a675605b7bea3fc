#pragma once

#include "core/theory/KeyShiftProcessor.h"
#include "core/chords/ChordFitData.h"
#include "core/stack/MidiStackCell.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

// Turns stack cells into playable sequences at the stack's resolution of 480
// ticks per quarter note and merges cells into one multi-track MIDI file.
// Static functions without state: any thread (the Doruvu processor, the
// snapshot builder, panel pools, the Receivers and the tool program).
// `timeFormat` out-parameters are set to 480 before a file is read and report
// the file's own time format (negative for SMPTE, which is never read).
struct MidiStackBuilder
{
    static constexpr int stackTicksPerQuarter = 480;
    static constexpr double barTicks = 1920.0; // a 4/4 bar at 480

    struct ChordFitParams
    {
        bool enabled = false;
        int32_t anchorRow = -1; // the row whose chords are the reference
        std::shared_ptr<const MidiAlgorithms::ChordFitData> chords;
    };

    struct CellWithRow
    {
        int32_t row = -1; // 0..3, or -1 for a cell without a row
        MidiStack::Cell cell;
        KeyShiftProcessor::KeyShiftParams keyShift;
        ChordFitParams chordFit;
        double startOffsetTicks = 0.0; // a positive offset rotates the cell within the merged length
        bool startOffsetFlag = false;
    };

    static juce::MidiMessageSequence mergeAllTracksFromMidiFile (const juce::MidiFile& file, short& timeFormat, bool forAudition, const juce::String& name);
    // The same for a file read only to be merged: when one track holds every event the
    // merge keeps, in time order, those events move into the result instead of being
    // copied, and the file keeps only what the merge drops.
    static juce::MidiMessageSequence takeAllTracksFromMidiFile (juce::MidiFile& file, short& timeFormat, bool forAudition, const juce::String& name);
    static bool parseCellFile (const MidiStack::Cell& cell, juce::MidiFile& midiFile);
    static juce::MidiMessageSequence readAndMergeAllTracks (const juce::File& file, short& timeFormat);
    static juce::MidiMessageSequence readAndMergeAllTracksForAudition (const juce::File& file, short& timeFormat);

    static void rescaleTimestamps (juce::MidiMessageSequence& sequence, double factor);
    static void rechannelize (juce::MidiMessageSequence& sequence, int channel);
    static void applyCellLoopRegion (juce::MidiMessageSequence& sequence, const MidiStack::Cell& cell, int ticksPerQuarter);
    static void applyOctaveShift (juce::MidiMessageSequence& sequence, int octaves);
    static void loopToLength (juce::MidiMessageSequence& sequence, double targetTicks, double loopTicks);

    static juce::MidiMessageSequence processCell (const MidiStack::Cell& cell);
    static juce::MidiMessageSequence processCell (const MidiStack::Cell& cell, const juce::MidiFile& midiFile);
    static juce::MidiMessageSequence readCellPreservingChannels (const MidiStack::Cell& cell, short& timeFormat);
    static juce::MidiMessageSequence readCellPreservingProgramsForAudition (const MidiStack::Cell& cell, short& timeFormat);
    static juce::MidiMessageSequence readCellPreservingProgramsForAudition (const MidiStack::Cell& cell, short& timeFormat, const juce::MidiFile& midiFile);
    // The same, taking the events out of the file as takeAllTracksFromMidiFile does.
    static juce::MidiMessageSequence takeCellPreservingProgramsForAudition (const MidiStack::Cell& cell, short& timeFormat, juce::MidiFile& midiFile);

    // The channel of the first channel message; 1 when there is none.
    static int firstChannelOf (const juce::MidiMessageSequence& sequence);
    // Ticks rounded up to whole 1920-tick bars, at least one bar.
    static double wholeBarsAtLeastOne (double ticks);

    // The cached snapped length when there is one, else the processed length in
    // whole 1920-tick bars (at least one); 0 for a cell that plays nothing.
    static double cellLengthTicks (const MidiStack::Cell& cell, const juce::MidiMessageSequence& processed);
    static double calculateMergedLengthTicks (const std::vector<const MidiStack::Cell*>& cells);
    static juce::MidiFile buildMergedSequence (const std::vector<const MidiStack::Cell*>& cells, double minLengthTicks);
    static juce::MidiFile buildMergedSequence (const std::vector<CellWithRow>& cellsWithRows, double minLengthTicks);
};
