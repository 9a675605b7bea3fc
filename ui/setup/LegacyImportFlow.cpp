/*
 * Brings the earlier Quillo app's data into this user's library while the window stays open.
 * startLegacyImport claims the library, closes its database and quiets the window's jobs, then
 * queues a pool job that imports the separate items first and the database last. The outcome is
 * posted to the message thread, logged there and given to complete, which reopens the library and
 * shows the result. swapActive spans the time from claim to reopening; complete or shutdown clears
 * it, so the library is handed back once. An outcome's status is 0 for done, 1 cancelled, 2
 * failed, 3 too little disk space.
 */
#include "ui/setup/LegacyImportFlow.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/WindowWorkers.h"
#include "ui/setup/LegacyImportProgressOverlay.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
namespace
{
    using Window = juce::Component::SafePointer<juce::Component>;
    using Flag = std::shared_ptr<std::atomic<bool>>;

    // True when the window must not be touched any more. A null closing flag counts as not
    // closing. Since the window owns the flow, this check also guards the raw self pointers
    // captured below.
    bool gone (const Window& window, const Flag& closing)
    {
        return window == nullptr || (closing != nullptr && closing->load());
    }

    // Both tables are indexed by the numeric value of the item, so their order must follow that
    // enum and each other.
    const char* const itemLogNames[] = { "db", "genres", "collections", "playbackPrefs", "sets", "loop", "mappings", "presets", "drumMappings" };
    const char* const itemLabels[] = { NEEDS_TRANS ("Library database"), NEEDS_TRANS ("Genres"), NEEDS_TRANS ("Collections"),
                                       NEEDS_TRANS ("Playback settings"), NEEDS_TRANS ("MIDI Stacks"), NEEDS_TRANS ("Loop regions"),
                                       NEEDS_TRANS ("MIDI mappings"), NEEDS_TRANS ("MIDI presets"), NEEDS_TRANS ("Drum mappings") };
    // Indexed by an item's status, which has its own numbers: 3 is a failed item here, but a full
    // disk in the outcome's status.
    const char* const statusLogWords[] = { "migrated", "skipped", "not found", "failed" };
    const char* const statusWords[] = { NEEDS_TRANS ("Imported"), NEEDS_TRANS ("Skipped"), NEEDS_TRANS ("Not found"), NEEDS_TRANS ("Failed") };

    juce::String timeSignatureSentence()
    {
        return TRANS ("Time signatures may be rebuilt in the background. This one-time pass can take a while for large libraries; "
                      "your library stays usable meanwhile.");
    }

    juce::String labelled (const juce::String& label, const juce::String& value)
    {
        return TRANS ("{label}: {value}").replace ("{label}", label).replace ("{value}", value);
    }

    juce::String keptUnchanged() { return TRANS ("Your existing plugin library was kept unchanged."); }
} // namespace

// The flag pointer and the overlay slot stay references to objects the caller owns, so both must
// outlive the flow. A new import therefore replaces the flag in the caller's pointer too.
LegacyImportFlow::LegacyImportFlow (Hooks h, quillo::ui::WindowWorkers::Lane& p, std::shared_ptr<std::atomic<bool>>& c,
                                    std::unique_ptr<juce::Component>& slot)
    : hooks (std::move (h)), pool (p), cancel (c), overlaySlot (slot)
{
}

LegacyImportProgressOverlay* LegacyImportFlow::getOverlay() const
{
    // The slot can hold another kind of component or nothing; either gives null.
    return dynamic_cast<LegacyImportProgressOverlay*> (overlaySlot.get());
}

juce::String LegacyImportFlow::itemLogName (int item)
{
    // Log names fall back to "?" for a number outside the table, while the labels for the window
    // fall back to an empty string.
    return item >= 0 && item <= 8 ? itemLogNames[item] : "?";
}

juce::String LegacyImportFlow::statusLogWord (int status)
{
    return status >= 0 && status <= 3 ? statusLogWords[status] : "?";
}

juce::String LegacyImportFlow::itemLabel (int item)
{
    return item >= 0 && item <= 8 ? TRANS (itemLabels[item]) : juce::String();
}

juce::String LegacyImportFlow::statusWord (int status)
{
    return status >= 0 && status <= 3 ? TRANS (statusWords[status]) : juce::String();
}

LegacyImportFlow::Dialog LegacyImportFlow::resultDialog (int status, const juce::String& error, bool overwrite,
                                                         const std::vector<LegacyMigration::ItemResult>& items)
{
    // Tested before the overwrite split, so both kinds of import give the same text for a full
    // disk.
    if (status == 3)
        return { TRANS ("Not enough disk space"),
                 TRANS ("There is not enough free disk space to import your Quillo library. Free up space and try again.")
                     + (error.isNotEmpty() ? "\n\n" + error : juce::String()) };
    if (! overwrite)
    {
        if (status == 1)
            return { TRANS ("Import cancelled."), keptUnchanged() };
        if (status == 2)
        {
            // Failed items are named; blaming a running earlier version would mislead.
            juce::StringArray failed;
            for (const auto& item : items)
                if (item.status == LegacyMigration::ItemResult::Failed)
                    failed.add (itemLabel ((int) item.item));
            // An import with a failed item never gets to the database, so an empty list here means
            // the database step itself failed. With loop regions and MIDI presets failed, the text
            // names "Loop regions, MIDI presets".
            const auto text = failed.isEmpty()
                                  ? TRANS ("Importing the library database failed. The most common cause is that Quillo V1 is still "
                                           "running and writing to its library. Please quit Quillo V1 completely and try again. If it "
                                           "keeps failing, contact support at {address}.")
                                            .replace ("{address}", supportAddress())
                                        + " " + keptUnchanged()
                                  : TRANS ("These items could not be imported: {items}.").replace ("{items}", failed.joinIntoString (", ")) + " " + keptUnchanged();
            return { TRANS ("Import failed."), text + (error.isNotEmpty() ? "\n\n" + TRANS ("Details: {error}").replace ("{error}", error) : juce::String()) };
        }
        return { TRANS ("Import complete."), TRANS ("Your Quillo data is ready to use.") + "\n\n" + timeSignatureSentence() };
    }

    // An overwriting import lists a line for each item and one for the database. One item that was
    // skipped or not found is enough for the title "Import finished.", even with status 0.
    bool everyItemImported = true;
    juce::StringArray lines;
    for (const auto& item : items)
    {
        everyItemImported = everyItemImported && item.status == LegacyMigration::ItemResult::Migrated;
        lines.add (labelled (itemLabel ((int) item.item), statusWord ((int) item.status)));
    }
    const char* const databaseWords[] = { NEEDS_TRANS ("Imported"), NEEDS_TRANS ("Cancelled"), NEEDS_TRANS ("Failed") };
    lines.add (labelled (TRANS ("Library database"), status >= 0 && status <= 2 ? TRANS (databaseWords[status]) : juce::String()));
    // This newline and the one from the join leave a blank line before the sentence.
    if (status == 0)
        lines.add ("\n" + timeSignatureSentence());
    return { status == 0 && everyItemImported ? TRANS ("Import complete.") : TRANS ("Import finished."), lines.joinIntoString ("\n") };
}

void LegacyImportFlow::startLegacyImport (bool overwrite, std::function<void()> onDone)
{
    auto& library = *hooks.library;
    QuilloLog::write (juce::String ("legacy import: starting (overwrite=") + (overwrite ? "1" : "0") + ")");

    // A second start while one runs would release a library that is already released.
    if (swapActive || ! library.tryClaimMaintenance())
    {
        // swapActive is tested first, so a second start in this window does not try the claim
        // again. This call has released nothing yet and has nothing to undo; onDone still goes to
        // the dialog's callback so that the caller can carry on.
        QuilloLog::write ("legacy import: aborted -- another instance holds maintenance");
        QuilloMessageDialog::show (hooks.window, TRANS ("Import Quillo data?"),
                                   TRANS ("Import could not start because another Quillo instance is maintaining the library."),
                                   [closing = hooks.closing, onDone = std::move (onDone)] {
                                       if (onDone && ! (closing != nullptr && closing->load()))
                                           onDone();
                                   });
        return;
    }
    // From here on the library must be handed back through finishDatabaseSwap, by complete or by
    // shutdown.
    swapActive = true;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        library.releaseDatabaseForSwap();
        QuilloLog::write ("legacy import: scanner stopped and plugin database closed");
    }

    // The window's jobs are stopped before the job is queued that replaces the database file. A
    // false answer is logged and the import goes on.
    const bool drained = hooks.quiesceWindowJobs ? hooks.quiesceWindowJobs() : true;
    QuilloLog::write (juce::String ("pluginDb handles quiesced (Windows swap barrier), browse pools drained=") + (drained ? "1" : "0"));

    // Each run gets a new flag, so a cancel left from an earlier run cannot stop it. The overlay
    // and the job hold their own copies of the pointer.
    cancel = std::make_shared<std::atomic<bool>> (false);

    auto overlay = std::make_unique<LegacyImportProgressOverlay>();
    // Cancel just raises the flag; the overlay stays up until the job has ended and complete runs.
    overlay->onCancel = [flag = cancel] { flag->store (true); };
    overlay->setVisible (true);
    auto& window = *hooks.window;
    overlaySlot = std::move (overlay);
    window.addAndMakeVisible (*overlaySlot);
    overlaySlot->setBounds (0, 0, window.getWidth(), window.getHeight());
    overlaySlot->toFront (true);

    const auto legacyRoot = PathProvider::legacyChild ({});
    const auto legacyDatabase = PathProvider::legacyChild ("db/Quillo_Library.db");
    const auto targetDatabase = PathProvider::forUser().getDatabaseFile();

    // The paths and the two quiesce functions are fetched before the job starts, but the functions
    // run inside it, where waiting does not block the window. self and safe are dereferenced only
    // in posted calls, after the window check.
    auto work = [closing = hooks.closing, flag = cancel, legacyRoot, legacyDatabase, targetDatabase,
                 safe = Window (hooks.window), self = this, overwrite, backfillQuiesce = library.makeBackfillQuiesce(),
                 genreQuiesce = library.makeGenreRedetectQuiesce(), port = &library, onDone = std::move (onDone)]() mutable {
        // An empty quiesce function is skipped, and one that reports false does not stop the
        // import.
        if (backfillQuiesce && ! backfillQuiesce())
            QuilloLog::write ("legacy import: backfill did not quiesce in time -- proceeding (rhythm reclaim deferred to next launch)");
        if (genreQuiesce && ! genreQuiesce())
            QuilloLog::write ("legacy import: genre re-assignment did not stop in time -- proceeding");

        Outcome outcome;
        outcome.overwrite = overwrite;
        LegacyMigration migration (legacyRoot, {});
        const auto plan = migration.detectAvailable();
        auto itemsOnly = plan;
        // The database is taken out of the first pass so that a cancel or a failed item ends the
        // import before it is replaced. Items imported by then are not rolled back here.
        itemsOnly.db = false;
        outcome.items = migration.run (itemsOnly, overwrite);

        const bool anyFailed = std::any_of (outcome.items.begin(), outcome.items.end(), [] (const auto& item) {
            return item.status == LegacyMigration::ItemResult::Failed;
        });
        // run is not given the flag, so a cancel during the item pass takes effect here. It wins
        // over a failed item: with both, the status is 1, not 2.
        if (flag->load())
        {
            outcome.status = 1;
            outcome.error = "cancelled";
        }
        else if (anyFailed)
        {
            outcome.status = 2;
            // The log gets the English key, the dialog its translation.
            const char* const migrationFailed = NEEDS_TRANS ("file migration failed");
            outcome.error = migrationFailed;
            outcome.shownError = TRANS (migrationFailed);
        }
        else if (plan.db)
        {
            // Progress is posted because the overlay belongs to the message thread. When no old
            // database was found this branch is skipped and the status stays 0, so the import
            // counts as done.
            const auto progress = [closing, safe, self] (LibraryBrowse::DbImportProgress p) {
                WindowWorkers::postIfAlive ({ closing }, [safe, self, p] {
                    if (safe != nullptr)
                        self->showProgress (p);
                });
            };
            // The window's closing waits for this job: the port outlives it.
            const auto result = port->importLegacyLibrary (legacyDatabase, targetDatabase, progress, *flag);
            outcome.status = result.status;
            outcome.error = result.message;
            outcome.shownError = result.shown;
        }

        // Logged and reported even once the window is gone.
        WindowWorkers::postIfAlive ({}, [closing, safe, self, outcome = std::move (outcome), onDone = std::move (onDone)]() mutable {
            // logAndReport is static and needs no living flow, so it runs before the check;
            // complete uses members and must come after it.
            logAndReport (outcome);
            if (! gone (safe, closing))
                self->complete (std::move (outcome), std::move (onDone));
        });
    };
    pool.addJob (std::move (work));
}

void LegacyImportFlow::showProgress (const LibraryBrowse::DbImportProgress& progress)
{
    if (auto* overlay = getOverlay())
        overlay->setProgress (progress.done, progress.total, progress.phase);
}

void LegacyImportFlow::logAndReport (const Outcome& outcome)
{
    for (const auto& item : outcome.items)
        QuilloLog::write ("legacy import result: " + itemLogName ((int) item.item) + " -> " + statusLogWord ((int) item.status)
                          + (item.message.isNotEmpty() ? " (" + item.message + ")" : juce::String()));
    QuilloLog::write ("legacy import: db status=" + juce::String (outcome.status)
                      + (outcome.error.isNotEmpty() ? " (" + outcome.error + ")" : juce::String()));
    QuilloLog::write (juce::String ("legacy import: finished (overwrite=") + (outcome.overwrite ? "1" : "0") + ")");
    // A cancel or a full disk is logged but raises no event. The search for "integrity" reads the
    // error meant for the log, not the translated one, and a match raises the second event on top
    // of the first.
    if (outcome.status == 2)
    {
        QuilloActivity::dispatchSystem ("error.legacy_import_failed", "Legacy import failed");
        if (outcome.error.containsIgnoreCase ("integrity"))
            QuilloActivity::dispatchSystem ("error.db_integrity_failed", "DB integrity check failed (import)");
    }
}

// Takes the start apart in a fixed order: overlay away, window jobs resumed, library reopened,
// swapActive cleared. afterReopen has to follow the reopening, since it deals with data the import
// may have replaced, and the dialog comes last.
void LegacyImportFlow::complete (Outcome outcome, std::function<void()> onDone)
{
    if (auto* overlay = getOverlay())
        overlay->onCancel = nullptr;
    overlaySlot.reset();

    if (hooks.resumeWindowJobs)
        hooks.resumeWindowJobs();
    QuilloLog::write ("pluginDb handles resumed (Windows swap barrier)");

    // Needed for every outcome, because a cancelled or failed import released the library too.
    hooks.library->finishDatabaseSwap (outcome.status == 0);
    // Cleared so that a later start is accepted and shutdown does not finish the swap a second
    // time.
    swapActive = false;
    if (hooks.afterReopen)
        hooks.afterReopen();

    if (outcome.status == 0)
    {
        // Loaded only now, after the import, so the write keeps what is stored at this point and
        // adds one field. If the settings are not an object, nothing is written.
        const QuilloSettings settings;
        auto object = settings.loadObject();
        if (auto* fields = object.getDynamicObject())
        {
            fields->setProperty ("legacyImportCompleted", true);
            settings.writeObject (object);
        }
    }

    const auto dialog = resultDialog (outcome.status, outcome.shownError, outcome.overwrite, outcome.items);
    // The window may close while the dialog is open, so it is checked again before onDone runs.
    QuilloMessageDialog::show (hooks.window, dialog.title, dialog.message,
                               [safe = Window (hooks.window), closing = hooks.closing, onDone = std::move (onDone)] {
                                   if (onDone && ! gone (safe, closing))
                                       onDone();
                               });
}

void LegacyImportFlow::startLegacyReimport()
{
    QuilloLog::write ("legacy reimport: requested (Settings re-trigger)");
    // The window can also go away while this question is open, hence the check before self is
    // used. The import started here has no onDone.
    QuilloMessageDialog::showOkCancel (
        hooks.window, TRANS ("Import Quillo data?"),
        TRANS ("Importing replaces your current plugin data with the data from the old Quillo app, including the library database, "
               "settings, loop regions, MIDI mappings, and presets. Your current loop regions and MIDI mappings will be permanently "
               "replaced. Continue?"),
        TRANS ("Import"), TRANS ("Cancel"), [safe = Window (hooks.window), closing = hooks.closing, self = this] (bool confirmed) {
            QuilloLog::write (juce::String ("legacy reimport: user ") + (confirmed ? "confirmed" : "cancelled"));
            if (confirmed && ! gone (safe, closing))
                self->startLegacyImport (true, {});
        });
}

void LegacyImportFlow::shutdown()
{
    // The flag is raised before the wait; otherwise stop would have to sit through the rest of the
    // import. The shared pointer must hold a flag here even if no import was ever started.
    cancel->store (true);
    pool.stop (-1);
    overlaySlot.reset();
    // Still set at this point means complete has not run, so the library is still released.
    if (! swapActive)
        return;
    swapActive = false;
    // The completion finds the window closing and does neither.
    hooks.library->finishDatabaseSwap (true);
}
} // namespace quillo::ui
