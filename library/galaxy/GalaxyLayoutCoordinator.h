#pragma once

#include "core/galaxy/GalaxyLayoutEngine.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

class LibraryConnection;

// Brings the library's galaxy layout up to date with the stored feature vectors: removes
// stale and parentless rows, then places new files by interpolation from the placed ones
// or computes a whole new layout under a new version. One static function without state;
// it runs on the caller's worker thread with that thread's connection, and calls the
// cancel, log and progress functions on that thread.
struct GalaxyLayoutCoordinator
{
    struct Options
    {
        bool forceFull = false;
    };

    enum class Status : std::int32_t
    {
        NotEnoughVectors = 0,
        UpToDate = 1,
        Interpolated = 2,
        FullRecompute = 3,
        Cancelled = 4,
        Failed = 5
    };

    struct Result
    {
        Status status = Status::Failed;
        std::int64_t layoutVersion = 0;
        int pointsStored = 0;
        int newPoints = 0;
        int stalePoints = 0;
    };

    using CancelFunction = std::function<bool()>;
    using LogFunction = std::function<void (const juce::String& line)>;
    using ProgressFunction = std::function<void (int done, int total)>;

    // A library needs this many files with a vector before it gets a layout, and a layout
    // this many anchors before new files are interpolated into it.
    static constexpr int minimumVectors = 50;

    // Callers treat Interpolated and FullRecompute as a changed layout.
    static Result run (LibraryConnection& database, const GalaxyLayoutEngine& engine, const Options& options,
                       const CancelFunction& cancel, const LogFunction& log, const ProgressFunction& progress);
};
