#pragma once

#include "core/algorithms/AlgorithmManager.h"

#include <memory>

// The Doruvu's registry: the built-in algorithms and each neural one whose model
// files exist, the user's "models" folder first, then the system-wide one. Only
// existence is checked, nothing is cached: every call looks again. Any worker
// thread; it touches no shared state.
std::unique_ptr<AlgorithmManager> createAlgorithmManagerWithMasterAlgorithms();
