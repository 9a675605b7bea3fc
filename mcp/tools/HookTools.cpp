/*
 * Answers two requests about hooks in MIDI files: listing them as JSON, and writing chosen ones
 * out as MIDI clips. Both parse their arguments first, read the saved knobs and open the library
 * once, then run analyzeHooks on each path in turn. A file that fails becomes an entry in the
 * results and the loop carries on, while bad arguments end the call with an RpcError. The export
 * stages each clip in a work folder of its own and publishes it from there to the output folder,
 * with ExportTotals collecting the counts across files.
 */
#include "mcp/tools/HookTools.h"

#include "app/platform/McpWorkRoot.h"
#include "core/midi/NoteEventsMidiFile.h"
#include "mcp/cores/FileExportUtil.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/ExportFolderScan.h"
#include "mcp/tools/HookAnalysis.h"
#include "mcp/tools/LibraryAccess.h"

#include <algorithm>

namespace quillo::mcp
{
namespace
{
// The shorter of the two lists sets the limit, so an index below it fits both: 5 patterns with 4
// scores give 4 hooks.
size_t hookCount (const HookFinder::Result& found) { return std::min (found.patterns.size(), found.scores.size()); }

// Clips may be fewer than the hooks; an index past their end yields a default clip instead of an
// out-of-range read.
HookClip::Clip clipOf (const HookFinder::Result& found, size_t index)
{
    return index < found.clips.size() ? found.clips[index] : HookClip::Clip {};
}

// Index 0 is A and 2 is C. Both tools label by position in the finder's result, so a letter means
// the same hook in a listing and in an export with the same knobs.
juce::String rankLabel (size_t index) { return juce::String::charToString ((juce::juce_wchar) ('A' + index)); }

juce::var findResult (const juce::String& path, const HookAnalysis& analysis, const LibraryLookup& library)
{
    const auto& found = analysis.result;
    juce::Array<juce::var> hooks;
    for (size_t i = 0; i < hookCount (found); ++i)
    {
        auto hook = hookToJson (rankLabel (i), found.scores[i], clipOf (found, i), analysis.notes, analysis.ppq);
        result::put (hook, "occurrences", (int) found.patterns[i].occurrences.size());
        hooks.add (hook);
    }
    auto answer = result::object();
    result::put (answer, "source_path", path);
    result::put (answer, "ok", true);
    result::put (answer, "status", "ok");
    result::put (answer, "hooks", hooks);
    result::put (answer, "hidden_gem",
                 found.hasGem ? hookToJson ("Hidden Gem", found.gemScore, found.gemClip, analysis.notes, analysis.ppq) : juce::var());
    const auto best = analysis.bestScore();
    // bestScore's -1 for nothing found goes out as null, so a client never sees it as a score.
    result::put (answer, "best_score", best >= 0 ? juce::var (best) : juce::var());
    library.addTempoAndKey (*answer.getDynamicObject(), path);
    return answer;
}

struct ExportTotals
{
    int created = 0;
    int existing = 0;
};

// Writes one chosen hook and publishes it; the failure text, or empty when it went out.
juce::String exportHook (const ChosenHook& hook, const juce::String& sourcePath, const HookAnalysis& analysis,
                         const juce::File& outDir, const juce::File& workFolder, juce::Array<juce::var>& files, ExportTotals& totals)
{
    // Cuts the clip's notes out of the whole file and builds a MIDI file from them with the clip's
    // own range and meter. It is staged under a fresh name, hashed, and only then published under
    // its readable name.
    const auto notes = HookClip::slice (analysis.notes, hook.clip);
    const auto name = juce::File (sourcePath).getFileNameWithoutExtension() + "_" + hook.suffix + ".mid";
    const auto midi = NoteEventsMidiFile::build (notes, analysis.ppq, analysis.tempo,
                                                 { hook.clip.startTick, hook.clip.endTick, hook.clip.numerator, hook.clip.denominator });
    const auto staged = workFolder.getChildFile (freshPlainUuid() + ".mid");
    // Declared before the write so that the staged file is cleaned up on every return below,
    // failures included.
    const ScopedFileRemover removeStaged (staged);
    // An empty hash covers both a failed write and a failed hash, so one check handles the two.
    const auto hash = writeMidiFile (midi, staged, 0) ? hashFileHex (staged) : juce::String();
    if (hash.isEmpty())
        return "could not write " + name;

    const auto published = publishAtomic (staged, outDir, name, hash, CollisionPolicy::AltName);
    // Existing counts as success here: the hook still gets an entry in files, with its own status.
    if (published.status != PublishResult::Created && published.status != PublishResult::Existing)
        return "could not publish " + name + (published.error.isNotEmpty() ? ": " + published.error : juce::String());

    const bool created = published.status == PublishResult::Created;
    // The conditional picks the counter itself, not a copy, so the increment lands in totals.
    ++(created ? totals.created : totals.existing);
    auto entry = result::object();
    // The path comes from the publish result, since AltName allows a name other than the one asked
    // for.
    result::put (entry, "path", published.path);
    result::put (entry, "label", hook.label);
    result::put (entry, "score", hook.score);
    result::put (entry, "note_count", (int) notes.size());
    result::put (entry, "status", created ? "created" : "existing");
    files.add (entry);
    return {};
}
} // namespace

// Builds the candidates in finder order with the gem last, then narrows them by which; "all"
// returns the list unchanged.
std::vector<ChosenHook> chooseHooks (const HookFinder::Result& found, const juce::String& which)
{
    std::vector<ChosenHook> list;
    // Patterns without occurrences are skipped but keep their letter: if B has none, the list
    // holds A and C.
    for (size_t i = 0; i < hookCount (found); ++i)
        if (! found.patterns[i].occurrences.empty())
            list.push_back ({ rankLabel (i), "Hook_" + rankLabel (i), found.scores[i], clipOf (found, i) });
    if (found.hasGem)
        list.push_back ({ "Hidden Gem", "HiddenGem", found.gemScore, found.gemClip });

    if (which == "hidden_gem")
    {
        if (! found.hasGem)
            return {};
        // The gem was appended last, so back() is the gem whenever hasGem is set.
        return { list.back() };
    }
    // An empty list must not reach the dereference below, so it falls through and is returned
    // empty. The gem comes last and loses ties: A 70, C 85 and gem 85 give C.
    if (which == "best" && ! list.empty())
        // max_element keeps the first of equal scores.
        return { *std::max_element (list.begin(), list.end(), [] (const auto& a, const auto& b) { return a.score < b.score; }) };
    return list;
}

juce::var toolHooksFind (const juce::var& arguments)
{
    const auto paths = parseHookSources (arguments);
    const auto minScore = parseHookMinScore (arguments);
    // Read once, so that all files of a call are searched with the same settings.
    const auto knobs = savedHookKnobs();
    const LibraryLookup library;

    juce::Array<juce::var> results;
    // Counts files whose best score is under min_score. They get no entry, whereas unreadable
    // files do: of 5 paths with one unreadable and two too low, count is 3 and filtered_out is 2.
    int filteredOut = 0;
    for (const auto& path : paths)
    {
        HookAnalysis analysis;
        juce::String error;
        if (! analyzeHooks (path, knobs, analysis, error))
        {
            auto failed = result::object();
            result::put (failed, "source_path", path);
            result::put (failed, "ok", false);
            result::put (failed, "status", "error");
            result::put (failed, "error", error);
            results.add (failed);
        }
        else if (minScore != 0 && analysis.bestScore() < minScore)
            ++filteredOut;
        else
            results.add (findResult (path, analysis, library));
    }

    auto answer = result::object();
    result::put (answer, "ok", true);
    result::put (answer, "status", "ok");
    result::put (answer, "count", results.size());
    result::put (answer, "filtered_out", filteredOut);
    result::put (answer, "results", results);
    return answer;
}

juce::var toolHooksExport (const juce::var& arguments)
{
    const auto paths = parseHookSources (arguments);
    const auto minScore = parseHookMinScore (arguments);
    const auto outDirText = requireString (arguments, "out_dir");
    const auto which = argPresent (arguments, "which") ? requireString (arguments, "which") : juce::String ("best");
    if (which != "best" && which != "all" && which != "hidden_gem")
        throw RpcError (invalidParams, "which must be best | all | hidden_gem");
    // The arguments are all parsed before the output folder is prepared, so a refused one leaves
    // no folder behind.
    const bool scan = parseExportScanArg (arguments);

    juce::File outDir;
    juce::String reason;
    if (! prepareOutDir (outDirText, watchedFolderRoots (libraryDbFile()), outDir, reason))
        return result::error (reason);
    const auto workRoot = platform::mcpGenWorkRoot();
    const auto workFolder = workRoot == juce::File() ? juce::File() : workRoot.getChildFile ("hooks_" + freshPlainUuid());
    if (workFolder == juce::File() || ! workFolder.createDirectory())
        return result::error ("cannot create work folder");
    // Outlives the loop because every source stages its clips in this one folder.
    const ScopedDirRemover removeWork (workFolder);

    const auto knobs = savedHookKnobs();
    const LibraryLookup library;
    ExportTotals totals;
    int filteredOut = 0;
    juce::Array<juce::var> results;
    for (const auto& path : paths)
    {
        HookAnalysis analysis;
        juce::String error;
        auto entry = result::object();
        result::put (entry, "source_path", path);
        if (! analyzeHooks (path, knobs, analysis, error))
        {
            result::put (entry, "status", "error");
            result::put (entry, "error", error);
            results.add (entry);
            continue;
        }
        // The threshold judges the file, not the chosen hook: with min_score 50, a best hook of 80
        // lets a gem of 30 out when which is hidden_gem. A file without hooks or gem scores -1 and
        // is dropped by any nonzero minimum.
        if (minScore != 0 && analysis.bestScore() < minScore)
        {
            ++filteredOut;
            continue;
        }
        library.addTempoAndKey (*entry.getDynamicObject(), path);
        juce::Array<juce::var> files;
        juce::String lastFailure;
        // A failed hook does not stop the others; with several failures only the last text is
        // kept.
        for (const auto& hook : chooseHooks (analysis.result, which))
            if (const auto failure = exportHook (hook, path, analysis, outDir, workFolder, files, totals); failure.isNotEmpty())
                lastFailure = failure;
        result::put (entry, "files", files);
        // Failure is tested first, so a file with two hooks written and one failed reports "error"
        // yet still lists the two.
        result::put (entry, "status", lastFailure.isNotEmpty() ? "error" : files.isEmpty() ? "no_hooks" : "exported");
        if (lastFailure.isNotEmpty())
            result::put (entry, "error", lastFailure);
        results.add (entry);
    }

    // Existing files count too, so a repeat that creates 0 and finds 3 already there is
    // "exported", not "noop".
    const bool wrote = totals.created + totals.existing > 0;
    auto answer = result::object();
    result::put (answer, "ok", true);
    result::put (answer, "status", wrote ? "exported" : "noop");
    result::put (answer, "out_dir", outDir.getFullPathName());
    result::put (answer, "created", totals.created);
    result::put (answer, "existing", totals.existing);
    result::put (answer, "filtered_out", filteredOut);
    result::put (answer, "results", results);
    if (scan)
        result::put (answer, "scan", wrote ? scanExportFolder (outDirText) : exportScanSkipped ("nothing_written"));
    return answer;
}
} // namespace quillo::mcp
