// A library file leaving the window changed: render spec, loop cut and the finished copy.
#include "ui/shell/files/ChangedCopies.h"

#include "core/analysis/KeyRootParser.h"
#include "core/audition/AuditionEngine.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/midi/NotePatternExtractor.h"
#include "library/records/BrowseRow.h"
#include "ui/fileops/ChangedCopyName.h"
#include "ui/browse/FileTableModel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowModel.h"
#include "ui/shell/audition/WindowTransform.h"

namespace quillo::ui
{
namespace
{
// The absolute-path test comes before the juce::File is built, because JUCE expects a full path
// there. An empty or relative path answers false.
bool isPlainFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

ChangedCopies::ChangedCopies (const WindowContext& context)
    : library (context.library), audition (context.audition), tools (context.tools), output (context.output), model (context.model)
{
}

// With a chain given, that chain is taken as it is, and octave and semitone are ignored. Without
// one, the chain comes from the tool settings, and the transposition and source root are worked
// out for this file alone.
MidiDragExport::DragRenderSpec ChangedCopies::resolveDragRenderSpec (juce::int64 libraryId, const juce::String& path, int octave,
                                                                          int semitone, const std::optional<TransformChain>& chain) const
{
    MidiDragExport::DragRenderSpec spec;
    spec.sourcePath = path;
    spec.dbId = libraryId;

    // An id of 0 or less skips the lookup. A record counts as found only when it carries the
    // requested id; otherwise the defaults further down apply.
    const auto record = libraryId > 0 ? library.getLibraryFileById (libraryId) : LibraryBrowse::FileRecord {};
    const bool found = libraryId > 0 && record.id == libraryId;

    if (chain)
    {
        spec.chain = *chain;
    }
    else
    {
        spec.chain = WindowTransform::toolChain (tools);
        // The file's first row in the active tab's list, when loaded.
        const auto* shown = model.browseSource().shownList();
        const auto* row = shown != nullptr ? shown->rows().firstLoadedRowFor (libraryId) : nullptr;
        // Offsets in the loaded row win over those in the library record. Each octave part is
        // limited on its own, so the sum may pass 4. With octave 1, a row at -2 octaves and 3
        // semitones, and semitone 2, the result is (1 - 2) * 12 + 3 + 2 = -7.
        const int clampedOctave = juce::jlimit (-4, 4, octave);
        if (row != nullptr)
            spec.chain.semitones = (clampedOctave + juce::jlimit (-4, 4, row->octaveOffset)) * 12 + juce::jlimit (-11, 11, row->semitoneOffset);
        else if (found)
            spec.chain.semitones = (clampedOctave + juce::jlimit (-4, 4, record.octaveOffset)) * 12 + juce::jlimit (-11, 11, record.semitoneOffset);
        else
            spec.chain.semitones = clampedOctave * 12;
        spec.chain.semitones += semitone;

        // The selected file keeps the root the Key Shift panel read from it.
        auto& ks = spec.chain.keyShift;
        const auto selectedId = model.selection().fileId();
        const bool selected = selectedId > 0 && selectedId == libraryId && found;
        // The tool chain holds a single source root, so with algorithm 0 every file other than the
        // selected one has its root replaced by the one parsed from its own key.
        if (ks.enabled && ks.algorithm == 0 && ! selected)
        {
            const auto root = found ? KeyRootParser::parseKeyRoot (record.key) : std::nullopt;
            if (root)
                ks.sourceRoot = *root;
            else
                ks.sourceRootKnown = false; // an unknown key must not move this file
        }
    }

    // Asked only now, since the semitones and the source root above are part of what decides it.
    spec.needsRender = chainChangesNotes (spec.chain);

    if (output.getAuditionDrumsOnChannel10())
    {
        AutoInstrument::Inputs inputs;
        inputs.drumsOnChannel10 = true;
        inputs.gmInstrument = -1;
        inputs.classification = record.midiClassification;
        inputs.fileName = juce::File::isAbsolutePath (path) ? juce::File (path).getFileNameWithoutExtension() : juce::String();
        inputs.inDrumFolder = audition.isInDrumFolder (path);
        inputs.collection = audition.getBrowsedCollectionId();
        spec.autoInstrument = inputs;
    }

    // A missing record or a tempo of 0 gives 120 BPM.
    spec.tempoBpm = found && record.tempo > 0 ? (double) record.tempo : 120.0;

    // The library's time signature text comes first, and the file is opened only when that text
    // gives none. If neither source is available, the spec keeps its own default metre.
    if (const auto sig = found ? timeSignatureOfText (record.timeSignature) : std::nullopt)
        std::tie (spec.timeSigNumerator, spec.timeSigDenominator) = *sig;
    else if (isPlainFile (path))
        std::tie (spec.timeSigNumerator, spec.timeSigDenominator) = midiFileTimeSignature (juce::File (path));

    const auto base = juce::File::isAbsolutePath (path) ? juce::File (path).getFileNameWithoutExtension() : juce::String();
    // The name is built from the finished chain, so it must follow every change to it.
    spec.displayName = quillo::ui::buildDragDisplayName (base, spec.chain, tools.getKeyShiftConfig().scaleType);
    return spec;
}

double ChangedCopies::loopExportAxisBeats (juce::int64 libraryId, const juce::String& path, const NotePattern* pattern) const
{
    // While something plays, its dbId names the file; otherwise fileDbId does. A match with a
    // positive length saves reading the file.
    const auto state = audition.getAuditionState();
    const auto stateFile = state.playing ? state.dbId : state.fileDbId;
    if (libraryId > 0 && stateFile > 0 && stateFile == libraryId && state.lengthBeats > 0.0)
        return state.lengthBeats;

    // Declared outside the block because pattern may point at it until the return.
    NotePattern read;
    if (pattern == nullptr)
    {
        if (! isPlainFile (path))
            return 0.0;
        read = NotePatternExtractor::extract (juce::File (path));
        pattern = &read;
    }
    // Without notes there is no axis to measure, so the answer is 0, which callers take as
    // unknown.
    if (pattern->notes.empty())
        return 0.0;
    return AuditionEngine::displayAxisBeats (pattern->lastEventBeats, pattern->lastNoteEndBeats, pattern->beatsPerBar);
}

// The region is looked up under sourcePath but applied to exportPath, since a rendered copy has a
// path of its own under which no loop is stored. Every early exit hands exportPath back untouched.
juce::String ChangedCopies::loopFilteredExportPath (juce::int64 libraryId, const juce::String& sourcePath,
                                                         const juce::String& exportPath) const
{
    auto* loopRegionStore = model.selection().loopRegions();
    if (loopRegionStore == nullptr || sourcePath.isEmpty() || ! juce::File::isAbsolutePath (exportPath))
        return exportPath;
    const auto region = loopRegionStore->findRegion (sourcePath);
    if (! region || region->coversWholeFile())
        return exportPath;

    // The axis is measured on the source file, not on the export. An unknown axis of 0 is passed
    // on as no value.
    const double axis = loopExportAxisBeats (libraryId, sourcePath, nullptr);
    const auto cut = MidiDragExport::filterMidiByLoopRegion (juce::File (exportPath), region->start, region->end,
                                                             axis > 0.0 ? std::optional<double> (axis) : std::nullopt, {}, juce::File());
    // If the cut yields no file on disk, the uncut export is used.
    if (cut.getFullPathName().isNotEmpty() && cut.existsAsFile())
        return cut.getFullPathName();
    return exportPath;
}

// Two steps that may each do nothing: render, then loop cut. Whether anything changed is judged by
// the path that remains at the end. outName is written only when a file is returned.
juce::File ChangedCopies::changedExportFile (juce::int64 libraryId, juce::String& outName) const
{
    if (libraryId <= 0)
        return {};
    const auto record = library.getLibraryFileById (libraryId);
    if (record.id != libraryId || record.filePath.isEmpty())
        return {};

    const auto spec = resolveDragRenderSpec (libraryId, record.filePath, 0, 0, std::nullopt);
    const auto rendered = MidiDragExport::renderDragFile (spec, juce::File());
    // Without a rendered file the loop cut starts from the library file itself.
    const auto current = rendered.getFullPathName().isNotEmpty() && rendered.existsAsFile() ? rendered.getFullPathName()
                                                                                            : record.filePath;
    const auto final = loopFilteredExportPath (libraryId, record.filePath, current);
    if (final == record.filePath)
        return {};

    // A differing path means the loop cut took effect, so a file displayed as "Bass" becomes
    // "Bass_loop"; without a cut it stays "Bass".
    outName = juce::File::createLegalFileName (spec.displayName) + (final != current ? "_loop" : "");
    return juce::File (final);
}
} // namespace quillo::ui
