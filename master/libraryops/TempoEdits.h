#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quillo::master
{
class LibraryJobContext;

// One whole-BPM tempo for a selection: in the library only, or written into the MIDI
// files first with the library following. Both announce the library change when
// something changed and report once to the caller. Message thread.
class TempoEdits
{
public:
    using BatchDone = std::function<void (bool ok, juce::String error)>;
    using InFilesDone = std::function<void (int failed, int total, juce::String firstError, juce::String firstFailedPath,
                                            juce::StringArray rewrittenFolders)>;

    explicit TempoEdits (LibraryJobContext& context) : context (context) {}

    void updateFileTempoBatch (const std::vector<std::int64_t>& fileIds, int bpm, BatchDone done);
    void updateFileTempoInFiles (const std::vector<std::int64_t>& fileIds, int bpm, InFilesDone done);

private:
    // Stamps the activity time; then the guard, the argument checks and the event.
    bool accept (const char* member, const std::vector<std::int64_t>& fileIds, int bpm, bool inFile);

    LibraryJobContext& context;
};
} // namespace quillo::master
