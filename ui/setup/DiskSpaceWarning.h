#pragma once

#include "app/platform/VolumeSpace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace quillo::ui
{
// The low-disk-space warning at the end of a window's start-up: once per process,
// when the volume of the library database has 2 GiB less one byte or less free.
// Message thread.
namespace DiskSpaceWarning
{
    using Probe = std::function<platform::VolumeSpace (const juce::File& folder)>;

    // The volume reader (statvfs unless replaced; the test program installs one).
    void setProbe (Probe probe);
    // The nearest existing folder at or above the database file's folder.
    juce::File nearestExistingFolder (const juce::File& databaseFile);
    bool isLow (const platform::VolumeSpace& space);
    // "1.5 GB" from 1024 MiB up, else "512 MB" / "812.25 MB".
    juce::String amountText (std::uint64_t freeBytes);
    // Shows the dialog over the window when due and not shown yet in this process;
    // true when it was shown now.
    bool maybeShow (juce::Component& window, const juce::File& databaseFile);
    // Tests start a new "process".
    void resetShownForTests();
} // namespace DiskSpaceWarning
} // namespace quillo::ui
