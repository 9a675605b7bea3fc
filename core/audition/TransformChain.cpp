#include "core/audition/TransformChain.h"

#include "core/audition/PlainTranspose.h"
#include "core/chords/ChordFitProcessor.h"
#include "core/drummaps/DrumMapProcessor.h"

int sourceRootAfterTranspose (int sourceRoot, int semitones)
{
    const int root = (semitones % 12 + sourceRoot % 12) % 12;
    return root < 0 ? root + 12 : root;
}

void applyChain (juce::MidiMessageSequence& sequence, const TransformChain& chain, int ppq)
{
    if (chain.semitones != 0)
    {
        const bool drumsOnly = chain.drumsOnlyOverride.has_value() ? *chain.drumsOnlyOverride : PlainTranspose::isDrumsOnly (sequence);
        PlainTranspose::apply (sequence, chain.semitones, drumsOnly);
    }

    if (chain.keyShift.enabled)
    {
        auto keyShift = chain.keyShift;
        if (keyShift.algorithm == 0)
            keyShift.sourceRoot = sourceRootAfterTranspose (keyShift.sourceRoot, chain.semitones);
        KeyShiftProcessor::applySequence (sequence, keyShift);
    }

    const auto& chordFit = chain.chordFit;
    if (chordFit.enabled && chordFit.data != nullptr && ! chordFit.data->chords.empty())
    {
        auto fitted = MidiAlgorithms::ChordFitProcessor::applyChordFit (sequence, *chordFit.data, chordFit.mode, ppq,
                                                                        chordFit.skipDrums, chordFit.loopReference);
        sequence.clear();
        sequence.swapWith (fitted);
    }

    if (chain.groove.enabled)
        GrooveProcessor::applySequence (sequence, chain.groove, ppq);

    if (chain.drumMapEnabled && ! chain.drumMap.empty())
    {
        const int octaveShift = chain.drumMapOctaveEquiv ? DrumMapProcessor::detectOctaveShift (sequence) : 0;
        DrumMapProcessor::applyDrumMapping (sequence, chain.drumMap, octaveShift, chain.drumMapOctaveEquiv);
    }
}
