#pragma once

#include <random>

// The one sampler of every neural generator: one class index drawn from logits
// with temperature and optional top-k and top-p filters. Stateless; any thread.
class Sampler
{
public:
    // temperature <= 0 picks the first largest logit; topK is active for
    // 1 <= topK < count, topP for 0 < topP < 1. A null engine means a local
    // engine seeded with 0, so the same logits give the same index every call.
    static int sample (const float* logits, int count, double temperature, int topK, double topP, std::mt19937* engine);
};
