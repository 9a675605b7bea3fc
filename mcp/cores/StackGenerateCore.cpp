/*
 * Generates variants from a seed MIDI file, picks one and hands it to a placement callback; the
 * seed check, command folder, clock and local generation here also serve the variation export.
 * runStackGenerate tests the arguments, checks the seed, copies it into a new command folder,
 * hashes the copy, generates from it, then validates, renames and places the chosen output. A
 * failing step returns early with the outcome fields set so far. The command folder is removed
 * when the call returns, so the placement must be done with the file by then.
 */
#include "mcp/cores/StackGenerateCore.h"

#include "app/platform/FileErrors.h"
#include "app/platform/FileSystem.h"
#include "app/platform/FileTimes.h"
#include "core/algorithms/AlgorithmManager.h"
#include "mcp/cores/FileExportUtil.h"
#include "mcp/cores/MidiReadable.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <random>

namespace quillo::mcp
{
namespace
{
// Limits what is asked of the generation callback; the index itself is checked later against what
// came back.
constexpr int maxNeuralVariants = 8;

StackGenerateOutcome& fail (StackGenerateOutcome& outcome, const juce::String& error)
{
    outcome.status = StackGenerateOutcome::Error;
    outcome.error = error;
    return outcome;
}

// The generation step: the callback's run, or the local algorithms'.
ExportGenerationRun generateVariants (const StackGenerateArgs& args, const StackGenerationCallback& generate,
                                      const AlgorithmManagerFactory& makeAlgorithms, const juce::File& snapshot,
                                      uint32_t seed, const juce::File& commandDir)
{
    // A callback takes precedence even for the local algorithms' ids. It is asked for just enough
    // variants to reach the index: index 2 asks for 3, while index 7 and anything above ask for 8.
    if (generate)
        return generate (snapshot.getFullPathName(), args.algorithmId, seed,
                         juce::jmin (args.variantIndex + 1, maxNeuralVariants), commandDir);
    // The algorithm parameters go to the local run only, as the callback's signature has no place
    // for them.
    return runLocalGeneration (makeAlgorithms, snapshot, args.algorithmId, seed, commandDir, args.algorithmParameters);
}

// Gives the chosen output its durable name in the command folder.
bool finalizeOutput (const juce::File& output, const juce::File& finalFile)
{
    // Must come before the delete below, which would otherwise remove the very output to be kept.
    if (output == finalFile)
        return true;
    finalFile.deleteFile();
    return output.moveFileTo (finalFile) || platform::copyToNewFile (output, finalFile);
}
} // namespace

const std::vector<Phase1Algorithm>& phase1Algorithms()
{
    static const std::vector<Phase1Algorithm> table {
        { "drum_mutation", 8 },         { "bassfromchord", 8 }, { "chordmelodyshuffle", 3 }, { "melodyvariationy", 3 },
        { "melodyvariationmarkov", 3 }, { "motifextractor", 1 }, { "chordgen", 8 },
    };
    return table;
}

bool isPhase1Algorithm (const juce::String& id)
{
    for (const auto& algorithm : phase1Algorithms())
        if (id == algorithm.id)
            return true;
    return false;
}

std::optional<uint32_t> parseSeedValue (double value)
{
    // The range is tested before the cast because converting a double that doesn't fit into
    // uint32_t is undefined. 7.0 passes, while 0, 7.5, NaN and infinity give none.
    if (! std::isfinite (value) || value < 1.0 || value > 4294967296.0 || std::floor (value) != value)
        return std::nullopt;
    // 2^32 is one more than uint32_t can hold. It becomes 1 and not 0, since a seed of 0 means
    // that one is to be picked.
    if (value == 4294967296.0)
        return 1u;
    return (uint32_t) value;
}

uint32_t pickNonzeroSeed()
{
    std::mt19937 random ((std::mt19937::result_type) juce::Time::getHighResolutionTicks());
    // Draws again on 0, which the argument structs reserve for "no seed given".
    for (;;)
        if (const auto value = (uint32_t) random(); value != 0)
            return value;
}

int64_t deadlineClockMs()
{
    // The steady clock's zero point is unspecified, so a value has meaning only against a deadline
    // computed from this same function.
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool deadlineExpired (int64_t deadlineMs, int64_t nowMs)
{
    // The deadline's own millisecond already counts as expired: with a deadline of 5000, 4999 is
    // in time and 5000 is not.
    return deadlineMs != 0 && nowMs >= deadlineMs;
}

bool deadlineExpired (int64_t deadlineMs)
{
    return deadlineExpired (deadlineMs, deadlineClockMs());
}

juce::File makeCommandDir (const juce::File& workRoot)
{
    return workRoot.getChildFile ("cmd_" + freshDashedUuid());
}

juce::String durableBasename (const juce::File& seedFile, const juce::String& seedHash, const juce::String& algorithmId,
                              int variantIndex, uint32_t seed)
{
    // The hash is the seed's, not the output's, so index and rng seed are needed to tell variants
    // apart. A stem "riff" with chordgen, index 2 and seed 7 starts "riff__chordgen_v2_s7_h".
    return sanitizeStem (seedFile.getFileNameWithoutExtension()) + "__" + algorithmId + "_v" + juce::String (variantIndex)
           + "_s" + juce::String (seed) + "_h" + seedHash + ".mid";
}

ExportGenerationRun runLocalGeneration (const AlgorithmManagerFactory& makeAlgorithms, const juce::File& snapshot,
                                        const juce::String& algorithmId, uint64_t seed, const juce::File& outputFolder,
                                        const juce::var& parameters)
{
    // A given factory must return a manager, as the pointer is used at once.
    const auto algorithms = makeAlgorithms ? makeAlgorithms() : std::make_unique<AlgorithmManager>();
    const auto result = algorithms->generateAllVariations (snapshot.getFullPathName(), algorithmId, seed, outputFolder, parameters);

    ExportGenerationRun run;
    run.success = result.success;
    run.error = result.error;
    // Rows keep their order, failed and no-op ones included, because a variant index addresses
    // this list directly.
    for (const auto& row : result.results)
        run.variants.push_back ({ row.outputPath, row.variantLabel, row.error, row.success, row.isNoop });
    return run;
}

CheckedSeed checkSeed (const juce::String& seedPath)
{
    CheckedSeed seed;
    // A relative path is not resolved against the current directory; the file stays empty and is
    // refused below.
    if (juce::File::isAbsolutePath (seedPath))
        seed.file = platform::linkedTarget (juce::File (seedPath));
    if (seed.file == juce::File() || ! seed.file.existsAsFile())
        return (seed.error = "seed_path not found or unreadable: " + seedPath), seed;

    // Set before the MIDI check, so a file that exists but is no readable MIDI returns found, size
    // and time together with an error.
    seed.found = true;
    const auto status = platform::fileStatus (seed.file);
    seed.sizeBytes = status.sizeBytes;
    seed.modificationTimeMs = status.modificationTimeMs;

    juce::String reason;
    if (! validateMidiReadable (seed.file, reason))
        seed.error = "seed rejected (" + reason + "): " + seedPath;
    return seed;
}

CommandFolder makeCommandFolder (const juce::File& workRoot, const juce::File& seedFile)
{
    CommandFolder work;
    const auto folder = makeCommandDir (workRoot);
    if (workRoot == juce::File() || ! platform::createFolderTree (folder))
        return (work.error = "could not create work dir: " + folder.getFullPathName()), work;
    // Filled only once the folder exists. If the snapshot then fails, the caller still gets the
    // folder back and can remove it.
    work.folder = folder;

    const auto snapshot = folder.getChildFile ("seed_snapshot" + seedFile.getFileExtension());
    juce::String cause;
    if (! platform::copyToNewFile (seedFile, snapshot, &cause))
        return (work.error = platform::withCause ("could not snapshot seed into work dir", cause)), work;
    work.snapshot = snapshot;
    return work;
}

StackGenerateOutcome runStackGenerate (const StackGenerateArgs& args, const PlacementCallback& place,
                                       const juce::String& version, const StackGenerationCallback& generate,
                                       const AlgorithmManagerFactory& makeAlgorithms)
{
    StackGenerateOutcome outcome;
    outcome.seedPath = args.seedPath;
    outcome.algorithmId = args.algorithmId;
    outcome.variantIndex = args.variantIndex;
    outcome.algorithmVersion = version;

    // With a callback any id is passed through; the table limits local runs only.
    if (! generate && ! isPhase1Algorithm (args.algorithmId))
        return fail (outcome, "unknown or unsupported algorithm_id '" + args.algorithmId
                                  + "' (shrinkexpand is excluded: it is a deterministic time-stretch that ignores rng_seed)");
    if (args.variantIndex < 0)
        return fail (outcome, "variant_index must be >= 0");

    const auto seedFile = checkSeed (args.seedPath);
    // Copied before the error test, so a seed refused for its content is still described in the
    // outcome.
    outcome.seedSize = seedFile.sizeBytes;
    outcome.seedModificationTimeMs = seedFile.modificationTimeMs;
    if (seedFile.error.isNotEmpty())
        return fail (outcome, seedFile.error);

    const auto work = makeCommandFolder (args.workRoot, seedFile.file);
    // Stands before the error test because makeCommandFolder can fail after it has created the
    // folder.
    const ScopedDirRemover removeCommandDir (work.folder);
    if (work.error.isNotEmpty())
        return fail (outcome, work.error);
    const auto& commandDir = work.folder;
    const auto& snapshot = work.snapshot;
    // Hashes the snapshot and not the original, so the name matches the bytes the algorithms read
    // even if the seed file changes meanwhile.
    const auto seedHash = hashFileHex (snapshot);
    if (seedHash.isEmpty())
        return fail (outcome, "could not hash seed snapshot");

    // The outcome reports the seed really used, so a picked one can be passed in again.
    outcome.seed = args.seed != 0 ? args.seed : pickNonzeroSeed();

    ExportGenerationRun run;
    // Only standard exceptions from the generation become an error outcome; others leave this
    // function, as does whatever the placement throws.
    try
    {
        run = generateVariants (args, generate, makeAlgorithms, snapshot, outcome.seed, commandDir);
    }
    catch (const std::exception& e)
    {
        return fail (outcome, "generation threw: " + juce::String (e.what()));
    }

    if (! run.success)
        return fail (outcome, "generation failed: " + run.error);
    if (run.variants.empty())
        return fail (outcome, "algorithm produced no variants");
    const auto count = (int) run.variants.size();
    // Tests the count really produced: three variants make index 3 fail with "0..2". Negative
    // indexes were refused earlier, so the cast below holds.
    if (args.variantIndex >= count)
        return fail (outcome, "variant_index " + juce::String (args.variantIndex) + " out of range (0.."
                                  + juce::String (count - 1) + ")");

    const auto& chosen = run.variants[(size_t) args.variantIndex];
    if (! chosen.success)
        return fail (outcome, "selected variant failed: " + chosen.error);
    // Not an error: the call ends with an empty error text and no placement.
    if (chosen.noop)
    {
        outcome.status = StackGenerateOutcome::Noop;
        return outcome;
    }

    const auto output = juce::File::isAbsolutePath (chosen.outputPath) ? juce::File (chosen.outputPath) : juce::File();
    juce::String reason;
    if (! validateMidiReadable (output, reason))
        return fail (outcome, "generated output invalid (" + reason + ")");

    const auto finalFile = commandDir.getChildFile (durableBasename (seedFile.file, seedHash, args.algorithmId,
                                                                     args.variantIndex, outcome.seed));
    if (! finalizeOutput (output, finalFile))
        return fail (outcome, "could not finalize output file");
    if (! finalFile.existsAsFile())
        return fail (outcome, "finalized output missing");
    // Last point at which the call can give up without effect; once place is called, the deadline
    // is not looked at again.
    if (deadlineExpired (args.deadlineMs))
        return fail (outcome, "deadline expired after generation; nothing was loaded");

    const auto placed = place (finalFile, args.rowGiven, args.row, args.columnGiven, args.column);
    if (placed.ok)
    {
        outcome.status = StackGenerateOutcome::Generated;
        outcome.placedRow = placed.placedRow;
        outcome.placedColumn = placed.placedColumn;
    }
    else if (placed.statusText == "rejected")
    {
        // A rejection keeps its own status and the callback's text. Any other word without ok
        // becomes an error, with a stock text if none was given.
        outcome.status = StackGenerateOutcome::Rejected;
        outcome.error = placed.error;
    }
    else
    {
        fail (outcome, placed.error.isNotEmpty() ? placed.error : juce::String ("placement failed"));
    }
    return outcome;
}
} // namespace quillo::mcp
