#pragma once

#include "master/loopback/LoopbackCommandServer.h"

#include <functional>
#include <memory>

class AlgorithmManager;

// The Doruvu's handler of generate_variations: runs any algorithm this Doruvu
// knows, neural ones included, on a seed file and lists the files it wrote.
// It touches no processor state, so the server calls it on its own thread.
namespace quillo::loopback
{
using AlgorithmRegistryFactory = std::function<std::unique_ptr<AlgorithmManager>()>;

// Builds a registry for this request alone (models are found and loaded per
// request) and frees it before returning. Never throws.
LoopbackCommandServer::GenerateResult generateRemoteVariations (const LoopbackCommandServer::GenerateRequest& request,
                                                                const AlgorithmRegistryFactory& makeRegistry);

// Fills the generateVariations member with the Doruvu's own registry.
void installRemoteVariationGeneration (LoopbackCommandServer::Dispatches& dispatches);
} // namespace quillo::loopback
