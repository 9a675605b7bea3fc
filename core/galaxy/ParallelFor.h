#pragma once

#include <functional>

// Runs body (begin, end) over [0, count) split into one contiguous block per thread; the
// calling thread takes the first block and waits for the rest. Each index is handled by
// exactly one call, so results written per index do not depend on the thread count. The
// first exception thrown by any block is rethrown on the calling thread after all ended.
void parallelFor (int count, int threads, const std::function<void (int begin, int end)>& body);
