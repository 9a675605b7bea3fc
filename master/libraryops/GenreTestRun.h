#pragma once

#include "core/genres/GenreManager.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillo::master
{
// The genre editor's Test: how many library files the tested genre would get from the
// genre matching with the editor's unsaved genres, and how many paths merely contain
// one of its keywords. The count runs on a library worker with its own connection,
// each page of files spread over a pool of matching threads.
//
// Threads: `count` runs on the worker (and its pool), started by the library port's
// countGenreTest; the input is made on the message thread. The worker reads only its
// copied input.
struct GenreTestRun
{
    struct Input
    {
        juce::File databaseFile;
        std::shared_ptr<std::atomic<bool>> destroyed;
        std::shared_ptr<std::atomic<int>> generation;
        int runGeneration = 0;
        juce::String genreName;
        std::vector<GenreManager::KeywordEntry> keywords;
        std::vector<GenreManager::PinnedFolderEntry> pinnedFolders;
        juce::StringArray looseKeywords; // trimmed, lower-cased, none empty
    };

    struct Totals
    {
        std::uint32_t assigned = 0;
        std::uint32_t substring = 0;
    };

    static constexpr int pageSize = 10000;

    // The input for the genre at `selected` of the working genres.
    static Input makeInput (const std::vector<GenreDefinition>& workingGenres, int selected);
    // The whole count on the calling thread; none when the run was cancelled (the panel
    // gone or a newer run) or the library did not open (`opened` false then).
    static std::optional<Totals> count (const Input& input, bool& opened);
    // The result dialog's message.
    static juce::String resultMessage (const juce::String& genreName, const Totals& totals);
};
} // namespace quillo::master
