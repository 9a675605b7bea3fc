#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The detailed piano roll over the window, at its least: what it was opened on and the
// pattern it shows, which the window replaces while the overlay follows its chain.
// Message thread.
class DetailPianoRollOverlay : public juce::Component
{
public:
    DetailPianoRollOverlay() = default;

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xf0101010)); }

    // The window's pattern through its chain, with the plain semitones it already holds.
    void updateChainPattern (const NotePattern& newPattern, int semitonesInPattern)
    {
        pattern = newPattern;
        chainSemitones = semitonesInPattern;
        ++chainPatternUpdates;
        repaint();
    }

    bool showsGridCell = false;
    std::optional<TransformChain> pinnedChain;
    bool showsRawPattern = false;
    juce::int64 libraryId = -1;
    juce::File file;
    NotePattern pattern;
    int chainSemitones = 0;
    int chainPatternUpdates = 0;
    bool pictureSoundDiffer = false;
    bool remapsPitch = false;
    double shownTempo = 0.0;
    bool pending = false;
    float blinkPhase = 0.0f;
};
