#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <utility>

namespace quillo::master
{
class GenreRedetectWorker;
class LibraryJobContext;
class LibraryOpen;
class WatchedFolders;

// What the 1000 ms background timer does while the Doruvu is idle: once a day a cycle
// through the enabled watched folders (one folder scan at a time, then the galaxy
// work), a rescan of the generations folder when its contents change, and the resume
// of pending genre re-detection. Only the holder of the maintenance token does the
// first two; the cycle lives in the settings file, shared by every Doruvu.
// Message thread; the work itself runs on the scanner.
class BackgroundMaintenance
{
public:
    struct Owner
    {
        // The audition, a grid row or the host transport plays.
        std::function<bool()> anythingPlays;
    };

    static constexpr std::int64_t idleBeforeMaintenanceMs = 600000;
    static constexpr std::int64_t stepSpacingMs = 10000;
    static constexpr std::int64_t cycleSpacingMs = 86400000;
    static constexpr std::int64_t generationsCheckSpacingMs = 60000;

    BackgroundMaintenance (LibraryJobContext& context, LibraryOpen& open, WatchedFolders& folders, GenreRedetectWorker& worker)
        : context (context), open (open), folders (folders), worker (worker)
    {
    }

    // One tick: the cycle, the generations check, the re-detection resume.
    void timerCallback();

    // The generations folder's file count and newest modification time; (0, 0) when absent.
    static std::pair<int, std::int64_t> folderSignature (const juce::File& folder);

    Owner owner;

private:
    void stepCycle (std::int64_t now);
    void completeCycle (std::int64_t now);
    void stepGenerations (std::int64_t now);
    void stepGenreResume();
    int registryChangeCounter() const;

    LibraryJobContext& context;
    LibraryOpen& open;
    WatchedFolders& folders;
    GenreRedetectWorker& worker;

    std::int64_t lastBackgroundStepMs = 0, lastSkipLoggedActivityMs = 0, lastGenerationsCheckMs = 0, generationsNewestMs = 0;
    int cycleStartChangeCounter = 0, generationsFileCount = 0;
};
} // namespace quillo::master
