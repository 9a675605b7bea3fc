/*
 * Answers a split_export call in three stages: the arguments are parsed, the output and work
 * folders are prepared, then each source is split in turn and its outcome added to one answer. Bad
 * arguments end the call with RpcError and folder trouble with ToolError, while a source that
 * fails only marks its own entry. A dry run skips the folders and the closing folder scan, and its
 * parts carry no status, path or error.
 */
#include "mcp/tools/SplitExportTool.h"

#include "app/platform/FileSystem.h"
#include "app/platform/McpWorkRoot.h"
#include "core/split/SplitModeDetect.h"
#include "mcp/cores/DrumMapPresetTools.h"
#include "mcp/cores/FileExportUtil.h"
#include "mcp/cores/SplitExportCore.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/DrummapTools.h"
#include "mcp/tools/ExportFolderScan.h"
#include "mcp/tools/HookAnalysis.h"
#include "mcp/tools/LibraryAccess.h"

namespace quillo::mcp
{
namespace
{
// Being noreturn, it lets a check stand as a plain if, with no return after it.
[[noreturn]] void refuse (const juce::String& text) { throw RpcError (invalidParams, text); }

// The index of the argument's text in the choices; absent or null is the first.
int parseChoice (const juce::var& arguments, const char* key, const juce::StringArray& choices, const juce::String& refusal)
{
    if (! argPresent (arguments, key))
        return 0;
    // The match is exact, case included. Callers use the position as the value, so the order of
    // the choices carries meaning.
    const auto index = choices.indexOf (requireString (arguments, key));
    if (index < 0)
        refuse (refusal);
    return index;
}

juce::String parseDrumMap (const juce::var& arguments)
{
    if (! argPresent (arguments, "drum_map"))
        return {};
    juce::String error;
    const auto fileName = drumMapFileNameFromArg (requireString (arguments, "drum_map").trim(), error);
    // An empty file name signals failure. One error text is passed on in its own wording; all
    // others become the file name message.
    if (fileName.isEmpty())
        refuse (error == "name has no usable characters" ? "drum_map has no usable characters" : "drum_map must be a file name");
    if (! platform::plainChildFile (drummapWriteDir(), fileName).existsAsFile())
        refuse ("unknown drum_map");
    return fileName;
}

SplitRequest parseRequest (const juce::var& arguments)
{
    SplitRequest request;
    const int mode = parseChoice (arguments, "mode", { "by_channel", "by_voice", "by_drum" },
                                  "mode must be by_channel | by_voice | by_drum");
    // The index is mapped by name, so the order of the choices need not follow the enum's values.
    request.mode = (int32_t) (mode == 0 ? SplitMode::ByChannel : mode == 1 ? SplitMode::ByVoice : SplitMode::ByDrum);
    if (argPresent (arguments, "source_part"))
    {
        // Refused by presence, so by_channel rejects even a source_part of 0.
        if (mode == 0)
            refuse ("source_part requires by_voice or by_drum");
        request.sourcePart = requireInt (arguments, "source_part");
        if (request.sourcePart < 0)
            refuse ("source_part must be >= 0");
    }
    // Checked in each mode, so voices 6 is refused for by_channel too.
    request.voices = optInt (arguments, "voices", 2);
    if (request.voices < 2 || request.voices > 5)
        refuse ("voices must be in range 2..5");
    // Stored as the bare index: bottom_up is 0, top_down 1, pitch_range 2.
    request.voiceOrder = parseChoice (arguments, "voice_order", { "bottom_up", "top_down", "pitch_range" },
                                      "voice_order must be bottom_up | top_down | pitch_range");
    if (argPresent (arguments, "dry_run"))
    {
        // Only a real JSON boolean passes; 1 or "true" is refused rather than converted.
        if (! argValue (arguments, "dry_run").isBool())
            refuse ("non-boolean argument 'dry_run'");
        request.dryRun = (bool) argValue (arguments, "dry_run");
    }
    return request;
}

juce::var partEntry (const SplitPartOutcome& outcome, int index, const SplitRequest& request)
{
    const auto& part = outcome.part;
    const bool hasNotes = part.noteCount > 0;
    auto entry = result::object();
    result::put (entry, "index", index);
    result::put (entry, "name", part.name);
    result::put (entry, "note_count", part.noteCount);
    // A part without notes reports 0 for both pitches, and 0 is also a valid MIDI note, so
    // note_count is what tells the two apart.
    result::put (entry, "min_pitch", hasNotes ? part.minNote : 0);
    result::put (entry, "max_pitch", hasNotes ? part.maxNote : 0);
    // Parts split by drum get row 0; the other modes derive a row from the part itself.
    result::put (entry, "suggested_row", request.mode == (int32_t) SplitMode::ByDrum ? 0 : SplitModeDetect::smartRowForChannel (part));
    if (request.mode == (int32_t) SplitMode::ByChannel)
        result::put (entry, "channel", part.channel);
    if (! request.dryRun)
    {
        result::put (entry, "status", outcome.status);
        if (outcome.outputPath.isNotEmpty())
            result::put (entry, "path", outcome.outputPath);
        if (outcome.error.isNotEmpty())
            result::put (entry, "error", outcome.error);
    }
    return entry;
}

SplitSourceOutcome splitSource (const juce::String& path, const SplitRequest& request, const juce::File& outDir,
                                const juce::File& workFolder)
{
    // A relative path would name a file below whatever folder the program runs in.
    if (! juce::File::isAbsolutePath (path))
    {
        // Reported as an outcome, not thrown, so the remaining sources are still split.
        SplitSourceOutcome refused;
        refused.status = "error";
        refused.error = "source_path must be an absolute path";
        return refused;
    }
    return splitOneFile (juce::File (path), request, outDir, workFolder, drummapWriteDir());
}
} // namespace

juce::var toolSplitExport (const juce::var& arguments)
{
    // The arguments are parsed before the output folder is prepared or the work folder made, so a
    // refused call leaves neither behind. In a dry run out_dir is not read at all and may be
    // missing.
    const auto paths = parseHookSources (arguments);
    auto request = parseRequest (arguments);
    const bool scan = parseExportScanArg (arguments);
    request.drumMapFileName = parseDrumMap (arguments);
    const auto outDirText = request.dryRun ? juce::String() : requireString (arguments, "out_dir");

    juce::File outDir, workFolder;
    if (! request.dryRun)
    {
        juce::String reason;
        if (! prepareOutDir (outDirText, watchedFolderRoots (libraryDbFile()), outDir, reason))
            throw ToolError (reason);
        const auto workRoot = platform::mcpGenWorkRoot();
        // An empty root leaves workFolder empty, so both a missing root and a failed creation end
        // in the same error below.
        if (workRoot != juce::File())
            workFolder = workRoot.getChildFile ("split_" + freshPlainUuid());
        if (workFolder == juce::File() || ! workFolder.createDirectory())
            throw ToolError ("cannot create work folder");
    }
    // Declared once the work folder exists and before the first split, so it covers each later way
    // out, thrown errors included. In a dry run it holds an empty File.
    const ScopedDirRemover removeWork (workFolder);
    const LibraryLookup library;

    int created = 0, existing = 0;
    juce::Array<juce::var> results;
    for (const auto& path : paths)
    {
        const auto outcome = splitSource (path, request, outDir, workFolder);
        auto entry = result::object();
        result::put (entry, "source_path", path);
        result::put (entry, "status", outcome.status);
        if (outcome.error.isNotEmpty())
            result::put (entry, "error", outcome.error);
        library.addTempoAndKey (*entry.getDynamicObject(), path);
        if (outcome.status == "split")
        {
            if (request.mode != (int32_t) SplitMode::ByChannel)
            {
                result::put (entry, "source_part", outcome.sourcePart);
                result::put (entry, "source_channel", outcome.sourceChannel);
            }
            juce::Array<juce::var> parts;
            for (size_t i = 0; i < outcome.parts.size(); ++i)
            {
                parts.add (partEntry (outcome.parts[i], (int) i, request));
                // Only these two statuses count. Parts that end as created, existing and some
                // other status add 1 to each counter, and the third shows only in its own entry.
                created += outcome.parts[i].status == "created" ? 1 : 0;
                existing += outcome.parts[i].status == "existing" ? 1 : 0;
            }
            result::put (entry, "parts", parts);
        }
        results.add (entry);
    }

    // Parts that were already there count as well: 0 created and 4 existing still answers
    // "exported" and lets a requested scan run.
    const bool wrote = created + existing > 0;
    auto answer = result::object();
    // True even when no source could be split; the statuses in results tell that.
    result::put (answer, "ok", true);
    result::put (answer, "status", request.dryRun ? "dry_run" : wrote ? "exported" : "noop");
    result::put (answer, "out_dir", request.dryRun ? juce::var() : juce::var (outDir.getFullPathName()));
    result::put (answer, "created", created);
    result::put (answer, "existing", existing);
    result::put (answer, "results", results);
    // The key appears only if a scan was asked for, and then says why when it was skipped. The dry
    // run is tested first, so it wins over "nothing_written".
    if (scan)
        result::put (answer, "scan", request.dryRun ? exportScanSkipped ("dry_run")
                                     : wrote        ? scanExportFolder (outDirText)
                                                    : exportScanSkipped ("nothing_written"));
    return answer;
}
} // namespace quillo::mcp
