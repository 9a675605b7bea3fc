/*
 * Builds the transform chains that auditions and overlays play or draw through, from the
 * processor's tool settings and the file list's offsets. A chain starts in toolChain or
 * drumMapOnly, and withOctave then sets its transposition for one file. The two predicates read
 * only the switches and offsets, without building a chain.
 */
#include "ui/shell/WindowTransform.h"

#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileTableModel.h"
#include "ui/inspector/ChainedFilePattern.h"

namespace quillo::ui
{
namespace WindowTransform
{
TransformChain toolChain (const QuilloMasterProcessor& processor)
{
    TransformChain chain;
    const auto drumMap = processor.makeDrumMapParams();
    chain.drumMapEnabled = drumMap.enabled;
    chain.drumMap = drumMap.noteMap;
    chain.drumMapOctaveEquiv = drumMap.octaveEquivalence;
    chain.keyShift = processor.makeKeyShiftParams();
    chain.groove = processor.makeGrooveParams();
    chain.chordFit = processor.makeChordFitSettings();
    return chain;
}

TransformChain drumMapOnly (const QuilloMasterProcessor& processor)
{
    TransformChain chain;
    chain.drumMap = processor.makeDrumMapParams().noteMap;
    chain.drumMapEnabled = true;
    // Enabled and octave-equivalent whatever the processor's own switches say; only the note map
    // is taken from it.
    chain.drumMapOctaveEquiv = true;
    return chain;
}

TransformChain withOctave (TransformChain chain, const FileTableModel* model, std::int64_t fileId, int extraOctaves)
{
    const int octaves = model != nullptr ? model->octaveOffsetFor (fileId) : 0;
    const int semitones = model != nullptr ? model->semitoneOffsetFor (fileId) : 0;
    // Assigns rather than adds, so a second call replaces the first. An extra of 6 is limited to
    // 4; with offsets of 1 octave and -2 semitones that gives 12 * (4 + 1) - 2 = 58.
    chain.semitones = 12 * (juce::jlimit (-4, 4, extraOctaves) + octaves) + semitones;
    return chain;
}

bool chainRemapsPitch (const QuilloMasterProcessor& processor)
{
    return processor.getDrumMapConfig().enabled || processor.getChordFitConfig().enabled
        || processor.getKeyShiftConfig().enabled;
}

bool detailOverlayNeedsChainRender (const QuilloMasterProcessor& processor, int octaveOffset, int semitoneOffset)
{
    return chainRemapsPitch (processor) || processor.getGrooveConfig().enabled || octaveOffset != 0 || semitoneOffset != 0;
}

NotePattern buildOverlayTransformedPattern (const juce::String& path, const TransformChain& chain)
{
    // A read that yields no pattern gives an empty one.
    return ChainedFilePattern::read (path, chain, true).pattern.value_or (NotePattern {});
}
} // namespace WindowTransform

} // namespace quillo::ui
