/*
 * Runs the requested algorithms one after another and turns their temporary outputs into files of
 * the transforms folder. The main function checks the source and the folders, fixes the name parts
 * shared by the whole call, then builds each algorithm's parameters, copies every usable result to
 * a staging file and has that renamed to a free name. A missing source or folder ends the call
 * with an empty list. A standard exception from one algorithm, or an unusable result, is logged
 * and the loop goes on.
 */
#include "master/transforms/VariationGeneration.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileSystem.h"
#include "core/algorithms/AlgorithmManager.h"
#include "core/algorithms/MasterAlgorithmFactory.h"
#include "master/transforms/TransformNames.h"

#include <exception>

namespace quillo::master
{
namespace
{
const char* const knownIds[] = { "melodyvariationy", "melodyvariationmarkov", "bassfromchord", "drum_mutation",
                                 "chordmelodyshuffle", "shrinkexpand", "motifextractor", "mirror", "chordgen",
                                 "melody_ai_attention", "melody_ai_chords", "drums_ai", "trio_ai" };
const char* const neuralIds[] = { "melody_ai_attention", "melody_ai_chords", "drums_ai", "trio_ai" };

template <size_t N>
bool among (const juce::String& id, const char* const (&ids)[N])
{
    for (const auto* known : ids)
        if (id == known)
            return true;
    return false;
}


juce::String plainUuid()
{
    return juce::Uuid().toString();
}

} // namespace

// Names are not tested beforehand: the rename itself reports an occupied name through its last
// argument, and only that report leads to the next number. Any other failure ends the search with
// an empty File. With base "x" the order is x.mid, x_2.mid, x_3.mid, up to x_9999.mid.
juce::File VariationGeneration::placeVariant (const juce::File& staging, const juce::File& folder, const juce::String& base)
{
    for (int n = 1; n < 10000; ++n)
    {
        const auto target = quillo::platform::plainChildFile (folder, (n == 1 ? base : base + "_" + juce::String (n)) + ".mid");
        if (target == juce::File())
            return {};
        bool taken = false;
        if (quillo::platform::noReplaceRename (staging, target, taken))
        {
            staging.deleteFile(); // a hard link leaves the staging name behind
            return target;
        }
        if (! taken)
            return {};
    }
    return {};
}
// Two ids leave early: "mirror" gets the caller's value untouched and "drum_mutation" gets a void
// value. Neither is told the count here, so for drum mutation the caller has to cut the results
// down itself.
juce::var VariationGeneration::parametersFor (const juce::String& id, int count, const juce::String& expansionFactor,
                                              const juce::String& arrangement, double temperature,
                                              const juce::var& mirrorParameters, const juce::var& chordgenParameters)
{
    if (id == "mirror")
        return mirrorParameters;
    if (id == "drum_mutation")
        return {};
    auto* object = new juce::DynamicObject();
    // The var holds a counted reference to the new object, so the object is owned from here on and
    // needs no delete.
    juce::var parameters (object);
    if (id == "shrinkexpand")
    {
        object->setProperty ("expansionFactor", expansionFactor);
        // This algorithm is asked for one result whatever count the caller wants.
        object->setProperty ("count", 1);
    }
    else if (id == "motifextractor")
    {
        object->setProperty ("arrangement", arrangement);
        object->setProperty ("count", count);
    }
    else
    {
        if (id == "chordgen")
            if (auto* given = chordgenParameters.getDynamicObject())
                for (const auto& property : given->getProperties())
                    object->setProperty (property.name, property.value);
        // Set after the caller's chordgen properties are copied, so a "count" among them is
        // overwritten: given 20 there and a count of 4 here, the algorithm sees 4.
        object->setProperty ("count", count);
    }
    if (among (id, neuralIds))
        object->setProperty ("temperature", temperature);
    return parameters;
}

std::vector<GeneratedVariation> VariationGeneration::generateVariationsToTransforms (
    const juce::String& sourcePath, const juce::StringArray& algorithmIds, int requestedCount,
    const juce::String& expansionFactor, const juce::String& arrangement, double temperature,
    const juce::var& mirrorParameters, const juce::var& chordgenParameters, const std::function<bool()>& aborted)
{
    const juce::File source (sourcePath);
    if (sourcePath.isEmpty() || ! source.existsAsFile())
    {
        QuilloLog::write ("Variations skipped: source file not found " + sourcePath);
        return {};
    }
    const auto paths = PathProvider::forUser();
    if (! paths.ensureDirectories())
    {
        QuilloLog::write ("Variations skipped: could not create Quillo directories");
        return {};
    }
    const auto folder = paths.getTransformsDirectory();
    const auto stem = sanitizedTransformStem (source.getFileName());
    const auto runId = plainUuid().substring (0, 8);
    // Out-of-range requests are clamped, not refused: 0 runs as 1 and 50 as 8.
    const int count = juce::jlimit (1, 8, requestedCount);

    juce::StringPairArray details;
    details.set ("algoIds", algorithmIds.joinIntoString (";"));
    details.set ("count", juce::String (count));
    QuilloActivity::dispatchTransform ("transform.variations.generate", "Generated variations", details);
    // Only ids in the known list get an activity event of their own. An unknown id is still passed
    // to the manager in the loop below.
    for (const auto& id : algorithmIds)
        if (among (id, knownIds))
            QuilloActivity::dispatchTransform ("transform.variations.algo." + id, "Variation algorithm used", {});

    auto manager = createAlgorithmManagerWithMasterAlgorithms();
    std::vector<GeneratedVariation> variations;
    for (const auto& id : algorithmIds)
    {
        // Asked between algorithms only, so one that is already running finishes and its results
        // are still placed before the next test.
        if (aborted && aborted())
            break;
        const auto parameters = parametersFor (id, count, expansionFactor, arrangement, temperature, mirrorParameters,
                                               chordgenParameters);
        // Declared outside the try block so that it is simply empty after an exception, and the
        // placing loop then has nothing to do.
        std::vector<AlgorithmManager::GenerationResult> results;
        try
        {
            results = manager->generateVariations (sourcePath, id, parameters);
        }
        catch (const std::exception& failure)
        {
            // One failing algorithm costs only its own variants.
            QuilloLog::write ("Variations skipped algorithm " + id + ": " + failure.what());
        }
        // Drum mutation ran without a count, so it may return more than was asked for; the last
        // ones are kept. With 10 results and a count of 4, the loop starts at index 6 and handles
        // 6 to 9.
        size_t first = 0;
        if (id == "drum_mutation" && results.size() > (size_t) count)
            first = results.size() - (size_t) count;

        for (size_t i = first; i < results.size(); ++i)
        {
            const auto& result = results[i];
            const juce::File temporary (result.outputPath);
            if (! result.success || result.outputPath.isEmpty() || ! temporary.existsAsFile())
            {
                if (result.outputPath.isNotEmpty() && temporary.existsAsFile())
                    temporary.deleteFile();
                QuilloLog::write ("Variations skipped result for " + id + ": temp output missing or failed");
                continue;
            }
            const auto label = cleanedVariantLabel (result.variantLabel);
            // For stem "song", algorithm "mirror" and label "Low A" this gives
            // "song_mirror_Low_A_" followed by the eight-character run id. An empty label also
            // drops its underscore.
            const auto base = stem + "_" + id + (label.isNotEmpty() ? "_" + label : juce::String()) + "_" + runId;
            // The copy is written under the staging name and gets its final name only afterwards,
            // so a copy that breaks off does not appear as a finished variant.
            const quillo::TemporaryFiles::Staged stagedCopy (quillo::platform::plainChildFile (folder, base + ".mid"));
            const auto& staging = stagedCopy.getFile();
            if (! quillo::platform::copyToNewFile (temporary, staging))
            {
                temporary.deleteFile();
                QuilloLog::write ("Variations skipped: could not copy temp file " + temporary.getFullPathName());
                continue;
            }
            const auto final = placeVariant (staging, folder, base);
            if (final == juce::File())
            {
                temporary.deleteFile();
                QuilloLog::write ("Variations skipped: could not replace output " + quillo::platform::plainChildFile (folder, base + ".mid").getFullPathName());
                continue;
            }
            temporary.deleteFile();
            // The label goes back as the algorithm gave it; only the file name carries the cleaned
            // form.
            variations.push_back ({ final, id, result.variantLabel });
        }
    }
    manager.reset();
    QuilloLog::write ("Variations wrote " + juce::String ((int) variations.size()) + " files from " + sourcePath);
    return variations;
}
} // namespace quillo::master
