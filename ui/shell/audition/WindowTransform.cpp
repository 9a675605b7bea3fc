/*
 * Builds transform chains from the tool settings and answers whether those settings alter a file's
 * notes. toolChain() or drumMapOnly() makes the base chain, withOctave() adds the file's shift to
 * a copy, and buildOverlayTransformedPattern() reads a file through the finished chain.
 */
#include "ui/shell/audition/WindowTransform.h"

#include "ui/browse/FileTableModel.h"
#include "ui/inspector/ChainedFilePattern.h"
#include "ui/session/ToolSettingsPort.h"

namespace quillo::ui
{
namespace WindowTransform
{
TransformChain toolChain (const ToolSettingsPort& tools)
{
    TransformChain chain;
    const auto drumMap = tools.makeDrumMapParams();
    chain.drumMapEnabled = drumMap.enabled;
    chain.drumMap = drumMap.noteMap;
    chain.drumMapOctaveEquiv = drumMap.octaveEquivalence;
    chain.keyShift = tools.makeKeyShiftParams();
    chain.groove = tools.makeGrooveParams();
    chain.chordFit = tools.makeChordFitSettings();
    return chain;
}

TransformChain drumMapOnly (const ToolSettingsPort& tools)
{
    TransformChain chain;
    chain.drumMap = tools.makeDrumMapParams().noteMap;
    chain.drumMapEnabled = true;
    chain.drumMapOctaveEquiv = true;
    return chain;
}

// Overwrites semitones rather than adding to them, so applying it twice does not shift twice. Only
// extraOctaves is clamped: 6 extra octaves, a stored octave of -1 and 3 stored semitones give 12 *
// (4 - 1) + 3 = 39. Without a model the stored shift counts as 0.
TransformChain withOctave (TransformChain chain, const FileTableModel* model, std::int64_t fileId, int extraOctaves)
{
    const int octaves = model != nullptr ? model->rows().octaveOffsetFor (fileId) : 0;
    const int semitones = model != nullptr ? model->rows().semitoneOffsetFor (fileId) : 0;
    chain.semitones = 12 * (juce::jlimit (-4, 4, extraOctaves) + octaves) + semitones;
    return chain;
}

bool chainRemapsPitch (const ToolSettingsPort& tools)
{
    return tools.getDrumMapConfig().enabled || tools.getChordFitConfig().enabled
        || tools.getKeyShiftConfig().enabled;
}

bool detailOverlayNeedsChainRender (const ToolSettingsPort& tools, int octaveOffset, int semitoneOffset)
{
    return chainRemapsPitch (tools) || tools.getGrooveConfig().enabled || octaveOffset != 0 || semitoneOffset != 0;
}

NotePattern buildOverlayTransformedPattern (const juce::String& path, const TransformChain& chain)
{
    return ChainedFilePattern::read (path, chain, true).pattern.value_or (NotePattern {});
}
} // namespace WindowTransform

} // namespace quillo::ui
