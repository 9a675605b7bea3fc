/*
 * Runs one generation request against a registry built for it and translates the outcome into the
 * server's result type. generateRemoteVariations takes its registry from a factory passed in, and
 * installRemoteVariationGeneration binds it to the one with the master algorithms. The unique_ptr
 * frees the registry on each way out.
 */
#include "master/loopback/RemoteVariationGeneration.h"

#include "app/version/BuildInfo.h"
#include "core/algorithms/AlgorithmManager.h"
#include "core/algorithms/MasterAlgorithmFactory.h"

namespace quillo::loopback
{
namespace
{
using Server = LoopbackCommandServer;

// Void keeps every algorithm on its defaults; given values only, in this order.
juce::var parametersOf (const Server::GenerateRequest& request)
{
    if (! request.count && ! request.temperature)
        return {};
    auto* object = new juce::DynamicObject();
    if (request.count)
        object->setProperty ("count", *request.count);
    if (request.temperature)
        object->setProperty ("temperature", *request.temperature);
    return juce::var (object);
}
} // namespace

Server::GenerateResult generateRemoteVariations (const Server::GenerateRequest& request, const AlgorithmRegistryFactory& makeRegistry)
{
    Server::GenerateResult result;
    // Set before the first return, so failures report the version too.
    result.algorithmVersion = quillo::build::versionText();

    const auto registry = makeRegistry ? makeRegistry() : nullptr;
    // An empty factory, a null registry and an unknown algorithm id all end in the same status.
    if (registry == nullptr || ! registry->hasAlgorithm (request.algorithmId))
    {
        result.status = "model_unavailable";
        result.error = "algorithm not available: " + request.algorithmId;
        return result;
    }

    const auto all = registry->generateAllVariations (request.seedFile.getFullPathName(), request.algorithmId,
                                                      (uint64_t) request.rngSeed, request.outDir, parametersOf (request));
    if (! all.success)
    {
        result.status = "error";
        result.error = all.error.isNotEmpty() ? all.error : juce::String ("generation failed");
        return result;
    }

    // This describes the run as a whole: a single variant can still carry success false and its
    // own error.
    result.status = "generated";
    int index = 0;
    // The index counts results in their order, failed ones included, so three results get 0, 1 and
    // 2. They all report the one seed the run used.
    for (const auto& variant : all.results)
        result.variants.push_back ({ variant.outputPath, variant.variantLabel, index++, (juce::int64) all.seedUsed,
                                     variant.success, variant.isNoop, variant.error });
    return result;
}

void installRemoteVariationGeneration (Server::Dispatches& dispatches)
{
    dispatches.generateVariations = [] (const Server::GenerateRequest& request)
    { return generateRemoteVariations (request, createAlgorithmManagerWithMasterAlgorithms); };
}
} // namespace quillo::loopback
