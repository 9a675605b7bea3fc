#pragma once

#include "core/theory/KeyShiftProcessor.h"
#include "core/chords/ChordFitSettings.h"
#include "core/grooves/GrooveProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Every note transform switched on for a file, as one plain value that the
// editor fills from the tool settings and hands on by copy. Copies share only
// the read-only chord-fit reference data, so they may travel to any thread.
// A default chain changes nothing.
struct TransformChain
{
    int32_t semitones = 0;
    // Replaces the chain's own all-drums test; set by callers that apply the
    // chain one track at a time, from a test over the whole file.
    std::optional<bool> drumsOnlyOverride;
    bool drumMapEnabled = false;
    std::map<int, std::vector<int>> drumMap; // source note -> target notes
    bool drumMapOctaveEquiv = true;
    KeyShiftProcessor::KeyShiftParams keyShift;
    MidiAlgorithms::ChordFitSettings chordFit;
    GrooveProcessor::GrooveParams groove;
};

// Transpose, key shift, chord fit, groove, drum map, always in that order, in
// place; ppq is the resolution of the time stamps. The sequence is left as the
// last step left it: callers sort it and match its note pairs. Message thread
// and workers, never the audio thread.
void applyChain (juce::MidiMessageSequence& sequence, const TransformChain& chain, int ppq);

// Whether a drag, a send or an export must render through the chain: only the
// switches that can move, drop or add notes count.
bool chainChangesNotes (const TransformChain& chain);

// The key-shift source root (0..11) of material the plain transpose already
// moved by semitones.
int sourceRootAfterTranspose (int sourceRoot, int semitones);
