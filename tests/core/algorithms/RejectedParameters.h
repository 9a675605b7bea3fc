#pragma once

#include "core/algorithms/BaseAlgorithm.h"

#include <vector>

namespace quillo::test
{
struct RejectedParameters
{
    const char* json;
    const char* error;
};

// Each parameter object must give one failed result with its text, no path,
// label or flag. The source does not exist, so a complaint about it would show
// that the source was read.
void expectRejected (BaseAlgorithm& algorithm, const std::vector<RejectedParameters>& cases);
} // namespace quillo::test
