#pragma once

#include "library/scan/LibraryScanner.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quillo::master
{
class LibraryJobContext;
class LibraryOpen;

// The Doruvu's reactions to one scanner completion: events, log lines, the change
// signal, the editor's callbacks, the background cursor, a held maintenance token and
// the dialogs of user requests. Message thread.
class ScanCompletions
{
public:
    ScanCompletions (LibraryJobContext& context, LibraryOpen& open) : context (context), open (open) {}

    void handle (const LibraryScanner::Completion& completion);

    // "lt1s" .. "gt5m" for the full scan's perf event.
    static juce::String durationBucket (std::int64_t durationMs);
    // A disk figure: "1.5 GB" from 1024 MiB on, else "512 MB".
    static juce::String diskSizeText (std::int64_t bytes);

private:
    void scanFinished (const LibraryScanner::Completion& completion, bool changed);
    void showDiskRefusal (const LibraryScanner::Completion& completion);
    // A scan that found the library's disk full, or left files unwritten.
    void showWriteProblem (const LibraryScanner::Completion& completion);
    void showOptimizeResult (const LibraryScanner::Completion& completion);
    void show (const juce::String& title, const juce::String& message);

    LibraryJobContext& context;
    LibraryOpen& open;
};
} // namespace quillo::master
