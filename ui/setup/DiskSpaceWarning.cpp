/*
 * Warns once per process when the volume that holds the library database is nearly full. maybeShow
 * finds the nearest folder that exists, asks the replaceable probe for that volume's space, and
 * opens the dialog if the reading counts as low. The shown flag is set only when the warning is
 * due, so an earlier call that found nothing to report does not use it up.
 */
#include "ui/setup/DiskSpaceWarning.h"

#include "ui/toolkit/QuilloMessageDialog.h"

#include <atomic>

namespace quillo::ui::DiskSpaceWarning
{
namespace
{
    std::atomic<bool> warningShown { false };

    Probe& probeSlot()
    {
        static Probe probe = [] (const juce::File& folder) { return platform::volumeSpaceOf (folder); };
        return probe;
    }

    constexpr std::uint64_t warnAtOrBelow = 2147483647ull;
} // namespace

void setProbe (Probe probe)
{
    probeSlot() = std::move (probe);
}

void resetShownForTests()
{
    warningShown.store (false);
}

juce::File nearestExistingFolder (const juce::File& databaseFile)
{
    auto folder = databaseFile.getParentDirectory();
    // A database folder that does not exist yet is walked up until one does. The root is its own
    // parent, so the comparison ends the loop there, as it does for an empty path.
    while (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
    {
        const auto parent = folder.getParentDirectory();
        if (parent.getFullPathName().equalsIgnoreCase (folder.getFullPathName()))
            break;
        folder = parent;
    }
    return folder;
}

bool isLow (const platform::VolumeSpace& space)
{
    // A total of 0 counts as no reading and gives no warning.
    return space.totalBytes != 0 && space.freeBytes <= warnAtOrBelow;
}

juce::String amountText (std::uint64_t freeBytes)
{
    // 1610612736 bytes are 1536 MB and read "1.5 GB".
    const double megabytes = (double) freeBytes / 1048576.0;
    if (megabytes >= 1024.0)
        return TRANS ("{amount} GB").replace ("{amount}", juce::String ((double) freeBytes / 1073741824.0, 1));
    // At most six significant digits, no trailing zeros.
    return TRANS ("{amount} MB").replace ("{amount}", juce::String::formatted ("%.6g", megabytes));
}

bool maybeShow (juce::Component& window, const juce::File& databaseFile)
{
    if (warningShown.load() || window.getPeer() == nullptr || ! window.isShowing())
        return false;
    const auto space = probeSlot() (nearestExistingFolder (databaseFile));
    if (! isLow (space))
        return false;
    bool expected = false;
    // The exchange lets one caller win even if two passed the first check.
    if (! warningShown.compare_exchange_strong (expected, true))
        return false;
    const auto message = TRANS ("This volume has only %FREE% of free disk space left. Scanning large folders into the library while the "
                                "disk is nearly full can corrupt the library database. Free up some space before adding or scanning "
                                "many files.")
                             .replace ("%FREE%", amountText (space.freeBytes));
    QuilloMessageDialog::show (&window, TRANS ("Low Disk Space"), message, nullptr);
    return true;
}
} // namespace quillo::ui::DiskSpaceWarning
