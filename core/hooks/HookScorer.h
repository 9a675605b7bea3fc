#pragma once

#include <vector>

// How catchy a short figure is: seven terms between 0 and about 1 and their
// weighted total. Stateless; any thread.
namespace HookScorer
{
struct KeyInfo
{
    int root = 0;       // tonic pitch class; taken modulo 12
    bool minor = false;
};

struct Breakdown
{
    double pitchVariety = 0.0;   // weight 0.15
    double rhythmVariety = 0.0;  // 0.15
    double leaps = 0.0;          // 0.2
    double steps = 0.0;          // 0.1
    double repetition = 0.0;     // 0.15
    double smallIntervals = 0.0; // 0.15
    double keyFit = 0.0;         // 0.1
    double total = 0.0;          // rounded to two decimals
};

// pitches may be empty (then rebuilt from the intervals); key may be null.
Breakdown scoreMotif (const std::vector<int>& intervals, const std::vector<int>& rhythm, int count, const std::vector<int>& pitches,
                      const KeyInfo* key);

// The total as the hook finder keeps it: times 100, rounded.
int toScore (const Breakdown& breakdown);
} // namespace HookScorer
