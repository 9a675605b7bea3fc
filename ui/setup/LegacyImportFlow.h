#pragma once

#include "app/legacy/LegacyMigration.h"
#include "library/records/DbImportResult.h"
#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class LegacyImportProgressOverlay;
class LibraryPort;

// The import of the earlier generation's data under a running window: the claim, the
// processor's and the window's release of the library, the worker (items, then the
// database file), the progress overlay, and the completion that reopens the library,
// logs, reports and shows one result dialog. Owned by the window; message thread,
// except the worker, which reaches the window only through posted calls that check
// the window and its closing flag first.
class LegacyImportFlow
{
public:
    struct Hooks
    {
        juce::Component* window = nullptr;
        // The window's lifetime token.
        std::shared_ptr<std::atomic<bool>> closing;
        LibraryPort* library = nullptr;
        // Raises the window's swap flag and job cancels and drains its pools; true when
        // the browse service's pools drained in time.
        std::function<bool()> quiesceWindowJobs;
        std::function<void()> resumeWindowJobs;
        // After the library was reopened (the loop regions may have been replaced).
        std::function<void()> afterReopen;
    };

    LegacyImportFlow (Hooks hooks, quillo::ui::WindowWorkers::Lane& pool, std::shared_ptr<std::atomic<bool>>& cancel,
                      std::unique_ptr<juce::Component>& overlaySlot);

    void startLegacyImport (bool overwrite, std::function<void()> onDone);
    // Asks first, then imports with overwriting.
    void startLegacyReimport();
    // The window's destructor: cancels and waits for the job; a library released for it
    // is reopened and its token handed back here, since no completion will do it.
    void shutdown();

    bool isSwapActive() const noexcept { return swapActive; }
    LegacyImportProgressOverlay* getOverlay() const;

    struct Dialog
    {
        juce::String title, message;
    };
    // The result dialog for the import's outcome; the error as the window shows it.
    static Dialog resultDialog (int status, const juce::String& error, bool overwrite,
                                const std::vector<LegacyMigration::ItemResult>& items);
    static juce::String itemLogName (int item);
    static juce::String statusLogWord (int status);
    static juce::String itemLabel (int item);
    static juce::String statusWord (int status);
    static juce::String supportAddress() { return "https://quillo.app/support"; }

    struct Outcome
    {
        int status = 0;
        juce::String error;      // as the log and the activity events read it
        juce::String shownError; // the same in the window's language
        std::vector<LegacyMigration::ItemResult> items;
        bool overwrite = false;
    };

    // The completion's first steps, also when the window is gone: the log lines and,
    // for a failure, the activity events.
    static void logAndReport (const Outcome& outcome);

private:
    void showProgress (const LibraryBrowse::DbImportProgress& progress);
    void complete (Outcome outcome, std::function<void()> onDone);

    Hooks hooks;
    quillo::ui::WindowWorkers::Lane& pool;
    std::shared_ptr<std::atomic<bool>>& cancel;
    std::unique_ptr<juce::Component>& overlaySlot;
    bool swapActive = false;
};
} // namespace quillo::ui
