/*
 * Turns one MIDI file and a list of transforms into new files in a chosen folder, then reports
 * what was written and what was skipped. Each transform is checked and expanded into one or more
 * entries of a single job, which keep the index of the transform they came from and point into the
 * style and rework libraries. The argument checks come before the job runs, so one bad transform
 * stops the whole list from starting. The outcome is then reshaped into an object, with an
 * optional scan of the output folder at the end.
 */
#include "mcp/tools/RhythmTransformHandler.h"

#include "app/platform/McpWorkRoot.h"
#include "core/rhythm/RhythmStyleLibrary.h"
#include "library/db/QuilloDatabase.h"
#include "library/records/FileRecord.h"
#include "mcp/cores/FileExportUtil.h"
#include "mcp/cores/MidiReadable.h"
#include "mcp/cores/RhythmTransformTool.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/ExportFolderScan.h"
#include "mcp/tools/LibraryAccess.h"

namespace quillo::mcp
{
namespace
{
// The refusal text in toolRhythmTransform writes this limit out as 32, so both must change
// together.
constexpr int maxTransforms = 32;

// Being noreturn, it lets the code after a failed lookup rely on a non-null pointer, as with
// family->patterns below.
[[noreturn]] void refuse (const juce::String& text) { throw RpcError (invalidParams, text); }

bool optBool (const juce::var& arguments, const juce::String& key, bool defaultValue)
{
    if (! argPresent (arguments, key))
        return defaultValue;
    const auto value = argValue (arguments, key);
    if (! value.isBool())
        refuse ("argument '" + key + "' must be a boolean");
    return (bool) value;
}

// Returns 0 for "auto" or an absent argument. Because 0 has that meaning, an explicit 0 is refused
// just as 17 is.
int parseOutputChannel (const juce::var& arguments)
{
    if (! argPresent (arguments, "output_channel"))
        return 0;
    const auto value = argValue (arguments, "output_channel");
    // Tested before optInt, which is meant for numbers. The match is exact, so "Auto" does not
    // count as "auto".
    if (value.isString() && value.toString() == "auto")
        return 0;
    const auto channel = optInt (arguments, "output_channel", 0);
    if (channel < 1 || channel > 16)
        refuse ("output_channel must be 'auto' or an integer 1..16");
    return channel;
}

// Adds one entry for the drums, or one for each companion of the family: a family with three
// companions gives three entries that share the same index.
void addStyleEntries (const juce::var& transform, int index, std::vector<RhythmTransformEntry>& entries)
{
    const bool hasFamily = argPresent (transform, "family"), hasPattern = argPresent (transform, "pattern");
    if (! hasFamily || ! hasPattern || argPresent (transform, "rework") || argPresent (transform, "amount"))
        refuse ("style transform requires family and pattern only");
    const auto familyId = requireString (transform, "family");
    const auto patternId = requireString (transform, "pattern");
    const RhythmStyleFamily* family = nullptr;
    for (const auto& candidate : RhythmStyleLibrary::allFamilies())
        if (candidate.id == familyId)
        {
            // The address ends up in the job, so the collection behind allFamilies must outlive
            // the run.
            family = &candidate;
            break;
        }
    if (family == nullptr)
        refuse ("unknown family '" + familyId + "' (valid: " + rhythmFamilyIds() + ")");
    const RhythmPattern* pattern = nullptr;
    juce::StringArray patternIds;
    // This loop has no break because it also gathers the ids for the refusal text; the null test
    // keeps the first match.
    for (const auto& candidate : family->patterns)
    {
        patternIds.add (candidate.id);
        if (pattern == nullptr && candidate.id == patternId)
            pattern = &candidate;
    }
    if (pattern == nullptr)
        refuse ("unknown pattern '" + patternId + "' for " + familyId + " (valid: " + patternIds.joinIntoString (", ") + ")");

    const auto part = argPresent (transform, "part") ? requireString (transform, "part") : juce::String ("drums");
    if (part != "drums" && part != "companions")
        refuse ("part must be drums or companions");
    if (part == "drums")
    {
        // The values are positional. Null companion and rework pointers make this a plain drum
        // entry.
        entries.push_back ({ index, family, pattern, nullptr, nullptr, false, 0 });
        return;
    }
    // Without this check the loop below would add nothing, and the transform would vanish from the
    // job unnoticed.
    if (family->companions.empty())
        refuse ("part=companions requires a family with companions");
    for (const auto& companion : family->companions)
        entries.push_back ({ index, family, pattern, &companion, nullptr, true, 0 });
}

// Reached only when the transform has neither family nor pattern, so a missing rework means it
// asks for nothing usable.
void addReworkEntry (const juce::var& transform, int index, std::vector<RhythmTransformEntry>& entries)
{
    if (! argPresent (transform, "rework"))
        refuse ("each transform must contain exactly family+pattern or rework");
    if (argPresent (transform, "part"))
        refuse ("part is only valid for a family/pattern transform");
    const auto reworkId = requireString (transform, "rework");
    const ReworkTransforms::ReworkSpec* rework = nullptr;
    for (const auto& candidate : ReworkTransforms::allReworks())
        if (candidate.id == reworkId)
        {
            rework = &candidate;
            break;
        }
    if (rework == nullptr)
        refuse ("unknown rework '" + reworkId + "' (valid: " + rhythmReworkIds() + ")");
    int amount = 0;
    // Only a rework with a parameter takes an amount. An absent amount uses the parameter's
    // default, and both limits are inclusive: with limits of 1 and 8, 8 passes and 9 is refused.
    if (rework->parameter)
    {
        const auto& parameter = *rework->parameter;
        amount = optInt (transform, "amount", parameter.defaultValue);
        if (amount < parameter.min || amount > parameter.max)
            refuse ("amount out of range (" + juce::String (parameter.min) + ".." + juce::String (parameter.max) + ")");
    }
    else if (argPresent (transform, "amount"))
        refuse ("amount is not supported by rework '" + reworkId + "'");
    entries.push_back ({ index, nullptr, nullptr, nullptr, rework, false, amount });
}

// The library's classification of the source; empty when the library or the row is missing.
juce::String classificationOf (const juce::String& sourcePath)
{
    QuilloDatabase db;
    // A library that does not open is no error here, since the transform can run without a
    // classification.
    if (! db.openReadOnly (libraryDbFile()))
        return {};
    return resolveLibraryPath (db, sourcePath).midiClassification;
}

// Describes one output file, leaving out the properties that do not apply to it.
juce::var fileEntry (const RhythmFileOutcome& file)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("path", file.path);
    object->setProperty ("file_status", file.fileStatus);
    // The pairs point at the record's own strings, which avoids copying them; an empty string
    // leaves its property out.
    for (const auto& [key, text] : { std::pair<const char*, const juce::String*> { "family", &file.familyId },
                                     { "pattern", &file.patternId },
                                     { "part", &file.part },
                                     { "companion", &file.companionId } })
        if (text->isNotEmpty())
            object->setProperty (key, *text);
    object->setProperty ("stack_row", file.stackRow);
    if (file.reworkId.isNotEmpty())
        object->setProperty ("rework", file.reworkId);
    // The flag separates an amount of 0, which is reported, from a rework that has no amount.
    if (file.hasAmount)
        object->setProperty ("amount", file.amount);
    // The counts and their unit appear together or not at all, so a reader never sees zeros that
    // were not measured.
    if (file.hasStatistics)
    {
        object->setProperty ("kept", file.kept);
        object->setProperty ("added", file.added);
        object->setProperty ("removed", file.removed);
        object->setProperty ("stats_unit", file.statisticsUnit);
    }
    return juce::var (object);
}
} // namespace

// Reads the same collection as the lookup in addStyleEntries, so the ids offered in a refusal are
// the ones it accepts.
juce::String rhythmFamilyIds()
{
    juce::StringArray ids;
    for (const auto& family : RhythmStyleLibrary::allFamilies())
        ids.add (family.id);
    return ids.joinIntoString (", ");
}

juce::String rhythmReworkIds()
{
    juce::StringArray ids;
    for (const auto& rework : ReworkTransforms::allReworks())
        ids.add (rework.id);
    return ids.joinIntoString (", ");
}

// Checks the source, the output folder, the options and the transforms in that order, runs the job
// once and builds the answer.
juce::var toolRhythmTransform (const juce::var& arguments)
{
    // A misspelled option is refused here; otherwise its default would apply without the caller
    // noticing.
    requireOnlyKeys (arguments,
                     { "source_path", "out_dir", "transforms", "keep_source", "keep_ghosts", "protect_accents", "output_channel",
                       "scan" },
                     "argument");
    const auto sourcePath = requireString (arguments, "source_path");
    const juce::String sourceRule ("source_path must be an absolute readable MIDI file (<=5 MiB)");
    // The path must be known to be absolute before juce::File objects are made from it.
    if (! juce::File::isAbsolutePath (sourcePath))
        refuse (sourceRule);
    juce::String reason;
    // The general rule is always given, with the specific reason added when the check supplies
    // one.
    if (! validateMidiReadable (juce::File (sourcePath), reason))
        refuse (reason.isEmpty() ? sourceRule : sourceRule + ": " + reason);

    RhythmJob job;
    job.sourceFile = juce::File (sourcePath);
    juce::String error;
    // On success this fills job.outputFolder. It runs before the transforms are checked, so a bad
    // folder is reported first.
    if (! prepareOutDir (requireString (arguments, "out_dir"), watchedFolderRoots (libraryDbFile()), job.outputFolder, error))
        refuse (error);

    const auto transforms = argValue (arguments, "transforms");
    if (! transforms.isArray() || transforms.size() < 1 || transforms.size() > maxTransforms)
        refuse ("transforms must be an array of 1..32 entries");
    job.keepSource = optBool (arguments, "keep_source", true);
    job.keepGhosts = optBool (arguments, "keep_ghosts", true);
    job.protectAccents = optBool (arguments, "protect_accents", false);
    job.outputChannel = parseOutputChannel (arguments);
    for (int index = 0; index < transforms.size(); ++index)
    {
        const auto& transform = transforms[index];
        requireOnlyKeys (transform, { "family", "pattern", "part", "rework", "amount" }, "transform");
        // Either key alone selects the style branch, so a family without a pattern gets the
        // message about needing both.
        if (argPresent (transform, "family") || argPresent (transform, "pattern"))
            addStyleEntries (transform, index, job.transforms);
        else
            addReworkEntry (transform, index, job.transforms);
    }
    // Parsed before the job so that a bad value is refused while no output has been written yet.
    const bool scan = parseExportScanArg (arguments);

    const auto workRoot = platform::mcpGenWorkRoot();
    // The fresh id gives each run its own work folder, so runs do not share intermediate files.
    // With no work root, workFolder keeps its default.
    if (workRoot != juce::File())
        job.workFolder = workRoot.getChildFile ("rhythm_" + freshPlainUuid());
    const auto outcome = runRhythmTransform (job, classificationOf (sourcePath));

    auto* object = new juce::DynamicObject();
    // Only the status "error" makes this false, so a run that skipped some transforms can still be
    // ok; callers should read `skipped` too.
    object->setProperty ("ok", outcome.status != "error");
    object->setProperty ("status", outcome.status);
    object->setProperty ("source_path", sourcePath);
    object->setProperty ("output_channel", outcome.outputChannel);
    juce::Array<juce::var> files, skipped;
    for (const auto& file : outcome.files)
        files.add (fileEntry (file));
    for (const auto& skip : outcome.skipped)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("index", skip.index);
        entry->setProperty ("reason", skip.reason);
        skipped.add (juce::var (entry));
    }
    object->setProperty ("files", files);
    object->setProperty ("skipped", skipped);
    // The property exists only when a scan was asked for. If no file is listed the folder is not
    // scanned, and the reason is given instead.
    if (scan)
        object->setProperty ("scan", files.isEmpty() ? exportScanSkipped ("nothing_written")
                                                     : scanExportFolder (argValue (arguments, "out_dir").toString()));
    return juce::var (object);
}
} // namespace quillo::mcp
