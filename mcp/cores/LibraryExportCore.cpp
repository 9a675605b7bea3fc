/*
 * Exports one library file per call and reports the outcome as created, existing or skipped with a
 * reason. exportOne resolves and checks the source, works out the key root, then takes one of two
 * ways: a spec that changes nothing publishes the source itself under its stored name, any other
 * spec is rendered into a work folder, checked, hashed and published under a suffixed name. The
 * small predicates on TransformSpec are shared by that choice, by the chain and by the file name,
 * so the three agree on which parts are active.
 */
#include "mcp/cores/LibraryExportCore.h"

#include "app/platform/FileSystem.h"
#include "core/analysis/KeyRootParser.h"
#include "core/audition/PlainTranspose.h"
#include "core/audition/TransformChain.h"
#include "core/midi/MidiFileLoader.h"
#include "mcp/cores/MidiReadable.h"

#include <optional>

namespace quillo::mcp
{
namespace
{
// Counted in characters over the full path, output folder included.
constexpr int maxPathLength = 250;
// Caps the joined tags only; the drum tag and the hash are appended after the cut.
constexpr int maxTagLength = 40;

const char* const noteNames[] { "C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B" };

const char* noteName (int root)
{
    return noteNames[positiveModulo (root, 12)];
}

// Quantizing counts as a change whatever the roots. A transposing shift with equal roots counts
// only in the "filter" and "constrain" modes. Source root 0 with transpose 2 and target 2 gives
// effective root 2, so in "keep" mode the plain transpose does all the work.
bool keyShiftChanges (const TransformSpec& spec, int effectiveRoot)
{
    return spec.keyShiftEnabled
           && (spec.quantize || effectiveRoot != spec.targetRoot || spec.transposeScaleMode == "filter"
               || spec.transposeScaleMode == "constrain");
}

// Grid and seed don't count by themselves: with all three amounts at zero the groove stays out of
// the chain and the name.
bool grooveChanges (const TransformSpec& spec)
{
    return spec.grooveEnabled && (spec.swing != 0 || spec.random != 0 || spec.quantizeAmount != 0);
}

bool drumMapPresent (const TransformSpec& spec)
{
    return ! spec.drumMap.empty();
}

// Sets only the parts the predicates report as active; the others keep the defaults of
// TransformChain. Example for the source root of a transposing shift: library root 9 and transpose
// 5 give effective root 2, and (2 - 5) modulo 12 leads back to 9.
TransformChain chainFor (const TransformSpec& spec, int effectiveRoot, bool sourceRootKnown, bool drumsOnly)
{
    TransformChain chain;
    chain.semitones = spec.transpose;
    chain.drumsOnlyOverride = drumsOnly;
    if (keyShiftChanges (spec, effectiveRoot))
    {
        auto& keyShift = chain.keyShift;
        keyShift.enabled = true;
        keyShift.algorithm = spec.quantize ? 1 : 0;
        keyShift.targetRoot = spec.targetRoot;
        // The chain moves a transposing key shift's root by the plain transpose itself, so
        // it gets the root from before the transpose and starts from the effective root.
        keyShift.sourceRoot = spec.quantize ? effectiveRoot : positiveModulo (effectiveRoot - spec.transpose, 12);
        keyShift.sourceRootKnown = sourceRootKnown;
        keyShift.scaleIntervals = KeyShiftProcessor::getScaleIntervals (spec.scaleType);
        keyShift.scaleMode = spec.foreignNotesConstrain ? "constrain" : "filter";
        keyShift.transposeScaleMode = spec.transposeScaleMode;
    }
    if (grooveChanges (spec))
    {
        auto& groove = chain.groove;
        groove.enabled = true;
        groove.swing = spec.swing;
        groove.base = spec.grid;
        groove.random = spec.random;
        groove.quantize = spec.quantizeAmount;
        groove.seed = spec.seed;
    }
    if (drumMapPresent (spec))
    {
        chain.drumMapEnabled = true;
        chain.drumMap = spec.drumMap;
        chain.drumMapOctaveEquiv = false;
    }
    return chain;
}

// The source with every track run through the chain, in the source's time format.
juce::MidiFile transformedCopy (const juce::MidiFile& source, const TransformChain& chain)
{
    // Positive means ticks per quarter note. SMPTE is negative, with the negated frame rate in the
    // high byte and the ticks per frame in the low one: -6360 splits into -25 and 40, so 25 frames
    // of 40 ticks.
    const auto timeFormat = (int) source.getTimeFormat();
    juce::MidiFile result;
    if (timeFormat > 0)
        result.setTicksPerQuarterNote (timeFormat);
    else
        result.setSmpteTimeFormat (-(int) (int8_t) (timeFormat >> 8), timeFormat & 0xff);

    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        // A copy, because the chain edits the sequence in place and the source must stay as
        // loaded. SMPTE passes 0 ticks; exportOne has refused an active groove for such files by
        // then.
        juce::MidiMessageSequence track (*source.getTrack (t));
        applyChain (track, chain, juce::jmax (0, timeFormat));
        // Sorting comes first: the pairing looks for each note-on's note-off further down the
        // list, so it needs time order.
        track.sort();
        track.updateMatchedPairs();
        result.addTrack (track);
    }
    return result;
}

// The root the key shift starts from, after the plain transpose.
struct EffectiveRoot
{
    // 0..11; stays 0 when no transposing key shift asks for a root.
    int root = 0;
    bool sourceKnown = true;
    bool unknownKey = false; // refused: no key to transpose from
};

// A source root in the spec wins over the key stored in the library. Quantizing returns early
// because it needs no source root, so an unreadable key never blocks it.
EffectiveRoot effectiveRootOf (const ExportOneArgs& args, const TransformSpec& spec)
{
    EffectiveRoot result;
    if (! spec.keyShiftEnabled || spec.quantize)
        return result;

    auto sourceRoot = spec.hasSourceRoot ? std::optional<int> (spec.sourceRoot) : KeyRootParser::parseKeyRoot (args.libraryKey);
    if (! sourceRoot)
    {
        // Only "keep" refuses an unknown key. The other modes take the target as the source and
        // mark it as not known: target 5 with transpose 2 gives root 7.
        if (spec.transposeScaleMode == "keep")
            return (result.unknownKey = true), result;
        sourceRoot = spec.targetRoot;
        result.sourceKnown = false;
    }
    result.root = positiveModulo (*sourceRoot + spec.transpose, 12);
    return result;
}

// The published name, dropping the drum tag when the path would be too long;
// empty when even that is too long (the too-long path in detail).
juce::String publishedName (const juce::File& source, const ExportOneArgs& args, const TransformSpec& spec, int root,
                            bool& tagDropped, juce::String& detail)
{
    const auto stem = sanitizeStem (source.getFileNameWithoutExtension());
    auto name = stem + transformSuffix (spec, root, true) + ".mid";
    const auto tooLong = [&] { return args.outputFolder.getChildFile (name).getFullPathName().length() > maxPathLength; };
    if (drumMapPresent (spec) && tooLong())
    {
        // With other transforms active the hash still covers the map's name. With the drum map
        // alone the suffix becomes empty, which leaves the plain stem.
        name = stem + transformSuffix (spec, root, false) + ".mid";
        tagDropped = true;
    }
    if (tooLong())
        return (detail = args.outputFolder.getChildFile (name).getFullPathName()), juce::String();
    return name;
}
} // namespace

// C++ remainders take the sign of a, so -3 % 12 is -3 and is lifted to 9. Expects a positive b.
int positiveModulo (int a, int b)
{
    const int r = a % b;
    return r < 0 ? r + b : r;
}

// Decides in exportOne between publishing the source itself and rendering a new file.
bool transformIsEffective (const TransformSpec& spec, int effectiveRoot)
{
    return spec.transpose != 0 || keyShiftChanges (spec, effectiveRoot) || grooveChanges (spec) || drumMapPresent (spec);
}

// Tests one character at a time: spaces become underscores, those stemCharacters rejects are
// dropped, and a name with nothing left falls back to a fixed tag.
juce::String drumMapTag (const TransformSpec& spec)
{
    juce::String tag;
    for (auto p = spec.drumMapName.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == ' ')
            tag << "_";
        else if (stemCharacters (juce::String::charToString (c), 1).isNotEmpty())
            tag += juce::String::charToString (c);
    }
    return tag.isEmpty() ? juce::String ("drummap") : tag;
}

juce::String transformSuffix (const TransformSpec& spec, int effectiveRoot, bool withDrumTag)
{
    const bool keyShift = keyShiftChanges (spec, effectiveRoot);
    const bool groove = grooveChanges (spec);
    if (drumMapPresent (spec) && spec.transpose == 0 && ! keyShift && ! groove)
        return withDrumTag ? "__" + drumMapTag (spec) : juce::String();

    // Tags are for reading, the canonical text is for the hash and carries settings the tags omit.
    // Transpose 5 from root 9 to target 4 gives the tags "tr+5_tE" and the text
    // "t=5;k=t,tr=4,sr=2;". Changing the text's layout renames later exports of the same settings.
    juce::StringArray tags;
    juce::String canonical;
    if (spec.transpose != 0)
    {
        tags.add ("tr" + juce::String (spec.transpose > 0 ? "+" : "") + juce::String (spec.transpose));
        canonical << "t=" << spec.transpose << ";";
    }
    if (keyShift && spec.quantize)
    {
        tags.add (juce::String ("q") + noteName (spec.targetRoot) + sanitizeStem (spec.scaleType));
        canonical << "k=q,tr=" << spec.targetRoot << ",sc=" << spec.scaleType.toLowerCase()
                  << ",fm=" << (spec.foreignNotesConstrain ? "c" : "f") << ";";
    }
    else if (keyShift)
    {
        tags.add (juce::String ("t") + noteName (spec.targetRoot));
        canonical << "k=t,tr=" << spec.targetRoot << ",sr=" << effectiveRoot << ";";
    }
    if (groove)
    {
        // All grooves share this tag; swing, grid, random, amount and seed show only through the
        // hash.
        tags.add ("grv");
        canonical << "g=sw" << spec.swing << ",b" << spec.gridName << ",r" << spec.random << ",q" << spec.quantizeAmount
                  << ",s" << spec.seed << ";";
    }

    auto joined = tags.joinIntoString ("_").substring (0, maxTagLength);
    if (drumMapPresent (spec))
    {
        // Hashed even when the tag is left out, so a dropped drum tag still marks the name. The
        // map enters by its name, not its contents.
        canonical << "d=" << spec.drumMapName << ";";
        if (withDrumTag)
            joined << "_" << drumMapTag (spec);
    }
    return "__" + joined + "_h" + fnvHexString (canonical).substring (0, 8);
}

// The status is not set here because ItemOutcome starts as Skipped.
ItemOutcome skip (const ExportOneArgs& args, const juce::String& reason, const juce::String& detail)
{
    ItemOutcome outcome;
    outcome.sourcePath = args.sourcePath;
    outcome.reason = reason;
    outcome.detail = detail;
    return outcome;
}

// Only Created and Existing change the status; a clash or a failure stays Skipped with a reason,
// and a clash also carries the path from the publish result.
ItemOutcome fromPublish (const ExportOneArgs& args, const PublishResult& result, const juce::String& fileName, bool transformed)
{
    ItemOutcome outcome;
    outcome.sourcePath = args.sourcePath;
    outcome.fileName = fileName;
    outcome.transformed = transformed;
    switch (result.status)
    {
        case PublishResult::Created:
        case PublishResult::Existing:
            outcome.status = result.status == PublishResult::Created ? ItemOutcome::Created : ItemOutcome::Existing;
            outcome.outputPath = result.path;
            break;
        case PublishResult::Clash:
            outcome.reason = "name_collision";
            outcome.outputPath = result.path;
            break;
        default:
            outcome.reason = "publish_failed";
            outcome.detail = result.error;
            break;
    }
    return outcome;
}

ItemOutcome exportOne (const ExportOneArgs& args, const TransformSpec& spec)
{
    // juce::File expects an absolute path, so a relative one becomes the empty file and ends as
    // source_missing.
    const auto source = juce::File::isAbsolutePath (args.sourcePath) ? platform::linkedTarget (juce::File (args.sourcePath)) : juce::File();
    if (source == juce::File() || ! source.existsAsFile())
        return skip (args, "source_missing", {});
    juce::String reason;
    if (! validateMidiReadable (source, reason))
        return skip (args, "unreadable", reason);

    // Comes before the effect test, which compares this root with the target.
    const auto root = effectiveRootOf (args, spec);
    if (root.unknownKey)
        return skip (args, "no_source_key", "DB key '" + args.libraryKey + "' not parseable");

    // The source went through linkedTarget and may bear another name; output names come from the
    // path as stored.
    const juce::File asStored (args.sourcePath);
    // This way keeps the file's own extension, while a rendered file gets ".mid".
    if (! transformIsEffective (spec, root.root))
    {
        const auto hash = hashFileHex (source);
        if (hash.isEmpty())
            return skip (args, "hash_failed", {});
        const auto name = asStored.getFileName();
        return fromPublish (args, publishAtomic (source, args.outputFolder, name, hash, CollisionPolicy::ReportClash), name, false);
    }

    juce::MidiFile midi;
    const auto loaded = MidiFileLoader::load (source, midi, true);
    if (! loaded.ok)
        return skip (args, "unreadable", loaded.opened ? "could not re-parse source as MIDI" : "could not open source stream");
    // Groove works on quarter notes, which SMPTE time lacks. Other transforms of such a file go
    // on.
    if (midi.getTimeFormat() <= 0 && grooveChanges (spec))
        return skip (args, "smpte_no_groove", "groove needs a PPQ time base; source is SMPTE");

    const auto output = transformedCopy (midi, chainFor (spec, root.root, root.sourceKnown, PlainTranspose::isDrumsOnly (midi)));

    const auto workFolder = args.workRoot.getChildFile ("lx_" + freshDashedUuid());
    // The empty root is tested first, so no folder is created for it.
    if (args.workRoot == juce::File() || ! platform::createFolderTree (workFolder))
        return skip (args, "workdir_failed", workFolder.getFullPathName());
    // Lives until the function returns: out.mid must still exist while publishAtomic reads it, and
    // the early returns below clean up as well.
    const ScopedDirRemover removeWorkFolder (workFolder);

    const auto written = workFolder.getChildFile ("out.mid");
    if (! writeMidiFile (output, written, loaded.fileType))
        return skip (args, "write_failed", written.getFullPathName());
    // The rendered file has to pass the same check as the source before it reaches the output
    // folder.
    if (! validateMidiReadable (written, reason))
        return skip (args, "output_invalid", reason);
    const auto hash = hashFileHex (written);
    if (hash.isEmpty())
        return skip (args, "hash_failed", {});

    bool tagDropped = false;
    juce::String detail;
    const auto name = publishedName (asStored, args, spec, root.root, tagDropped, detail);
    if (name.isEmpty())
        return skip (args, "path_too_long", detail);

    auto outcome = fromPublish (args, publishAtomic (written, args.outputFolder, name, hash, CollisionPolicy::ReportClash), name, true);
    outcome.nameTagDropped = tagDropped;
    return outcome;
}
} // namespace quillo::mcp
