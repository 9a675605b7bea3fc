/*
 * Turns one scanner completion into its effects on the open library and the user interface. A
 * purge leaves early; other kinds pass through a fixed sequence: failure events, the background
 * cursor, the stored request ids, change signals and callbacks, then dialogs and the progress
 * reset. Whether rows were added, updated or removed steers the log line, the galaxy build request
 * and what the callbacks are told. Disk and write problems reach a dialog just for foreground
 * scans, otherwise the log.
 */
#include "master/libraryops/ScanCompletions.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace quillo::master
{
namespace
{
using Kind = LibraryScanner::RequestType;
using Outcome = LibraryScanner::ScanOutcome;

// One decimal and no unit, which the caller's text supplies: 1572864 bytes gives "1.5".
juce::String mib (std::int64_t bytes)
{
    return juce::String ((double) bytes / 1048576.0, 1);
}
} // namespace

// Upper bounds are exclusive: 999 ms is "lt1s", 1000 ms is "1-5s" and 300000 ms is "gt5m".
juce::String ScanCompletions::durationBucket (std::int64_t ms)
{
    if (ms < 1000)
        return "lt1s";
    if (ms < 5000)
        return "1-5s";
    if (ms < 15000)
        return "5-15s";
    if (ms < 60000)
        return "15-60s";
    if (ms < 300000)
        return "1-5m";
    return "gt5m";
}

juce::String ScanCompletions::diskSizeText (std::int64_t bytes)
{
    const double value = (double) bytes / 1048576.0;
    // The unit is chosen before rounding. 1610612736 bytes are 1536 MiB, shown as "1.5 GB", while
    // 1073741823 bytes lie just under the limit and come out as "1024 MB".
    if (value >= 1024.0)
        return juce::translate ("{amount} GB").replace ("{amount}", juce::String (value / 1024.0, 1));
    // A stream prints up to six significant digits and drops trailing zeros, so 1572864 bytes read
    // "1.5 MB" and whole sizes carry no decimals.
    std::ostringstream text;
    text << value;
    return juce::translate ("{amount} MB").replace ("{amount}", juce::String (text.str()));
}

// The title arrives as an untranslated key and is translated here; the message must be translated
// by the caller. Without an open window the dialog is dropped, not kept for later.
void ScanCompletions::show (const juce::String& title, const juce::String& message)
{
    const auto& dialogs = open.owner.dialogs;
    if (dialogs.show && dialogs.windowOpen && dialogs.windowOpen())
        dialogs.show (juce::translate (title), message);
}

// The tests below look at kind, origin, status and counters independently, so one completion can
// pass several of them.
void ScanCompletions::handle (const LibraryScanner::Completion& c)
{
    const auto kind = (Kind) c.kind;
    // A purge signals its change and nothing more. Returning here keeps it from touching the
    // activity time, the request ids and the progress fields, which may belong to a scan.
    if (kind == Kind::PurgeExcluded)
    {
        context.signalLibraryChange (c.removed > 0);
        return;
    }

    open.lastScanActivityMs.store ((std::int64_t) juce::Time::currentTimeMillis());
    if (! c.success && (kind == Kind::Optimize || kind == Kind::ClearRecent))
        LibraryJob::dispatchSystemEvent ("error.scan_run_failed", "Maintenance op failed");
    if (c.corrupted > 0)
        LibraryJob::dispatchSystemEvent ("error.scan_corrupt_midi_present", "Corrupt MIDI present in scan");
    if (kind == Kind::FullScan)
    {
        LibraryJob::dispatchSystemEvent ("perf.scan_ms." + durationBucket (c.durationMs), "Perf: full scan duration");
    }
    // A background scan that failed moves the cursor on as well, so one bad folder does not hold
    // it in place; a cancelled scan leaves it where it was. The cap is applied before the addition
    // so that the sum cannot overflow.
    if (c.origin == LibraryScan::ScanOrigin::Background && c.status != Outcome::Cancelled)
    {
        QuilloSettings settings;
        // A cursor at the int limit is past any folder list already: it stays there.
        settings.setBackgroundScanFolderCursor (std::min (settings.getBackgroundScanFolderCursor(), INT_MAX - 1) + 1);
    }
    open.backgroundRequestId = 0;
    open.lastCancelledRequestId = 0;
    // Zero means that no recompute is pending, so a completion with id 0 cannot match. Success is
    // not asked for: a failed recompute must give the maintenance token back too. Clearing the id
    // keeps a later completion from releasing it again.
    if (open.legacyRecomputeRequestId != 0 && open.legacyRecomputeRequestId == c.requestId)
    {
        open.legacyRecomputeRequestId = 0;
        open.releaseMaintenance();
        QuilloLog::write ("legacy import: recompute finished -> maintenance released");
    }

    // This local comes from the row counters, while c.changed is the scanner's own flag and is
    // tested separately below, for changes the counters do not show.
    const bool changed = c.added > 0 || c.updated > 0 || c.removed > 0;
    if (kind == Kind::FolderScan && c.origin == LibraryScan::ScanOrigin::Foreground && c.success && changed
        && open.getScanner() != nullptr)
        open.getScanner()->requestGalaxyBuild (true);

    // A folder that went offline without row changes is signalled here because scanFinished will
    // not run for it. With c.changed set, scanFinished sends the signal instead.
    if (changed)
        QuilloLog::write ("library rescan done: +" + juce::String (c.added) + " ~" + juce::String (c.updated) + " -"
                          + juce::String (c.removed));
    else if (c.folderWentOffline && ! c.changed)
        context.signalLibraryChange (false);

    // A galaxy build reports through its own callback and skips the scan event and the library
    // change signal.
    if (kind == Kind::GalaxyBuild)
    {
        if (c.changed && context.callbacks.onGalaxyDataChanged)
            context.callbacks.onGalaxyDataChanged();
    }
    else if (changed || c.changed)
    {
        scanFinished (c, changed);
    }

    // Runs for failed folder scans too, and after the change signal. The last argument reflects
    // the row counters, not c.changed.
    if (kind == Kind::FolderScan && context.callbacks.onFolderScanFinished)
        context.callbacks.onFolderScanFinished (c.folderId, c.success, changed);
    // At most one of these two dialogs appears, and a refused scan takes precedence over unwritten
    // files.
    if (c.status == Outcome::DiskRefused)
        showDiskRefusal (c);
    else if (c.status == Outcome::LibraryFull || c.notWritten > 0)
        showWriteProblem (c);
    // A failed clear opens no dialog; it has already sent the maintenance event above.
    if (kind == Kind::ClearRecent && c.success)
        show (NEEDS_TRANS ("Recent Files Cleared"), juce::translate ("All recently played files have been cleared from the 'Recent' collection."));
    if (kind == Kind::Optimize)
        showOptimizeResult (c);

    // Reset last, so the callbacks and dialogs above still find the progress of the finished run.
    open.scanProgressDone = 0;
    open.scanProgressTotal = 0;
    open.scanProgressPhase = 0;
}

void ScanCompletions::scanFinished (const LibraryScanner::Completion& c, bool changed)
{
    LibraryJob::dispatchEvent ("scan.finish", "Library scan finished",
                               { { "scanned", juce::String (c.scanned) },
                                 { "added", juce::String (c.added) },
                                 { "updated", juce::String (c.updated) },
                                 { "removed", juce::String (c.removed) },
                                 { "corrupted", juce::String (c.corrupted) } });

    open.refreshFlexibleCollectionDrumFolderPaths();
    // Clearing the recent list passes true even when the row counters are all zero.
    context.signalLibraryChange (c.kind == (int) Kind::ClearRecent || changed);
}

void ScanCompletions::showDiskRefusal (const LibraryScanner::Completion& c)
{
    if (c.origin != LibraryScan::ScanOrigin::Foreground)
    {
        QuilloLog::write ("DiskGuard: background scan refused (insufficient disk) need=" + juce::String (c.neededBytes)
                          + " free=" + juce::String (c.freeBytes));
        return;
    }
    const auto message =
        juce::translate ("The library scan was stopped before changing anything because the disk is almost full. Writing to "
                         "the library while the disk is full can corrupt it.")
        + "\n\n" + juce::translate ("Estimated space needed: %NEEDED%").replace ("%NEEDED%", diskSizeText (c.neededBytes))
        + "\n" + juce::translate ("Free space available: %FREE%").replace ("%FREE%", diskSizeText (c.freeBytes)) + "\n\n"
        + juce::translate ("Free up some disk space, then run the scan again.");
    show (NEEDS_TRANS ("Not Enough Disk Space"), message);
}

void ScanCompletions::showWriteProblem (const LibraryScanner::Completion& c)
{
    // A full disk wins over unwritten files: when both apply, the text names the disk and leaves
    // out the count.
    const bool full = c.status == Outcome::LibraryFull;
    if (c.origin != LibraryScan::ScanOrigin::Foreground)
    {
        QuilloLog::write (full ? juce::String ("DiskGuard: background scan stopped, the library's disk is full")
                               : "background scan: " + juce::String (c.notWritten) + " file(s) not written, the next scan tries them again");
        return;
    }
    if (full)
        show (NEEDS_TRANS ("Library Disk Full"),
              juce::translate ("The library scan stopped because the disk that holds the library is full. What it wrote "
                               "before that is kept.")
                  + "\n\n" + juce::translate ("Free up some disk space, then run the scan again."));
    else
        show (NEEDS_TRANS ("Library Scan Incomplete"),
              juce::translate ("%COUNT% file(s) could not be written to the library because another program kept it busy. "
                               "The next scan tries them again.")
                  .replace ("%COUNT%", juce::String (c.notWritten)));
}

void ScanCompletions::showOptimizeResult (const LibraryScanner::Completion& c)
{
    // The three figures are rounded separately and need not add up: 10.04 before and 5.06 after
    // read "10.0", "5.1" and "5.0" reclaimed.
    const auto reclaimed = c.sizeBeforeBytes - c.sizeAfterBytes;
    if (c.success && reclaimed > 0)
    {
        show (NEEDS_TRANS ("Database Optimization Complete"),
              juce::translate ("Database successfully optimized!\n\nSize before: {before} MB\nSize after: {after} MB\nSpace reclaimed: "
                               "{reclaimed} MB\n\nSearch performance has been improved.")
                  .replace ("{before}", mib (c.sizeBeforeBytes))
                  .replace ("{after}", mib (c.sizeAfterBytes))
                  .replace ("{reclaimed}", mib (reclaimed)));
        return;
    }
    if (c.optimizeFailure == 4)
    {
        show (NEEDS_TRANS ("Database Optimization"), juce::translate ("Another tool is working on the library right now. Please try again in a moment."));
    }
    else if (c.optimizeFailure == 2)
    {
        // The finding itself goes to the log; the dialog keeps to a general text.
        if (c.detail.isNotEmpty())
            QuilloLog::write ("DB optimize: aborted on integrity finding: " + c.detail);
        show (NEEDS_TRANS ("Database Integrity Issue"), juce::translate ("Database integrity check failed. Please back up your data."));
    }
    else
    {
        show (NEEDS_TRANS ("Database Optimization"),
              juce::translate ("The database could not be compacted right now. Background maintenance may still be running -- "
                               "please try again in a moment."));
    }
}
} // namespace quillo::master
