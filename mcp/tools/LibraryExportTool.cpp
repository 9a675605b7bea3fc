/*
 * Copies library files chosen by filters into an output folder, changed on the way by an optional
 * transform. All arguments are parsed first, then the output folder is prepared, the rows are
 * selected, and each row is given a target folder and passed to exportOne. A row that cannot be
 * exported is recorded as skipped and the loop goes on. Whatever stops the whole call with a
 * message leaves through refuse, whose ExportFailure becomes an error result at the tool's entry.
 */
#include "mcp/tools/LibraryExportTool.h"

#include "app/platform/FileSystem.h"
#include "app/platform/McpWorkRoot.h"
#include "core/drummaps/DrumMapProcessor.h"
#include "core/theory/KeyShiftProcessor.h"
#include "library/browse/CollectionMembership.h"
#include "library/browse/LibraryExportRows.h"
#include "library/db/QuilloDatabase.h"
#include "mcp/cores/DrumMapPresetTools.h"
#include "mcp/cores/LibraryExportCore.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/DrummapTools.h"
#include "mcp/tools/ExportFolderScan.h"
#include "mcp/tools/LibraryAccess.h"

#include <set>

namespace quillo::mcp
{
namespace
{
constexpr int maxLimit = 200;
constexpr juce::int64 byteBudget = 268435456; // 256 MiB of sources per call

// Private to this tool and caught only in toolLibraryExport. It has no base class, so a handler
// for RpcError or ToolError does not catch it.
struct ExportFailure
{
    juce::String text;
};

// Marked as not returning, so callers can go on as if the refused case were gone, without a return
// of their own.
[[noreturn]] void refuse (const juce::String& text) { throw ExportFailure { text }; }

// The collection stands apart from the inherited filters because its name is first turned into a
// set of row ids, which goes to the query beside the selection.
struct Selection : LibraryExportSelection
{
    juce::String collection;
    bool hasCollection = false;
};

// Both ends are allowed: 0 and 11 pass for a root, 12 is refused.
void checkRange (int value, int low, int high, const juce::String& text)
{
    if (value < low || value > high)
        refuse (text);
}

// A wrong JSON shape throws RpcError, while a wrong value is refused with a text naming the field
// and what it accepts. Optional fields that are absent leave the defaults of TransformSpec as they
// are.
void parseKeyShift (const juce::var& keyshift, TransformSpec& spec)
{
    if (! isJsonObject (keyshift))
        throw RpcError (invalidParams, "transform.keyshift must be an object");
    spec.keyShiftEnabled = true;
    const auto algorithm = requireString (keyshift, "algorithm");
    if (algorithm != "transpose" && algorithm != "quantize")
        refuse ("transform.keyshift.algorithm must be 'transpose' or 'quantize'");
    spec.quantize = algorithm == "quantize";
    // Tested for presence first, because the fallback of 0 below is itself a valid root and would
    // hide a missing value.
    if (! argPresent (keyshift, "targetRoot"))
        refuse ("transform.keyshift requires 'targetRoot' (0-11)");
    spec.targetRoot = optInt (keyshift, "targetRoot", 0);
    checkRange (spec.targetRoot, 0, 11, "transform.keyshift.targetRoot out of range (0-11)");
    // Quantize must name a known scale. Transpose takes a scale type only when one is given.
    if (spec.quantize)
    {
        spec.scaleType = requireString (keyshift, "scaleType");
        if (! KeyShiftProcessor::isKnownScaleType (spec.scaleType))
            refuse ("transform.keyshift.scaleType unknown (major|minor|dorian|phrygian|lydian|mixolydian|locrian|harm_minor|"
                    "mel_minor|maj_penta|min_penta|blues|phryg_dom|whole_tone)");
    }
    else if (argPresent (keyshift, "scaleType"))
        spec.scaleType = optString (keyshift, "scaleType");
    if (argPresent (keyshift, "transposeScaleMode"))
    {
        spec.transposeScaleMode = requireString (keyshift, "transposeScaleMode");
        if (spec.transposeScaleMode != "keep" && spec.transposeScaleMode != "filter" && spec.transposeScaleMode != "constrain")
            refuse ("transform.keyshift.transposeScaleMode must be 'keep', 'filter' or 'constrain'");
    }
    if (argPresent (keyshift, "foreignNotesMode"))
    {
        const auto mode = requireString (keyshift, "foreignNotesMode");
        if (mode != "constrain" && mode != "filter")
            refuse ("transform.keyshift.foreignNotesMode must be 'constrain' or 'filter'");
        spec.foreignNotesConstrain = mode == "constrain";
    }
    if (argPresent (keyshift, "sourceRoot"))
    {
        // The flag tells a given source root of 0 from none given.
        spec.hasSourceRoot = true;
        spec.sourceRoot = optInt (keyshift, "sourceRoot", 0);
        checkRange (spec.sourceRoot, 0, 11, "transform.keyshift.sourceRoot out of range (0-11)");
    }
}

void parseGroove (const juce::var& groove, TransformSpec& spec)
{
    if (! isJsonObject (groove))
        throw RpcError (invalidParams, "transform.groove must be an object");
    spec.grooveEnabled = true;
    // Ties each key to the field it fills, so the three amounts share one parse and one range
    // check. The pointers lead into spec, which outlives the loop. An absent key gives 0.
    const std::initializer_list<std::pair<const char*, int32_t*>> amounts {
        { "swing", &spec.swing }, { "random", &spec.random }, { "quantize", &spec.quantizeAmount }
    };
    for (const auto& [key, field] : amounts)
    {
        *field = optInt (groove, key, 0);
        checkRange (*field, 0, 100, "transform.groove." + juce::String (key) + " out of range (0-100)");
    }
    spec.gridName = argPresent (groove, "base") ? requireString (groove, "base") : juce::String ("sixteenth");
    const juce::StringArray bases { "eighth", "sixteenth", "eighth_triplet", "thirty_second", "sixteenth_triplet" };
    // The position in this list becomes the grid value: "eighth" is 0, "sixteenth" 1 and
    // "eighth_triplet" 2. Reordering the list would change the meaning of the numbers, and the
    // error text below names the bases in another order. An unknown name gives -1.
    spec.grid = bases.indexOf (spec.gridName);
    if (spec.grid < 0)
        refuse ("transform.groove.base must be 'eighth' | 'sixteenth' | 'thirty_second' | 'eighth_triplet' | 'sixteenth_triplet'");
    if (argPresent (groove, "seed"))
    {
        spec.seed = optInt (groove, "seed", 0);
        if (spec.seed < 0)
            refuse ("transform.groove.seed must be >= 0");
    }
}

// Turns the mapping's name into a loaded note map, so a missing or empty mapping stops the call
// before any file is exported.
void parseDrumMap (const juce::var& transform, TransformSpec& spec)
{
    juce::String error;
    // An empty file name is the sign of failure, with the reason left in error.
    const auto fileName = drumMapFileNameFromArg (optString (transform, "drummap").trim(), error);
    if (fileName.isEmpty())
        refuse ("transform.drummap: " + error);
    const auto file = platform::plainChildFile (drummapWriteDir(), fileName);
    if (! file.existsAsFile())
        refuse ("transform.drummap: no mapping named '" + fileName + "' in the DrumMap folder; create one with drummap_create");
    spec.drumMapName = file.getFileNameWithoutExtension();
    spec.drumMap = DrumMapProcessor::Parser::toPlaybackMap (DrumMapProcessor::Parser::parseCSV (file.loadFileAsString(), nullptr));
    if (spec.drumMap.empty())
        refuse ("transform.drummap: mapping '" + fileName + "' maps no notes");
}

// Each part is read only when present, and without "transform" the default spec comes back.
// Several parts may be given together, as none of them excludes another here.
TransformSpec parseTransform (const juce::var& arguments)
{
    TransformSpec spec;
    if (! argPresent (arguments, "transform"))
        return spec;
    const auto transform = argValue (arguments, "transform");
    if (! isJsonObject (transform))
        throw RpcError (invalidParams, "argument 'transform' must be an object");
    if (argPresent (transform, "transpose"))
    {
        spec.transpose = optInt (transform, "transpose", 0);
        checkRange (spec.transpose, -60, 60, "transform.transpose out of range (-60..60)");
    }
    if (argPresent (transform, "keyshift"))
        parseKeyShift (argValue (transform, "keyshift"), spec);
    if (argPresent (transform, "groove"))
        parseGroove (argValue (transform, "groove"), spec);
    if (argPresent (transform, "drummap"))
        parseDrumMap (transform, spec);
    return spec;
}

Selection parseSelection (const juce::var& arguments)
{
    Selection selection;
    // Ten files when no limit is given; the range check then covers the default and a given value
    // alike.
    selection.limit = optInt (arguments, "limit", 10);
    checkRange (selection.limit, 1, maxLimit, "limit out of range (1.." + juce::String (maxLimit) + ")");
    if (argPresent (arguments, "tempo_min"))
        selection.tempoMin = optInt (arguments, "tempo_min", 0);
    if (argPresent (arguments, "tempo_max"))
        selection.tempoMax = optInt (arguments, "tempo_max", 0);
    selection.keyContains = optString (arguments, "key_contains");
    selection.nameContains = optString (arguments, "name_contains");
    selection.minNotes = optInt (arguments, "min_notes", 0);
    if (selection.minNotes < 0)
        refuse ("min_notes must be >= 0");
    if (argPresent (arguments, "folder"))
    {
        const auto folder = optString (arguments, "folder");
        if (! juce::File::isAbsolutePath (folder))
            refuse ("folder must be an absolute path; look up a folder by name with library_folders");
        // Going through juce::File drops a slash at the end, and one is put back so that the
        // prefix matches whole folder names: "/m/house/" does not take in "/m/house2/a.mid". The
        // root "/" already ends in one and gets no second.
        selection.folderPrefix = juce::File (folder).getFullPathName();
        if (! selection.folderPrefix.endsWithChar ('/'))
            selection.folderPrefix << "/";
    }
    if (argPresent (arguments, "collection"))
    {
        selection.hasCollection = true;
        selection.collection = optString (arguments, "collection").trim();
    }
    return selection;
}

// Opens its own read-only connection, which ends with this call. Failures of the database are
// refused with its reason, while an unknown collection name leaves as the ToolError of
// requireCollection.
std::set<std::int64_t> collectionMembers (const juce::File& databaseFile, const juce::String& name)
{
    QuilloDatabase db;
    if (! db.openReadOnly (databaseFile))
        refuse ("cannot open library database (read-only): " + db.getOpenError());
    const auto ids = CollectionMembership::collectionMemberIds (db, requireCollection (name, db));
    if (! ids.has_value())
        refuse ("cannot read the collection's members: " + db.lastError());
    return { ids->begin(), ids->end() };
}

std::vector<LibraryExportRow> selectRows (const juce::File& databaseFile, const Selection& selection, const std::set<std::int64_t>* members)
{
    auto selected = selectLibraryExportRows (databaseFile, selection, members);
    if (selected.error.isNotEmpty())
        refuse (selected.error);
    // The move is written out because a member of a local object is not moved by a plain return,
    // and the rows would be copied.
    return std::move (selected.rows);
}

juce::var skippedEntry (const juce::String& sourcePath, const juce::String& reason, const juce::String& detail)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("source_path", sourcePath);
    object->setProperty ("reason", reason);
    if (detail.isNotEmpty())
        object->setProperty ("detail", detail);
    return juce::var (object);
}

juce::var fileEntry (const ItemOutcome& outcome)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("source_path", outcome.sourcePath);
    object->setProperty ("path", outcome.outputPath);
    object->setProperty ("file_name", outcome.fileName);
    object->setProperty ("transformed", outcome.transformed);
    if (outcome.nameTagDropped)
        object->setProperty ("name_tag_dropped", true);
    object->setProperty ("status", outcome.status == ItemOutcome::Created ? "created" : "existing");
    return juce::var (object);
}

// The folder a file goes to: its subfolder below the folder filter kept inside the output
// folder. Empty with the skip's reason and detail when that subfolder cannot be used.
juce::File targetFolderFor (const juce::String& sourcePath, const juce::String& prefix, const juce::File& outDir,
                            juce::String& reason, juce::String& detail)
{
    // With the filter "/m/" the source "/m/house/bass/a.mid" leaves "house/bass/a.mid" and goes to
    // "house/bass" below the output folder. A file directly in the filtered folder goes to the
    // output folder itself, as does each file when there is no filter.
    if (prefix.isEmpty() || ! sourcePath.startsWith (prefix))
        return outDir;
    const auto rest = sourcePath.substring (prefix.length());
    if (! rest.containsChar ('/'))
        return outDir;
    const auto relative = rest.upToLastOccurrenceOf ("/", false, false);
    if (relative.isEmpty())
        return outDir;
    const auto target = platform::fileBelow (outDir, relative);
    // A linked folder already there must not lead the files out of the output folder.
    if (relative.contains ("..") || ! target.isAChildOf (outDir) || linkLeaving (outDir, relative, outDir) != juce::File())
        return (reason = "bad_subfolder", detail = relative), juce::File();
    // Comes after the containment checks, so no folder is made for a subfolder that was turned
    // down. A folder that is already there is no failure.
    if (target.createDirectory().failed())
        return (reason = "subfolder_failed", detail = target.getFullPathName()), juce::File();
    return target;
}

// Everything that can refuse the call runs before the loop, so a refusal comes before the first
// export. From there on, problems belong to single rows and end up in skipped.
juce::var runExport (const juce::var& arguments)
{
    const auto outDirText = requireString (arguments, "out_dir");
    const bool scan = parseExportScanArg (arguments);
    const auto selection = parseSelection (arguments);
    const auto spec = parseTransform (arguments);

    juce::File outDir;
    juce::String error;
    // Placed after the parsing above, so a bad filter or transform ends the call before the output
    // folder is prepared.
    if (! prepareOutDir (outDirText, watchedFolderRoots (libraryDbFile()), outDir, error))
        refuse (error);

    const auto databaseFile = libraryDbFile();
    std::set<std::int64_t> members;
    if (selection.hasCollection)
        members = collectionMembers (databaseFile, selection.collection);
    // The pointer is null only when no collection was asked for, which keeps an empty collection
    // apart from no collection.
    const auto rows = selectRows (databaseFile, selection, selection.hasCollection ? &members : nullptr);

    const auto workRoot = platform::mcpGenWorkRoot();
    juce::int64 total = 0;
    bool stopped = false;
    int created = 0, existing = 0;
    juce::Array<juce::var> files, skipped;
    for (const auto& row : rows)
    {
        if (! stopped)
        {
            // Measured on the file a link leads to, since that is the content to be read, not on
            // the link.
            const auto size = platform::linkedTarget (juce::File (row.filePath)).getSize();
            // A total of exactly 256 MiB still fits. After 250 MiB a 10 MiB file stops the export,
            // and a 1 MiB file behind it is skipped as well, because stopped is not reset. Size is
            // counted before the row is tried, so rows that are skipped later or exist already use
            // up budget too.
            stopped = total + size > byteBudget;
            if (! stopped)
                total += size;
        }
        if (stopped)
        {
            skipped.add (skippedEntry (row.filePath, "byte_budget", {}));
            continue;
        }
        juce::String reason, detail;
        const auto target = targetFolderFor (row.filePath, selection.folderPrefix, outDir, reason, detail);
        // An empty File is the sign that targetFolderFor gave up, and reason and detail are filled
        // in then.
        if (target == juce::File())
        {
            skipped.add (skippedEntry (row.filePath, reason, detail));
            continue;
        }
        const auto outcome = exportOne ({ row.filePath, row.key, target, workRoot }, spec);
        if (outcome.status == ItemOutcome::Skipped)
        {
            skipped.add (skippedEntry (row.filePath, outcome.reason, outcome.detail));
            continue;
        }
        // The parentheses pick which counter is raised, so created and existing add up to the
        // length of files.
        ++(outcome.status == ItemOutcome::Created ? created : existing);
        files.add (fileEntry (outcome));
    }

    auto* object = new juce::DynamicObject();
    object->setProperty ("ok", true);
    // "partial" means that at least one row was skipped, even when no file was written; "noop"
    // means that the filters matched no row.
    object->setProperty ("status", rows.empty() ? "noop" : ! skipped.isEmpty() ? "partial" : "exported");
    object->setProperty ("out_dir", outDir.getFullPathName());
    object->setProperty ("limit", selection.limit);
    // Each selected row ends in exactly one of the two lists, so this equals files plus skipped.
    object->setProperty ("matched", (int) rows.size());
    object->setProperty ("created", created);
    object->setProperty ("existing", existing);
    object->setProperty ("files", files);
    object->setProperty ("skipped", skipped);
    if (stopped)
        object->setProperty ("stop_reason", "byte_budget");
    // Runs after the loop, so the scan finds the files just written.
    if (scan)
        object->setProperty ("scan", scanExportFolder (outDirText));
    return juce::var (object);
}
} // namespace

juce::var toolLibraryExport (const juce::var& arguments)
{
    // Only ExportFailure is turned into a result here; RpcError and ToolError pass through to the
    // caller of the tool.
    try
    {
        return runExport (arguments);
    }
    catch (const ExportFailure& failure)
    {
        return makeLibraryEditError (failure.text);
    }
}
} // namespace quillo::mcp
