/*
 * Makes variations of a seed file and either loads one into a Doruvu's grid or exports a batch to
 * a folder. toolStackGenerate and toolVariationExport share their argument checks, then pass a
 * filled argument struct and callbacks to runStackGenerate or runVariationExport and turn the
 * outcome into JSON. For the algorithms in neuralIds the generate callback asks a Doruvu through
 * sendGenerateVariations; for the others it stays empty. The callbacks capture locals by
 * reference, so the run must end before the tool returns. One deadline, set before the run, is
 * shared by the arguments and the callbacks that use it.
 */
#include "mcp/tools/GenerationTools.h"
#include "mcp/tools/MasterForwarding.h"

#include "app/json/FiniteNumber.h"
#include "app/platform/McpWorkRoot.h"
#include "app/version/BuildInfo.h"
#include "mcp/cores/FileExportUtil.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/cores/VariationExportCore.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/McpServer.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/ExportFolderScan.h"
#include "mcp/tools/LibraryAccess.h"
#include "mcp/tools/LibraryTempoKey.h"

#include <initializer_list>
#include <iterator>
#include <utility>

namespace quillo::mcp
{
namespace
{
constexpr int64_t stackGenerateDeadlineMs = 45000;
// Also the upper limit for a single remote request. A stack call stays below it, since its whole
// budget is 45000.
constexpr int64_t variationExportDeadlineMs = 60000;
// Limits one request, whereas maxExportCount limits what a caller may ask of one export.
constexpr int maxRemoteVariants = 8;
constexpr int maxExportCount = 64;

// An id listed here passes the algorithm check and is generated on a running Doruvu, so both tools
// need a target for it.
const char* const neuralIds[] = { "melody_ai_attention", "melody_ai_chords", "drums_ai", "trio_ai" };

bool isNeuralAlgorithm (const juce::String& id)
{
    for (const auto* neural : neuralIds)
        if (id == neural)
            return true;
    return false;
}

juce::String unknownAlgorithmText (const juce::String& id)
{
    return "unknown algorithm_id '" + id + "' (one of: " + phase1AlgorithmIdList() + ", "
           + juce::StringArray (neuralIds, (int) std::size (neuralIds)).joinIntoString (", ") + ")";
}

bool isJsonNumber (const juce::var& value)
{
    // Digits sent as text do not count as a number.
    return (value.isInt() || value.isInt64() || value.isDouble()) && ! value.isBool();
}

double numberOf (const juce::var& value)
{
    // Call it only after isJsonNumber, as both parsers do: a var would also turn text into a
    // number without complaint.
    return value.isInt64() ? (double) (juce::int64) value : (double) value;
}

// What both tools read before anything else.
struct SharedChecks
{
    // readSeedAndAlgorithm fills the two texts, checkAlgorithmChoice the rest. An empty
    // temperature means none was given, and parameters stays void unless a chord option was.
    juce::String seedPath, algorithmId;
    juce::var parameters;
    std::optional<double> temperature;
};

// Kept apart from checkAlgorithmChoice because toolVariationExport reads out_dir and scan between
// the two, so a wrong type in scan is reported ahead of an unknown algorithm.
SharedChecks readSeedAndAlgorithm (const juce::var& arguments)
{
    SharedChecks checks;
    checks.seedPath = requireString (arguments, "seed_path");
    checks.algorithmId = requireString (arguments, "algorithm_id");
    return checks;
}

// The algorithm, chord-generation and temperature checks: the refusal, or empty.
juce::String checkAlgorithmChoice (const juce::var& arguments, SharedChecks& checks)
{
    if (! isPhase1Algorithm (checks.algorithmId) && ! isNeuralAlgorithm (checks.algorithmId))
        return unknownAlgorithmText (checks.algorithmId);
    if (auto error = parseChordgenParams (arguments, checks.algorithmId, checks.parameters); error.isNotEmpty())
        return error;
    bool inRange = true;
    // A value out of range is still stored, so only inRange tells whether it may be used; the
    // callers stop on the refusal.
    checks.temperature = parseTemperatureArg (arguments, inRange);
    if (! inRange)
        return "temperature out of range (0.5..1.5)";
    return {};
}

// 0 when absent or null (the core picks one); none for a number out of range.
std::optional<uint32_t> parseRngSeedArg (const juce::var& arguments)
{
    if (! argPresent (arguments, "rng_seed"))
        return 0u;
    const auto value = argValue (arguments, "rng_seed");
    // Despite the wording of the error, a fraction such as 1.5 passes this type test and is left
    // to parseSeedValue.
    if (! isJsonNumber (value))
        throw RpcError (invalidParams, "non-integer argument 'rng_seed'");
    return parseSeedValue (numberOf (value));
}

const char* const rngSeedRangeText = "rng_seed out of range (1..4294967295)";

bool parseOverwriteArg (const juce::var& arguments)
{
    if (! argPresent (arguments, "overwrite"))
        return false;
    const auto value = argValue (arguments, "overwrite");
    if (! value.isBool())
        throw RpcError (invalidParams, "argument 'overwrite' must be a boolean");
    return (bool) value;
}

juce::var stackRefusal (const juce::String& text)
{
    auto refused = result::object();
    result::put (refused, "ok", false);
    result::put (refused, "error", text);
    return refused;
}

// The one Doruvu the call names, or the error object to answer with.
std::optional<MasterRec> chooseMaster (const juce::var& arguments, juce::var& error, const juce::var& noneError)
{
    // An empty result means that error already holds the complete answer. noneError lets each tool
    // choose its words for the case that no Doruvu is listening.
    MasterRec chosen;
    if (! findTargetMaster (arguments, chosen, error, noneError))
        return std::nullopt;
    return chosen;
}

juce::var command (const char* name)
{
    auto object = result::object();
    result::put (object, "cmd", name);
    return object;
}

bool isIntegerLiteral (const juce::var& value)
{
    // Stricter than isJsonNumber: a double such as 2.0 is not taken as a cell number.
    return (value.isInt() || value.isInt64()) && ! value.isBool();
}

// Advisory: any reply but a clearly occupied cell lets the placement go on.
bool cellIsOccupied (const MasterRec& master, int row, int column)
{
    // Costs a round trip to the Doruvu, and the cell may change between this answer and the load
    // that follows.
    const auto reply = sendAuthedCommand (command ("get_state"), master);
    if (! reply["ok"].isBool() || ! (bool) reply["ok"])
        return false;
    const auto* rows = reply["state"]["stack"]["rows"].getArray();
    // Only the upper end is tested, so row must not be negative; toolStackGenerate has limited it
    // to 0-3.
    if (rows == nullptr || row >= rows->size())
        return false;
    // Rows are found by their position, but cells by their "col" member, so a list with gaps or in
    // another order still works.
    if (const auto* cells = rows->getReference (row)["cells"].getArray())
        for (const auto& cell : *cells)
            if (isIntegerLiteral (cell["col"]) && (juce::int64) cell["col"] == column)
            {
                // The first cell with this column decides. A state that is missing, no text, empty
                // text or "empty" counts as free.
                const auto state = cell["state"];
                return state.isString() && state.toString().isNotEmpty() && state.toString() != "empty";
            }
    return false;
}

PlacementOutcome placeOnDoruvu (const MasterRec& master, const LibraryBrowse::FileRecord& seedRecord, bool overwrite,
                                int64_t deadlineMs, const juce::File& file, bool rowGiven, int row, bool columnGiven,
                                int column)
{
    // Goes from the harmless steps to the one that changes the grid: ask about the cell, look at
    // the clock, then load. The first two return early, with nothing loaded.
    PlacementOutcome placed;
    // Only a full address can be looked up; with a row alone or neither, the Doruvu finds the
    // place. With overwrite the state is not asked for at all.
    if (rowGiven && columnGiven && ! overwrite && cellIsOccupied (master, row, column))
    {
        placed.statusText = "rejected";
        placed.error = "cell (" + juce::String (row) + "," + juce::String (column)
                       + ") is occupied; pass overwrite:true to replace it";
        return placed;
    }
    // Tested after the state query, since that takes time of its own, and before the load is sent.
    if (deadlineExpired (deadlineMs))
    {
        placed.statusText = "error";
        placed.error = "deadline expired before stack_load; nothing was loaded";
        return placed;
    }

    auto load = command ("stack_load");
    result::put (load, "path", file.getFullPathName());
    // Without a library record both members are left out and not sent as 0 and empty text.
    if (seedRecord.found)
    {
        result::put (load, "tempo", seedRecord.tempo);
        result::put (load, "key", seedRecord.key);
    }
    if (rowGiven)
        result::put (load, "row", row);
    if (columnGiven)
        result::put (load, "col", column);

    const auto reply = sendAuthedCommand (load, master);
    // A reply whose "ok" is missing or is no boolean counts as a failure.
    placed.ok = reply["ok"].isBool() && (bool) reply["ok"];
    // When the reply has no status, the ok flag supplies one. A failed reply with neither status
    // nor error therefore ends as "stack_load error".
    placed.statusText = reply["status"].isString() ? reply["status"].toString() : juce::String (placed.ok ? "loaded" : "error");
    // A cell number no int holds leaves the cell unknown instead of wrapping onto another.
    if (isIntegerLiteral (reply["row"]))
        placed.placedRow = quillo::json::wholeNumberOr (reply["row"], placed.placedRow);
    if (isIntegerLiteral (reply["col"]))
        placed.placedColumn = quillo::json::wholeNumberOr (reply["col"], placed.placedColumn);
    // A full grid is reported with "ok" true although nothing was loaded, so it has to be turned
    // into a failure here.
    if (placed.ok && placed.statusText == "stack_full")
    {
        placed.ok = false;
        placed.error = "grid full (stack_full); nothing loaded";
    }
    else if (! placed.ok)
        placed.error = reply["error"].isString() ? reply["error"].toString() : "stack_load " + placed.statusText;
    return placed;
}

const char* stackStatusName (int32_t status)
{
    // Takes a plain integer, so a value that matches no case also reads as "error".
    switch (status)
    {
        case StackGenerateOutcome::Generated: return "generated";
        case StackGenerateOutcome::Noop: return "noop";
        case StackGenerateOutcome::Rejected: return "rejected";
        default: return "error";
    }
}

const char* exportStatusName (int32_t status)
{
    switch (status)
    {
        case VariationExportOutcome::Exported: return "exported";
        case VariationExportOutcome::Partial: return "partial";
        case VariationExportOutcome::Noop: return "noop";
        default: return "error";
    }
}

// Where a result came from; the seed members sit between the algorithm and its version.
juce::var provenanceOf (const juce::String& seedPath, const juce::String& algorithmId,
                        std::initializer_list<std::pair<const char*, juce::var>> seedMembers, const juce::String& version,
                        int64_t seedSize, int64_t seedModificationTimeMs)
{
    auto provenance = result::object();
    result::put (provenance, "seed_path", seedPath);
    result::put (provenance, "algorithm_id", algorithmId);
    // Stack results put variant_index and rng_seed here, exports put seed_base. The list is only
    // borrowed for the length of the call.
    for (const auto& [key, value] : seedMembers)
        result::put (provenance, key, value);
    result::put (provenance, "algorithm_version", version);
    // The cast names the 64-bit type that juce::var takes; on some platforms int64_t is a
    // different type, and the conversion would be ambiguous.
    result::put (provenance, "seed_size", (juce::int64) seedSize);
    result::put (provenance, "seed_mtime", (juce::int64) seedModificationTimeMs);
    return provenance;
}

juce::var stackResult (const StackGenerateOutcome& outcome)
{
    auto object = result::object();
    // A noop is "ok" as well, but it placed nothing, which is why row and col are added for
    // Generated alone.
    const bool placedOrNoop = outcome.status == StackGenerateOutcome::Generated || outcome.status == StackGenerateOutcome::Noop;
    result::put (object, "ok", placedOrNoop);
    result::put (object, "status", stackStatusName (outcome.status));
    if (outcome.error.isNotEmpty())
        result::put (object, "error", outcome.error);
    if (outcome.status == StackGenerateOutcome::Generated)
    {
        result::put (object, "row", outcome.placedRow);
        result::put (object, "col", outcome.placedColumn);
    }
    // A rejected run still names its seed and algorithm; only an error goes without provenance.
    if (outcome.status != StackGenerateOutcome::Error)
    {
        // Seeds reach 4294967295, more than a 32-bit int holds, so rng_seed goes out as a 64-bit
        // value.
        result::put (object, "provenance",
                     provenanceOf (outcome.seedPath, outcome.algorithmId,
                                   { { "variant_index", outcome.variantIndex }, { "rng_seed", (juce::int64) outcome.seed } },
                                   outcome.algorithmVersion, outcome.seedSize, outcome.seedModificationTimeMs));
    }
    return object;
}

juce::var exportResult (const VariationExportOutcome& outcome, bool scan)
{
    // Partial and noop exports stay "ok"; a caller has to read status, created and stop_reason to
    // see that fewer files were made than requested.
    const bool failed = outcome.status == VariationExportOutcome::Error;
    auto object = result::object();
    result::put (object, "ok", ! failed);
    result::put (object, "status", exportStatusName (outcome.status));
    if (outcome.error.isNotEmpty())
        result::put (object, "error", outcome.error);
    result::put (object, "out_dir", outcome.outputFolder);
    result::put (object, "requested", outcome.requested);
    result::put (object, "created", outcome.created);
    result::put (object, "existing", outcome.existing);
    result::put (object, "attempts", outcome.attempts);
    result::put (object, "stop_reason", outcome.stopReason);

    juce::Array<juce::var> files;
    for (const auto& file : outcome.files)
    {
        auto entry = result::object();
        result::put (entry, "path", file.path);
        result::put (entry, "algorithm_id", file.algorithmId);
        result::put (entry, "variant_index", file.variantIndex);
        result::put (entry, "rng_seed", (juce::int64) file.seed);
        result::put (entry, "content_hash", file.contentHash);
        result::put (entry, "variant_label", file.variantLabel);
        result::put (entry, "preexisting", file.preexisting);
        files.add (entry);
    }
    result::put (object, "files", files);

    // Added whatever the status is, unlike in stackResult, so a failed export names its seed too.
    result::put (object, "provenance",
                 provenanceOf (outcome.seedPath, outcome.algorithmId, { { "seed_base", (juce::int64) outcome.seedBase } },
                               outcome.algorithmVersion, outcome.seedSize, outcome.seedModificationTimeMs));

    // "scan" appears whenever it was asked for: after a failed export the folder is not scanned
    // and the member says why. The folder is the one the outcome reports, not the raw argument.
    if (scan)
        result::put (object, "scan", failed ? exportScanSkipped ("export_failed") : scanExportFolder (outcome.outputFolder));
    return object;
}
} // namespace

juce::String phase1AlgorithmIdList()
{
    // Built from the algorithm table, so the error text in unknownAlgorithmText follows when the
    // table changes.
    juce::StringArray ids;
    for (const auto& algorithm : phase1Algorithms())
        ids.add (algorithm.id);
    return ids.joinIntoString (", ");
}

juce::String parseChordgenParams (const juce::var& arguments, const juce::String& algorithmId, juce::var& parameters)
{
    // Cleared first and set only at the very end, so after a refusal or with no chord option the
    // caller finds a void value and no half-filled object.
    parameters = juce::var();
    const bool hasRhythm = argPresent (arguments, "chord_rhythm"), hasType = argPresent (arguments, "chord_type");
    if (! hasRhythm && ! hasType)
        return {};
    // Chord options with another algorithm are refused, not silently dropped.
    if (algorithmId != "chordgen")
        return "chord_rhythm/chord_type only apply to chordgen";

    // Empty text stands for both a wrong type and an unknown value, which works because no allowed
    // value is empty. The false asks for an exact match, so "Triad" is refused.
    const auto oneOf = [&arguments] (const char* key, const juce::StringArray& allowed)
    {
        const auto value = argValue (arguments, key);
        return value.isString() && allowed.contains (value.toString(), false) ? value.toString() : juce::String();
    };
    const juce::StringArray rhythms { "follow", "2bar", "1bar", "halfbar", "block", "offbeat" };
    const juce::StringArray types { "triad", "7th", "9th" };
    auto object = result::object();
    if (hasRhythm)
    {
        const auto rhythm = oneOf ("chord_rhythm", rhythms);
        if (rhythm.isEmpty())
            return "chord_rhythm must be one of: " + rhythms.joinIntoString (", ");
        result::put (object, "rhythm", rhythm);
    }
    if (hasType)
    {
        const auto type = oneOf ("chord_type", types);
        if (type.isEmpty())
            return "chord_type must be one of: " + types.joinIntoString (", ");
        // The members are named differently from the arguments: chord_type becomes "chords" and
        // chord_rhythm becomes "rhythm".
        result::put (object, "chords", type);
    }
    parameters = object;
    return {};
}

std::optional<double> parseTemperatureArg (const juce::var& arguments, bool& inRange)
{
    // Set before the early return, so an absent temperature counts as in range.
    inRange = true;
    if (! argPresent (arguments, "temperature"))
        return std::nullopt;
    const auto value = argValue (arguments, "temperature");
    if (! isJsonNumber (value))
        throw RpcError (invalidParams, "non-number argument 'temperature'");
    const auto temperature = numberOf (value);
    // Both limits are allowed. Written as what must hold, so that NaN, which fails each
    // comparison, is out of range.
    inRange = temperature >= 0.5 && temperature <= 1.5;
    return temperature;
}

// Sends one generation request and translates the reply for the cores. A failed request comes back
// as a run with success false and an error text.
ExportGenerationRun sendGenerateVariations (const MasterRec& master, const juce::String& seedFile,
                                            const juce::String& algorithmId, uint64_t rngSeed, int count,
                                            std::optional<double> temperature, const juce::File& outputFolder,
                                            bool exportMode, int64_t deadlineMs)
{
    auto request = command ("generate_variations");
    result::put (request, "seed_path", seedFile);
    result::put (request, "algorithm_id", algorithmId);
    result::put (request, "out_dir", outputFolder.getFullPathName());
    // 0 stands for no seed, so the member is left out and not sent as a seed of 0.
    if (rngSeed != 0)
        result::put (request, "rng_seed", (juce::int64) rngSeed);
    // Limited to 1-8: a request for 20 goes out as 8, so the reply may hold fewer variants than
    // the caller wanted.
    result::put (request, "count", juce::jlimit (1, maxRemoteVariants, count));
    if (temperature)
        result::put (request, "temperature", *temperature);

    // The Doruvu answers only when its run is over; the call's deadline bounds the wait.
    const auto left = deadlineMs - deadlineClockMs();
    // With the deadline 200 ms past, left is -200 and the wait becomes 1 ms, never zero or
    // negative. With 30000 ms left it is the full 30000.
    const auto reply = sendAuthedCommand (request, master, (int) juce::jlimit<int64_t> (1, variationExportDeadlineMs, left));

    ExportGenerationRun run;
    const bool ok = reply["ok"].isBool() && (bool) reply["ok"];
    const auto status = reply["status"].toString();
    // All three conditions are needed: "ok" true with any status but "generated" is still a
    // failure.
    if (! ok || ! reply["status"].isString() || status != "generated")
    {
        // The Doruvu's own error text comes first, then the one for a missing model, then the
        // general one.
        const auto error = reply["error"];
        if (error.isString() && error.toString().isNotEmpty())
            run.error = error.toString();
        else if (status == "model_unavailable")
            run.error = "AI model '" + algorithmId + "' not available on the target Doruvu";
        else
            run.error = "AI generation failed on the target Doruvu";
        return run;
    }

    // A "generated" reply without a variants array is a success with an empty list, so the core
    // has to cope with none.
    run.success = true;
    if (const auto* variants = reply["variants"].getArray())
        for (const auto& entry : *variants)
        {
            ExportVariant variant;
            variant.outputPath = entry["path"].toString();
            variant.label = entry["variant_label"].toString();
            variant.error = entry["error"].toString();
            const bool success = entry["success"].isBool() && (bool) entry["success"];
            const bool noop = entry["is_noop"].isBool() && (bool) entry["is_noop"];
            // In export mode an entry that failed is passed on as a successful noop: success false
            // and is_noop false become true and true. For a stack call both flags stay false. The
            // entry's error text is kept either way.
            variant.success = exportMode || success;
            variant.noop = exportMode ? (noop || ! success) : noop;
            run.variants.push_back (variant);
        }
    return run;
}

juce::var toolStackGenerate (const juce::var& arguments)
{
    auto checks = readSeedAndAlgorithm (arguments);
    if (const auto refusal = checkAlgorithmChoice (arguments, checks); refusal.isNotEmpty())
        return stackRefusal (refusal);

    const auto variantIndex = optInt (arguments, "variant_index", 0);
    if (variantIndex < 0)
        return stackRefusal ("variant_index must be >= 0");
    // The flags are kept beside the values because an absent row and row 0 both read as 0, and
    // only the flag separates auto-placement from the first row.
    const bool rowGiven = argPresent (arguments, "row"), columnGiven = argPresent (arguments, "col");
    const auto row = optInt (arguments, "row", 0), column = optInt (arguments, "col", 0);
    if (rowGiven && (row < 0 || row > 3))
        return stackRefusal ("row out of range (0-3)");
    if (columnGiven && (column < 0 || column > 3))
        return stackRefusal ("col out of range (0-3)");
    if (columnGiven && ! rowGiven)
        return stackRefusal ("col requires row (use row alone for auto-placement)");
    const auto seed = parseRngSeedArg (arguments);
    if (! seed)
        return stackRefusal (rngSeedRangeText);
    const bool overwrite = parseOverwriteArg (arguments);

    juce::var error;
    // Chosen before the clock starts and before any file is made, so a call without a target ends
    // here. It is needed for each algorithm, since the result is loaded into a Doruvu in any case.
    const auto master = chooseMaster (arguments, error, noMastersError());
    if (! master)
        return error;

    // An absolute time on the deadline clock, not a duration. Generation and placement share it,
    // so time spent on the first is gone for the second.
    const auto deadlineMs = deadlineClockMs() + stackGenerateDeadlineMs;
    // Looked up by the seed's own path, because the callback below receives the file to load and
    // not the seed.
    const auto seedRecord = lookupLibraryTempoKey (checks.seedPath);

    StackGenerateArgs args;
    args.seedPath = checks.seedPath;
    args.algorithmId = checks.algorithmId;
    args.algorithmParameters = checks.parameters;
    args.variantIndex = variantIndex;
    // 0 here means that the caller gave no seed.
    args.seed = *seed;
    args.rowGiven = rowGiven;
    args.row = row;
    args.columnGiven = columnGiven;
    args.column = column;
    args.overwrite = overwrite;
    args.workRoot = platform::mcpGenWorkRoot();
    args.deadlineMs = deadlineMs;

    // Left empty for the algorithms that are not neural, and the core then gets no remote
    // generator. The temperature is used in this callback alone; the others have theirs checked
    // and then ignored.
    StackGenerationCallback generate;
    if (isNeuralAlgorithm (checks.algorithmId))
        generate = [&] (const juce::String& snapshot, const juce::String& id, uint64_t rngSeed, int count, const juce::File& folder)
        { return sendGenerateVariations (*master, snapshot, id, rngSeed, count, checks.temperature, folder, false, deadlineMs); };
    // The overwrite flag and the seed's record are captured here because the callback's parameters
    // carry only the file and the cell.
    const PlacementCallback place = [&] (const juce::File& file, bool hasRow, int atRow, bool hasColumn, int atColumn)
    { return placeOnDoruvu (*master, seedRecord, overwrite, deadlineMs, file, hasRow, atRow, hasColumn, atColumn); };

    return stackResult (runStackGenerate (args, place, quillo::build::versionNumbers(), generate));
}

juce::var toolVariationExport (const juce::var& arguments)
{
    auto checks = readSeedAndAlgorithm (arguments);
    const auto outDir = requireString (arguments, "out_dir");
    const bool scan = parseExportScanArg (arguments);
    if (const auto refusal = checkAlgorithmChoice (arguments, checks); refusal.isNotEmpty())
        return result::error (refusal);

    const auto count = optInt (arguments, "count", 1);
    // 0 and negative counts are refused, not raised to 1; an absent count is 1.
    if (count < 1 || count > maxExportCount)
        return result::error ("count out of range (1.." + juce::String (maxExportCount) + ")");
    const auto seed = parseRngSeedArg (arguments);
    if (! seed)
        return result::error (rngSeedRangeText);

    // Filled only for the neural algorithms, so the others export with no Doruvu running. Whether
    // it is filled later decides if a remote callback exists.
    std::optional<MasterRec> master;
    if (isNeuralAlgorithm (checks.algorithmId))
    {
        juce::var error;
        master = chooseMaster (arguments, error,
                               result::error ("AI variation_export requires a running Doruvu (algorithm '" + checks.algorithmId
                                              + "' generates on the plugin); none is listening"));
        if (! master)
            return error;
    }

    // Starts after the target was chosen, so that choice does not count against the 60000 ms.
    const auto deadlineMs = deadlineClockMs() + variationExportDeadlineMs;
    VariationExportArgs args;
    args.seedPath = checks.seedPath;
    args.algorithmId = checks.algorithmId;
    args.algorithmParameters = checks.parameters;
    args.outputFolder = outDir;
    args.watchedRoots = watchedFolderRoots (libraryDbFile());
    args.count = count;
    args.seed = *seed;
    args.workRoot = platform::mcpGenWorkRoot();
    args.deadlineMs = deadlineMs;

    // Each request asks for maxRemoteVariants whatever the caller's count is: an export of 3 still
    // asks for 8, and the core gets the surplus. The true turns on the export reading of failed
    // entries.
    ExportGenerationCallback generate;
    if (master)
        generate = [&] (const juce::String& snapshot, const juce::String& id, uint64_t rngSeed, const juce::File& runFolder)
        {
            return sendGenerateVariations (*master, snapshot, id, rngSeed, maxRemoteVariants, checks.temperature, runFolder,
                                           true, deadlineMs);
        };
    // The export is over before exportResult begins, so the optional scan finds the files already
    // written.
    return exportResult (runVariationExport (args, quillo::build::versionNumbers(), generate), scan);
}
} // namespace quillo::mcp
