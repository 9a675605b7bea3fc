/*
 * Fills a folder with distinct variations of one seed by generating again and again with
 * successive rng seeds. runVariationExport checks the arguments, seed and output folder, snapshots
 * the seed and picks the given callback or a local wrapper as generator. ExportLoop then runs the
 * rounds, in which takeVariant validates, hashes, compares and publishes each variant. The loop
 * writes counts, files and stop reason straight into the caller's outcome, from which the final
 * status is derived. Files published before a later failure stay in the folder and in the outcome.
 */
#include "mcp/cores/VariationExportCore.h"

#include "app/platform/FileSystem.h"
#include "mcp/cores/FileExportUtil.h"
#include "mcp/cores/MidiReadable.h"

#include <exception>
#include <map>

namespace quillo::mcp
{
namespace
{
constexpr int maxCount = 64;
// Counts generation runs, not variants.
constexpr int maxAttempts = 400;
// Counts runs in a row that published nothing; a single published file starts the count anew.
constexpr int maxFruitlessRuns = 8;

VariationExportOutcome& fail (VariationExportOutcome& outcome, const juce::String& error)
{
    outcome.status = VariationExportOutcome::Error;
    outcome.error = error;
    return outcome;
}


// One export call's state across its generation runs.
class ExportLoop
{
public:
    ExportLoop (const VariationExportArgs& a, const ExportGenerationCallback& g, const juce::File& out, const juce::File& cmd,
                const juce::File& snap, const juce::String& stem, VariationExportOutcome& o)
        : args (a), generate (g), outDir (out), commandDir (cmd), snapshot (snap), seedStem (stem), outcome (o)
    {
    }

    // Files found already in place count as well, so a count of 5 is met by 3 created and 2
    // existing.
    bool reachedCount() const { return outcome.created + outcome.existing >= args.count; }
    bool anyVariantSeen() const { return seen; }

    // Runs until done; false when a round failed (the error is in the outcome).
    bool run (uint32_t firstSeed)
    {
        auto seed = firstSeed;
        int fruitless = 0;
        while (! reachedCount())
        {
            // The order of these tests decides which reason is reported when several limits are
            // reached together. None of them is an error, so run returns true.
            if (deadlineExpired (args.deadlineMs))
                return stop ("deadline");
            if (outcome.attempts >= maxAttempts)
                return stop ("max_attempts");
            if (fruitless >= maxFruitlessRuns)
                return stop ("stagnation");

            bool published = false;
            // runOnce returns false for an error and for the deadline alike; only the error text
            // tells them apart, and a deadline leaves it empty.
            if (! runOnce (seed, published))
                return outcome.error.isEmpty();
            fruitless = published ? 0 : fruitless + 1;
            // Wraps past 0, which stands for "no seed given". With at most 400 runs, no seed comes
            // up twice in a call.
            if (! reachedCount())
                seed = seed == 0xffffffffu ? 1u : seed + 1u;
        }
        return true;
    }

private:
    // Returns true so that run can pass it straight on; runOnce drops that value and returns false
    // to end the loop.
    bool stop (const char* reason)
    {
        outcome.stopReason = reason;
        return true;
    }

    // One generation run; false ends the loop (an error, or the deadline).
    bool runOnce (uint32_t seed, bool& published)
    {
        const auto runDir = commandDir.getChildFile ("run_" + freshDashedUuid());
        if (! platform::createFolderTree (runDir))
            return fail (outcome, "could not create per-run dir: " + runDir.getFullPathName()), false;
        // The folder goes when the round ends, so whatever is to last must be published before
        // then.
        const ScopedDirRemover removeRunDir (runDir);

        const auto run = generate (snapshot.getFullPathName(), args.algorithmId, seed, runDir);
        ++outcome.attempts;
        if (! run.success)
            return fail (outcome, "generation failed: " + run.error), false;
        if (run.variants.empty())
            return fail (outcome, "algorithm produced no variants"), false;
        // Generation may have used up the time, in which case the whole run is dropped
        // unpublished. Once variants are being taken, the deadline waits for the next round.
        if (deadlineExpired (args.deadlineMs))
            return stop ("deadline"), false;

        // The count is tested before each variant: if 5 are wanted and a run gives 8 new ones, the
        // last 3 are left out.
        for (size_t index = 0; index < run.variants.size() && ! reachedCount(); ++index)
            if (! takeVariant (run.variants[index], (int) index, seed, published))
                return false;
        return true;
    }

    bool takeVariant (const ExportVariant& variant, int index, uint32_t seed, bool& published)
    {
        // One failed variant ends the whole export, whereas a no-op is merely skipped.
        if (! variant.success)
            return fail (outcome, "variant failed: " + variant.error), false;
        if (variant.noop)
            return true;

        const auto file = juce::File::isAbsolutePath (variant.outputPath) ? juce::File (variant.outputPath) : juce::File();
        juce::String reason;
        if (! validateMidiReadable (file, reason))
            return fail (outcome, "generated output invalid (" + reason + ")"), false;
        const auto hash = hashFileHex (file);
        if (hash.isEmpty())
            return fail (outcome, "could not hash generated output"), false;

        // Set ahead of the duplicate test, so a run of mere duplicates still shows that the
        // algorithm can change this seed.
        seen = true;
        // An equal hash alone is not taken as proof; the bytes are compared too. A duplicate
        // leaves published untouched, so a run of nothing else counts as fruitless.
        for (const auto& earlier : filesByHash[hash])
            if (filesEqualBytes (earlier, file))
                return true;

        const auto result = publishAtomic (file, outDir, exportBasename (seedStem, args.algorithmId, variant.label, hash), hash,
                                           CollisionPolicy::AltName);
        if (result.status != PublishResult::Created && result.status != PublishResult::Existing)
            return fail (outcome, "publish failed: " + (result.error.isNotEmpty() ? result.error : juce::String ("unexpected collision"))),
                   false;

        // Remembers the published path, since the run's own file is gone by the time later rounds
        // compare against it.
        filesByHash[hash].push_back (juce::File (result.path));
        const bool preexisting = result.status == PublishResult::Existing;
        outcome.files.push_back ({ result.path, args.algorithmId, hash, variant.label, index, seed, preexisting });
        ++(preexisting ? outcome.existing : outcome.created);
        published = true;
        return true;
    }

    // These references, like outcome below, must outlive the loop; the folders, snapshot and stem
    // are copies.
    const VariationExportArgs& args;
    const ExportGenerationCallback& generate;
    const juce::File outDir, commandDir, snapshot;
    const juce::String seedStem;
    VariationExportOutcome& outcome;
    std::map<juce::String, std::vector<juce::File>> filesByHash;
    bool seen = false;
};
} // namespace

juce::String exportBasename (const juce::String& seedStem, const juce::String& algorithmId, const juce::String& label,
                             const juce::String& contentHash)
{
    auto name = sanitizeStem (seedStem) + "__" + algorithmId;
    // A label with no usable characters drops out together with its underscore, giving
    // "riff__chordgen_h" and the hash in place of "riff__chordgen_A_h".
    if (const auto kept = stemCharacters (label, 20); kept.isNotEmpty())
        name << "_" << kept;
    return name + "_h" + contentHash + ".mid";
}

VariationExportOutcome runVariationExport (const VariationExportArgs& args, const juce::String& version,
                                           const ExportGenerationCallback& generate,
                                           const AlgorithmManagerFactory& makeAlgorithms)
{
    VariationExportOutcome outcome;
    outcome.outputFolder = args.outputFolder;
    outcome.seedPath = args.seedPath;
    outcome.algorithmId = args.algorithmId;
    outcome.algorithmVersion = version;
    outcome.requested = args.count;

    if (! generate && ! isPhase1Algorithm (args.algorithmId))
        return fail (outcome, "unknown or unsupported algorithm_id '" + args.algorithmId
                                  + "' (shrinkexpand is excluded: deterministic time-stretch, ignores rng_seed)");
    if (args.count < 1 || args.count > maxCount)
        return fail (outcome, "count out of range (1.." + juce::String (maxCount) + ")");

    const auto seedFile = checkSeed (args.seedPath);
    outcome.seedSize = seedFile.sizeBytes;
    outcome.seedModificationTimeMs = seedFile.modificationTimeMs;
    if (seedFile.error.isNotEmpty())
        return fail (outcome, seedFile.error);

    juce::File outDir;
    juce::String error;
    // Comes before the command folder is made, so a refused output folder leaves no work folder
    // behind.
    if (! prepareOutDir (args.outputFolder, args.watchedRoots, outDir, error))
        return fail (outcome, error);

    const auto work = makeCommandFolder (args.workRoot, seedFile.file);
    const ScopedDirRemover removeCommandDir (work.folder);
    if (work.error.isNotEmpty())
        return fail (outcome, work.error);

    // Turns a standard exception into a failed run, so the loop counts the attempt and reports it
    // as it does any failed generation.
    const ExportGenerationCallback local = [&] (const juce::String& snapshotPath, const juce::String& id, uint64_t seed,
                                                const juce::File& runDir)
    {
        try
        {
            return runLocalGeneration (makeAlgorithms, juce::File (snapshotPath), id, seed, runDir, args.algorithmParameters);
        }
        catch (const std::exception& e)
        {
            ExportGenerationRun failedRun;
            failedRun.error = "generation threw: " + juce::String (e.what());
            return failedRun;
        }
    };

    outcome.seedBase = args.seed != 0 ? args.seed : pickNonzeroSeed();
    // Both operands are const lvalues of one type, so this refers to the callback itself and makes
    // no temporary for the loop to outlive.
    const auto& generator = generate ? generate : local;
    ExportLoop loop (args, generator, outDir, work.folder, work.snapshot,
                     seedFile.file.getFileNameWithoutExtension(), outcome);
    try
    {
        // On false, fail has already set status and error; the counts and files so far are
        // returned with them.
        if (! loop.run (outcome.seedBase))
            return outcome;
    }
    catch (const std::exception& e)
    {
        return fail (outcome, "export loop threw: " + juce::String (e.what()));
    }
    catch (...)
    {
        return fail (outcome, "export loop threw a non-standard exception");
    }

    // Noop needs all three signs: nothing published, the fruitless limit reached and no variant
    // ever usable. The stop reason is then cleared. A deadline after three no-op runs gives
    // Partial with no files instead.
    if (loop.reachedCount())
        outcome.status = VariationExportOutcome::Exported;
    else if (outcome.created + outcome.existing == 0 && outcome.stopReason == "stagnation" && ! loop.anyVariantSeen())
    {
        outcome.status = VariationExportOutcome::Noop;
        outcome.stopReason = {};
    }
    else
        outcome.status = VariationExportOutcome::Partial;
    return outcome;
}
} // namespace quillo::mcp
