/*
 * Runs the enabled note transforms over a sequence, each step working on what the one before left
 * behind. Later steps therefore depend on earlier ones: the key shift has to know how far the
 * transpose moved the notes. A separate test tells from the settings alone whether the chain would
 * alter notes, so its conditions must stay in line with those of the steps.
 */
#include "core/audition/TransformChain.h"

#include "core/audition/PlainTranspose.h"
#include "core/chords/ChordFitProcessor.h"
#include "core/drummaps/DrumMapProcessor.h"

int sourceRootAfterTranspose (int sourceRoot, int semitones)
{
    // Both parts are reduced first, so the sum cannot overflow. Root 2 moved by -5 gives -3, which
    // the next line turns into 9.
    const int root = (semitones % 12 + sourceRoot % 12) % 12;
    return root < 0 ? root + 12 : root;
}

void applyChain (juce::MidiMessageSequence& sequence, const TransformChain& chain, int ppq)
{
    if (chain.semitones != 0)
    {
        // Drum notes move only when the material is all drums; in mixed material they stay while
        // the rest moves.
        const bool drumsOnly = chain.drumsOnlyOverride.has_value() ? *chain.drumsOnlyOverride : PlainTranspose::isDrumsOnly (sequence);
        PlainTranspose::apply (sequence, chain.semitones, drumsOnly);
    }

    if (chain.keyShift.enabled)
    {
        // Works on a copy because the chain is const. For algorithm 0, a source root of 0 after a
        // transpose by 2 becomes 2, matching the notes as they now stand.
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
        // Detected on the sequence as the earlier steps left it, so a transpose is already
        // included.
        const int octaveShift = chain.drumMapOctaveEquiv ? DrumMapProcessor::detectOctaveShift (sequence) : 0;
        DrumMapProcessor::applyDrumMapping (sequence, chain.drumMap, octaveShift, chain.drumMapOctaveEquiv);
    }
}

bool chainChangesNotes (const TransformChain& chain)
{
    const auto& ks = chain.keyShift;
    // Compares the root before transposing; that is enough, because a nonzero semitones makes the
    // result true anyway.
    const bool keyShiftMoves =
        ks.enabled
        && ((ks.algorithm == 1 && ks.scaleMode != "keep")
            || (ks.algorithm == 0
                && ((ks.sourceRootKnown && ks.targetRoot != ks.sourceRoot) || ks.transposeScaleMode == "filter"
                    || ks.transposeScaleMode == "constrain")));
    const bool chordFitMoves = chain.chordFit.enabled && chain.chordFit.data != nullptr && ! chain.chordFit.data->chords.empty();
    return chain.semitones != 0 || keyShiftMoves || chordFitMoves || chain.groove.enabled
           || (chain.drumMapEnabled && ! chain.drumMap.empty());
}
