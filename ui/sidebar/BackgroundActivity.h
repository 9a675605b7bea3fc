#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quillo::ui
{
// The busy rules every background job of the sidebar obeys: no start while the library
// scans or within 12,000 ms of its last scan activity, nor while the file list in view is
// busy or was active a moment ago. Unset readers count as idle. Message thread.
struct BackgroundActivity
{
    std::function<bool()> isLibraryScanning;
    std::function<std::int64_t()> lastScanActivityMs;     // wall clock
    std::function<bool()> queryEngineBusy;
    std::function<double()> lastForegroundListActivityMs; // high-resolution clock
    std::function<std::int64_t()> nowMs = [] { return juce::Time::currentTimeMillis(); };
    std::function<double()> nowHiResMs = [] { return juce::Time::getMillisecondCounterHiRes(); };

    static constexpr std::int64_t scanSettleMs = 12000;

    // A scan runs or settles.
    bool libraryBusy() const;
    // The engine of the tab in view runs, or its list was active within quietMs.
    bool foregroundBusy (double quietMs) const;
    bool busy (double quietMs) const { return libraryBusy() || foregroundBusy (quietMs); }
};
} // namespace quillo::ui
