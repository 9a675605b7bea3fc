#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/model/MidiPattern.h"
#include "core/model/RandomGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// "chordmelodyshuffle": reorders every note track of a file by its kind: drum
// bars, blocks of bars under one chord, or melodic phrases, more boldly from one
// variant to the next. A bar is always four quarter notes from tick 0. No state:
// any number of worker threads may call process() at once.
class ChordMelodyShuffleAlgorithm : public BaseAlgorithm
{
public:
    // A slot of a track and the notes that start in it, ordered by start.
    struct Segment
    {
        int32_t startTick = 0;
        int32_t endTick = 0; // rebuilt notes are cut here
        std::vector<MidiAlgorithms::NoteEvent> notes;
    };

    using Notes = std::vector<MidiAlgorithms::NoteEvent>;
    using Segments = std::vector<Segment>;
    using Order = std::vector<int>;

    juce::String getName() const override { return "chordmelodyshuffle"; }
    juce::String getDisplayName() const override { return "Shuffle Chords, Melodies or Drums"; }
    juce::String getFileTag() const override { return "ChordMelodyShuffle"; }
    juce::String getInfoText() const override
    {
        return "Intelligently detects and shuffles chord progressions, melodic phrases, or drum patterns";
    }
    int getExpectedVariantCount() const override { return 3; }
    bool requiresParameters() const override { return false; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

    Result processVariant (const juce::File& source, const juce::File& outputFolder, const juce::String& label,
                           MidiAlgorithms::RandomGenerator& random, int intensity, const std::vector<Order>& earlierOrders,
                           Order& order) const;

    // A resolution below 1 judges nothing a drum track and cuts nothing.
    bool isDrumTrack (const Notes& notes, int resolution) const;
    Segments detectDrumSegments (const Notes& notes, int resolution) const;
    Segments detectPhraseSegments (const Notes& notes, int resolution) const;

    bool shuffleChordPathByBarBlocks (const MidiAlgorithms::MidiPattern& pattern, int resolution, const juce::MidiMessageSequence& sourceTrack,
                                      MidiAlgorithms::RandomGenerator& random, int intensity, const std::vector<Order>& earlierOrders,
                                      Order& order, Notes& newNotes) const;

    bool shuffleSegments (Segments& segments, MidiAlgorithms::RandomGenerator& random) const;
    Order getSegmentOrder (const Segments& segments) const;
    Notes rebuildWithOriginalPositions (const Segments& shuffled, const Segments& unshuffled) const;
    Notes rebuildByShiftNoScale (const Segments& shuffled, const Segments& unshuffled) const;
};
