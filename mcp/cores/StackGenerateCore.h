#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AlgorithmManager;

// The stack_generate tool's work, and what it shares with the variation export:
// the locally run algorithms, the seed rules, the per-call work folders and the
// deadline test. Everything that needs a running Doruvu comes in as a callback.
// Request thread.
namespace quillo::mcp
{
struct Phase1Algorithm
{
    const char* id;
    int variants; // the usual count; range checks use the count produced
};

// The algorithms the tool program runs itself, in table order.
const std::vector<Phase1Algorithm>& phase1Algorithms();
bool isPhase1Algorithm (const juce::String& id);

// A finite whole number 1..2^32 as a seed, 2^32 wrapping to 1; else none.
std::optional<uint32_t> parseSeedValue (double value);
uint32_t pickNonzeroSeed();
// The clock a call's deadline is measured on, in ms: a steady one, so that a step of the
// wall clock neither ends a call early nor stretches it.
int64_t deadlineClockMs();
// Deadline 0 never expires.
bool deadlineExpired (int64_t deadlineMs, int64_t nowMs);
bool deadlineExpired (int64_t deadlineMs);

// "cmd_" + a fresh dashed UUID under the work root; not created.
juce::File makeCommandDir (const juce::File& workRoot);

// "<stem>__<algorithm>_v<index>_s<seed>_h<seed hash>.mid".
juce::String durableBasename (const juce::File& seedFile, const juce::String& seedHash, const juce::String& algorithmId,
                              int variantIndex, uint32_t seed);

struct ExportVariant
{
    juce::String outputPath;
    juce::String label;
    juce::String error;
    bool success = false;
    bool noop = false; // the algorithm could not apply this variant to the seed
};

struct ExportGenerationRun
{
    bool success = false;
    juce::String error;
    std::vector<ExportVariant> variants;
};

struct PlacementOutcome
{
    bool ok = false;
    juce::String statusText; // the Doruvu's word: "loaded", "rejected", ...
    int32_t placedRow = -1;
    int32_t placedColumn = -1;
    juce::String error;
};

// Makes the registry of local algorithms; empty means a plain AlgorithmManager.
using AlgorithmManagerFactory = std::function<std::unique_ptr<AlgorithmManager>()>;

// One local generation run of every variant into the folder. A standard
// exception from the algorithms reaches the caller.
ExportGenerationRun runLocalGeneration (const AlgorithmManagerFactory& makeAlgorithms, const juce::File& snapshot,
                                        const juce::String& algorithmId, uint64_t seed, const juce::File& outputFolder,
                                        const juce::var& parameters);

// The seed as the cores take it: the path with a link resolved, its size and
// modification time, or the refusal.
struct CheckedSeed
{
    juce::File file;
    int64_t sizeBytes = 0;
    int64_t modificationTimeMs = 0;
    bool found = false;
    juce::String error; // empty when usable
};
CheckedSeed checkSeed (const juce::String& seedPath);

// A call's command folder under the work root with the seed copied into it as
// "seed_snapshot<ext>", the only copy the algorithms read; or the error text.
// The caller removes the folder (ScopedDirRemover) whether or not this worked.
struct CommandFolder
{
    juce::File folder;
    juce::File snapshot;
    juce::String error;
};
CommandFolder makeCommandFolder (const juce::File& workRoot, const juce::File& seedFile);

struct StackGenerateArgs
{
    juce::String seedPath;
    juce::String algorithmId;
    juce::var algorithmParameters;
    int32_t variantIndex = 0;
    uint32_t seed = 0; // 0 picks one
    bool rowGiven = false;
    int32_t row = 0;
    bool columnGiven = false;
    int32_t column = 0;
    bool overwrite = false; // read only by the placement callback
    juce::File workRoot;
    int64_t deadlineMs = 0; // on deadlineClockMs; 0 none
};

struct StackGenerateOutcome
{
    enum Status : int32_t
    {
        Generated = 0,
        Noop = 1,
        Rejected = 2,
        Error = 3
    };

    int32_t status = Error;
    juce::String error;
    int32_t placedRow = -1;
    int32_t placedColumn = -1;
    juce::String seedPath;
    juce::String algorithmId;
    int32_t variantIndex = 0;
    uint32_t seed = 0;
    juce::String algorithmVersion;
    int64_t seedSize = 0;
    int64_t seedModificationTimeMs = 0;
};

// (final file, row given, row, column given, column)
using PlacementCallback = std::function<PlacementOutcome (const juce::File&, bool, int, bool, int)>;
// (seed snapshot path, algorithm id, seed, variant count, output folder)
using StackGenerationCallback
    = std::function<ExportGenerationRun (const juce::String&, const juce::String&, uint64_t, int, const juce::File&)>;

// Generates from the seed, checks and names the chosen variant and hands it to
// the placement. Without a generation callback only phase 1 algorithms run,
// locally through makeAlgorithms.
StackGenerateOutcome runStackGenerate (const StackGenerateArgs& args, const PlacementCallback& place,
                                       const juce::String& version, const StackGenerationCallback& generate,
                                       const AlgorithmManagerFactory& makeAlgorithms = {});
} // namespace quillo::mcp
