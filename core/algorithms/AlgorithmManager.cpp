/*
 * Stores the algorithms in a map by id and runs one of them on a source file, writing into the
 * private temporary folder or a folder the caller names. Each generate method looks up the
 * algorithm, settles the folder and the seed, and then calls process. generateSingleVariation and
 * generateAllVariations go through prepareRun and processCatching, so an unknown id, a missing
 * source or a standard exception comes back as error text that is also logged. generateVariations
 * does its own lookup, returns an empty list when it can't start and lets exceptions through. The
 * map is the only state, and generating doesn't change it.
 */
#include "core/algorithms/AlgorithmManager.h"

#include "app/platform/FileSystem.h"
#include "app/platform/McpWorkRoot.h"
#include "core/algorithms/BassFromChordAlgorithm.h"
#include "core/algorithms/ChordGenAlgorithm.h"
#include "core/algorithms/ChordMelodyShuffleAlgorithm.h"
#include "core/algorithms/DrumMutationAlgorithm.h"
#include "core/algorithms/MirrorAlgorithm.h"
#include "core/algorithms/RhythmTransformAlgorithm.h"
#include "core/algorithms/MelodyVariationMarkovAlgorithm.h"
#include "core/algorithms/MelodyVariationYAlgorithm.h"
#include "core/algorithms/ShrinkExpandAlgorithm.h"
#include "core/algorithms/MotifExtractorAlgorithm.h"
#include "core/model/RandomGenerator.h"

#include "app/log/QuilloLog.h"

#include <exception>

namespace
{
const char* const singlePrefix = "AlgorithmManager::generateSingleVariation: ";
const char* const allPrefix = "AlgorithmManager::generateAllVariations: ";

// A path as a file; a relative or empty path names no file (the framework
// refuses relative paths).
juce::File sourceFileOf (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// Runs the algorithm; the error text of a standard exception, empty on success.
juce::String processCatching (BaseAlgorithm& algorithm, const juce::File& source, const juce::File& folder,
                              const BaseAlgorithm::Parameters& parameters, std::vector<BaseAlgorithm::Result>& results)
{
    try
    {
        results = algorithm.process (source, folder, parameters);
        return {};
    }
    catch (const std::exception& e)
    {
        // When process throws, the assignment above has not happened, so the vector still holds
        // what the caller passed in. Clearing it means an error comes with no results. Exceptions
        // not derived from std::exception pass through.
        results.clear();
        return "Exception in algorithm: " + juce::String (e.what());
    }
}
juce::String privateFolderError()
{
    // Spells the path out again because getTempFolder returns an empty file on failure, which no
    // longer carries the name.
    return "temporary folder is not a private folder of this user: "
           + juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillo_variations").getFullPathName();
}
} // namespace

AlgorithmManager::AlgorithmManager()
{
    registerAlgorithms();
}

AlgorithmManager::~AlgorithmManager() = default;

// The ids used as keys here are the exact strings that find expects. An id outside this list is
// unknown until registerExternalAlgorithm adds it.
void AlgorithmManager::registerAlgorithms()
{
    // The built-in algorithms; each one that exists is stored here, without log lines.
    algorithms["bassfromchord"] = std::make_unique<BassFromChordAlgorithm>();
    algorithms["chordmelodyshuffle"] = std::make_unique<ChordMelodyShuffleAlgorithm>();
    algorithms["drum_mutation"] = std::make_unique<DrumMutationAlgorithm>();
    algorithms["rhythm_transform"] = std::make_unique<RhythmTransformAlgorithm>();
    algorithms["mirror"] = std::make_unique<MirrorAlgorithm>();
    algorithms["chordgen"] = std::make_unique<ChordGenAlgorithm>();
    algorithms["melodyvariationmarkov"] = std::make_unique<MelodyVariationMarkovAlgorithm>();
    algorithms["melodyvariationy"] = std::make_unique<MelodyVariationYAlgorithm>();
    algorithms["shrinkexpand"] = std::make_unique<ShrinkExpandAlgorithm>();
    algorithms["motifextractor"] = std::make_unique<MotifExtractorAlgorithm>();
}

void AlgorithmManager::registerExternalAlgorithm (const juce::String& id, std::unique_ptr<BaseAlgorithm> algorithm)
{
    // Replacing an entry destroys the old algorithm, so a pointer obtained earlier from find for
    // this id dangles. A null algorithm leaves a null entry, which find reports like an unknown
    // id.
    algorithms[id] = std::move (algorithm);
    QuilloLog::write ("AlgorithmManager: registered external algorithm " + id);
}

// The map keeps ownership of the returned pointer. The lookup does not insert a missing id, as
// operator[] would, so it stays a pure read.
BaseAlgorithm* AlgorithmManager::find (const juce::String& id) const
{
    const auto found = algorithms.find (id);
    return found != algorithms.end() ? found->second.get() : nullptr;
}

// Checks the id before the source, so with both wrong the error names the algorithm. Callers must
// test error rather than the pointer, because algorithm is already set when the source is missing.
AlgorithmManager::PreparedRun AlgorithmManager::prepareRun (const juce::String& id, const juce::String& sourcePath) const
{
    PreparedRun run;
    run.algorithm = find (id);
    if (run.algorithm == nullptr)
    {
        run.error = "Unknown algorithm: " + id;
        return run;
    }
    run.source = sourceFileOf (sourcePath);
    if (! run.source.existsAsFile())
        run.error = "Source file not found: " + sourcePath;
    return run;
}

bool AlgorithmManager::hasAlgorithm (const juce::String& id) const
{
    return find (id) != nullptr;
}

std::vector<AlgorithmManager::AlgorithmInfo> AlgorithmManager::getAvailableAlgorithms() const
{
    std::vector<AlgorithmInfo> infos;
    // Null entries are skipped, which keeps this list in step with hasAlgorithm. The name comes
    // from the algorithm itself, not from the map key.
    for (const auto& [id, algorithm] : algorithms)
        if (algorithm != nullptr)
            infos.push_back ({ algorithm->getName(), algorithm->getDisplayName(), algorithm->getExpectedVariantCount(),
                               algorithm->requiresParameters() });
    return infos;
}

juce::String AlgorithmManager::getAlgorithmFileTag (const juce::String& id) const
{
    // A registered algorithm's own tag wins; the fixed tags below apply only while those ids have
    // no algorithm in the map.
    if (const auto* algorithm = find (id))
        return algorithm->getFileTag();
    if (id == "melody_ai_chords")
        return "AIChordsImprov";
    if (id == "drums_ai")
        return "AIDrums";
    if (id == "trio_ai")
        return "AITrio";
    return "UnknownAlgorithm";
}

// An empty file means the folder could not be prepared as private. Callers compare against
// juce::File() before they write.
juce::File AlgorithmManager::getTempFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillo_variations");
    // The temporary folder is shared by every user: a link or someone else's folder there is never written into.
    return quillo::platform::preparePrivateFolder (folder) ? folder : juce::File();
}

// Supplies the seed when the caller has none. The methods that take a seed treat 0 as "none", so 0
// itself can't be requested.
uint64_t AlgorithmManager::derivedSeed (const juce::String& sourcePath, const BaseAlgorithm& algorithm) const
{
    return MidiAlgorithms::makeTimeSeed (sourcePath, algorithm.getFileTag());
}

// Only the id and the folder are checked here; the source goes to process as sourceFileOf gives
// it. An empty list can mean an unknown id, a refused folder or a run without results, and the log
// tells the first two apart.
std::vector<AlgorithmManager::GenerationResult> AlgorithmManager::generateVariations (const juce::String& sourcePath, const juce::String& id,
                                                                                      const juce::var& parameters)
{
    auto* algorithm = find (id);
    if (algorithm == nullptr)
    {
        QuilloLog::write ("AlgorithmManager: Unknown algorithm: " + id);
        return {};
    }

    const auto folder = getTempFolder();
    if (folder == juce::File())
    {
        QuilloLog::write ("AlgorithmManager: " + privateFolderError());
        return {};
    }
    const BaseAlgorithm::Parameters runParameters { parameters, derivedSeed (sourcePath, *algorithm) };
    const auto results = algorithm->process (sourceFileOf (sourcePath), folder, runParameters);

    std::vector<GenerationResult> rows;
    for (const auto& result : results)
    {
        // Failed variants keep their row, so rows match the algorithm's results one to one.
        // GenerationResult has no error field, so the reason goes only to the log.
        rows.push_back ({ result.outputPath, id, result.variantLabel, result.success });
        if (! result.success)
            QuilloLog::write ("AlgorithmManager: " + result.error);
    }
    return rows;
}

// Runs the whole algorithm and then picks one result by its index. The files of the other variants
// are not removed here.
AlgorithmManager::SingleVariantResult AlgorithmManager::generateSingleVariation (const juce::String& sourcePath, const juce::String& id,
                                                                                int variantIndex, uint64_t seed)
{
    SingleVariantResult single;
    single.algorithmId = id;

    // Every early exit goes through this, so the error is both logged and returned, with success
    // still false and the algorithm id already filled in.
    const auto fail = [&single] (const juce::String& error)
    {
        single.error = error;
        QuilloLog::write (singlePrefix + error);
        return single;
    };

    const auto run = prepareRun (id, sourcePath);
    if (run.error.isNotEmpty())
        return fail (run.error);

    // Fetched after prepareRun, so an unknown id or a missing source does not create the folder.
    const auto folder = getTempFolder();
    if (folder == juce::File())
        return fail (privateFolderError());
    const BaseAlgorithm::Parameters runParameters { juce::var(), seed != 0 ? seed : derivedSeed (sourcePath, *run.algorithm) };
    std::vector<BaseAlgorithm::Result> results;
    if (const auto error = processCatching (*run.algorithm, run.source, folder, runParameters, results); error.isNotEmpty())
        return fail (error);

    // The index counts from 0: with 4 results, 0 to 3 pass and 4 or -1 fails. An empty result list
    // fails for every index.
    if (variantIndex < 0 || (size_t) variantIndex >= results.size())
        return fail ("Variant index " + juce::String (variantIndex) + " out of range (got " + juce::String ((int) results.size()) + " results)");

    const auto& chosen = results[(size_t) variantIndex];
    single.outputPath = chosen.outputPath;
    single.variantLabel = chosen.variantLabel;
    single.success = chosen.success;
    single.isNoop = chosen.isNoop;
    // A variant that failed by itself hands its error to the caller without a log line, unlike the
    // failures that go through fail.
    if (! chosen.success)
        single.error = chosen.error;
    return single;
}

AlgorithmManager::AllVariantsResult AlgorithmManager::generateAllVariations (const juce::String& sourcePath, const juce::String& id, uint64_t seed,
                                                                            const juce::File& outputFolder, const juce::var& parameters)
{
    AllVariantsResult all;
    all.algorithmId = id;

    const auto fail = [&all] (const juce::String& error)
    {
        all.error = error;
        QuilloLog::write (allPrefix + error);
        return all;
    };

    const auto run = prepareRun (id, sourcePath);
    if (run.error.isNotEmpty())
        return fail (run.error);

    // Stored before the run, so the caller learns the seed even if the folder or the algorithm
    // fails later. It stays 0 when prepareRun fails.
    all.seedUsed = seed != 0 ? seed : derivedSeed (sourcePath, *run.algorithm);

    // A shallow copy: the algorithm may not change the caller's object.
    juce::var runParams;
    // Void or non-object parameters give a null pointer here, and runParams stays void.
    if (auto* object = parameters.getDynamicObject())
    {
        // The var made below takes over this object through its reference count. Only the top
        // level is copied: nested objects and arrays are still shared with the caller.
        auto* copy = new juce::DynamicObject();
        for (const auto& property : object->getProperties())
            copy->setProperty (property.name, property.value);
        runParams = juce::var (copy);
    }

    // The temporary folder is prepared even when the caller names another one, but its failure
    // then has no effect because the folder is replaced below.
    auto folder = getTempFolder();
    if (outputFolder != juce::File())
    {
        if (! outputFolder.isDirectory())
            quillo::platform::createFolderTree (outputFolder);
        folder = outputFolder;
    }
    if (folder == juce::File())
        return fail (privateFolderError());

    if (const auto error = processCatching (*run.algorithm, run.source, folder, { runParams, all.seedUsed }, all.results); error.isNotEmpty())
        return fail (error);

    // Means that the run ended without an exception. Single results can still have failed, so
    // check the success flag of each one.
    all.success = true;
    return all;
}
