#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <vector>

class QuilloDatabase;

namespace quillo::bench
{
// The 99th percentile of repeated single runs, as a Google Benchmark statistic.
inline double percentile99 (const std::vector<double>& samples)
{
    auto sorted = samples;
    std::sort (sorted.begin(), sorted.end());
    return sorted[std::min (sorted.size() - 1, (size_t) ((double) sorted.size() * 0.99))];
}

// A 100,000-file (a million with QUILLO_BENCH_MILLION_FILES) synthetic library with varied metadata (names, keys in all roots and
// modes, tempos, lengths, ratings, genre lists, types, time signatures), built once per
// run in a private temporary data folder and removed at exit. Message thread or the
// benchmark's thread.
struct SyntheticLibrary
{
    static const int files; // 100,000 or a million, fewer in a smoke run

    static const SyntheticLibrary& get();
    // Opens a connection on the built library; false when it was not built or did not open.
    static bool openConnection (QuilloDatabase& db);
    // Points the data folder (XDG_DATA_HOME) back at this library, for the jobs that find it
    // there, after another benchmark's fixture moved it.
    void useAsDataFolder() const;

    juce::File folder;
    juce::File file;
    std::int64_t watchedFolderId = 0; // the one folder, which holds every file
    bool ready = false;

private:
    SyntheticLibrary();
    ~SyntheticLibrary();
};
} // namespace quillo::bench
