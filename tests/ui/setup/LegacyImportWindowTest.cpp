/*
 * Runs the import of an earlier library through a real editor window, from start to result dialog.
 * Starting it claims maintenance in the session registry, closes the library connection and the
 * scanner and covers the window with the progress overlay; when it ends, the library is reopened
 * and a dialog reports the outcome. The tests write their own earlier data first, then follow the
 * run through the connection, the claim, the log and the dialog. Closing the editor midway has to
 * give back the library as well.
 */
#include "ui/setup/LegacyImportFlow.h"

#include "app/activity/QuilloActivity.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/LibraryScanner.h"
#include "master/libraryops/LibraryOperations.h"
#include "registry/SessionRegistry.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/setup/LegacyImportProgressOverlay.h"
#include "ui/shell/window/LegacyImportHost.h"
#include "ui/shell/window/StartupSetup.h"

using namespace std::chrono_literals;
using quillo::ui::LegacyImportFlow;

namespace
{
class LegacyImportWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // A skip in the base set-up returns only from that function, so it has to be checked again
        // here before the processor is used.
        if (IsSkipped())
            return;
        log = std::make_unique<quillo::test::LogSince>();
        // Each test writes its own earlier data, so nothing from another test may be left. The
        // tear-down deletes the folder again.
        PathProvider::legacyChild ({}).deleteRecursively();
        // The library may open only after the window is up. The tests check that an import takes
        // the connection away, which proves nothing unless there was one before.
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return connection() != nullptr; }, quillo::test::failureDeadline));
    }

    void TearDown() override
    {
        PathProvider::legacyChild ({}).deleteRecursively();
        EditorWindowFixture::TearDown();
    }

    // Null while an import has the library closed.
    QuilloDatabase* connection() const { return processor->getLibraryOperations().getConnection(); }

    // Genres come from config.json and sets from the midi_stacks folder. No database is written,
    // so a test that calls only this helper runs an import without one.
    static void writeGenresAndSets()
    {
        const auto root = PathProvider::legacyChild ({});
        ASSERT_TRUE (root.getChildFile ("midi_stacks").createDirectory());
        ASSERT_TRUE (root.getChildFile ("config.json").replaceWithText (R"({"genres": [{"name": "Legacy House"}]})"));
        ASSERT_TRUE (root.getChildFile ("midi_stacks/First.json").replaceWithText (R"({"name": "First"})"));
    }

    // An earlier library with one folder of its own.
    static void writeLegacyDatabase()
    {
        const auto file = PathProvider::legacyChild ("db/Quillo_Library.db");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // A local connection, so this helper doesn't keep the file open when the import starts.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        const auto folder = quillo::test::addFolder (db, "/Legacy/Loops");
        for (int i = 0; i < 50; ++i)
            quillo::test::addFile (db, folder, "/Legacy/Loops/Groove " + juce::String (i) + ".mid", "House", "Bass");
    }

    // Gives an empty string when nobody holds the claim, and also when there is no mapped registry
    // to read.
    juce::String maintenanceHolder() const
    {
        auto* registry = processor->getSessionRegistry();
        if (registry == nullptr || ! registry->isMapped())
            return {};
        // Held until the token has been copied out, so the registry can't change it halfway
        // through the read.
        const SessionRegistry::ScopedRegistryLock lock (*registry);
        EXPECT_TRUE (lock.isEntered());
        return SessionRegistry::readStr (registry->layout()->tail.maintenanceHolderToken).trim();
    }

    // The claim outlives the reopen only while the galaxy recompute it queued runs.
    juce::String heldWhenRecomputeQueued (const juce::String& logText) const
    {
        // Works out who should hold the claim after an import. If a recompute was queued and its
        // request id is not yet 0, this processor still holds it; if none was queued or the id is
        // back to 0, nobody does. Comparing against this keeps the tests independent of how fast
        // the recompute runs.
        const bool queued = logText.contains ("legacy import: galaxy recompute queued");
        const bool ended = processor->getLibraryOperations().libraryOpen().backgroundRequestId == 0;
        return queued && ! ended ? processor->getOwnerToken() : juce::String();
    }

    // Returns false after 20 seconds without a dialog and doesn't fail by itself, so the callers
    // assert on the result.
    bool waitForDialog() const
    {
        return quillo::test::pumpMessagesUntil ([this] { return quillo::test::newestDialog (*editor) != nullptr; }, 20000ms);
    }

    std::unique_ptr<quillo::test::LogSince> log;
};

// Collects the names of activity events in the order they arrive. It registers itself when built
// and unregisters when destroyed, so it has to be created before the calls it should observe.
struct ImportEvents : public QuilloActivity::Sink
{
    ImportEvents() { QuilloActivity::addSink (this); }
    ~ImportEvents() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& event, juce::int64) override
    {
        // Events may arrive on another thread than the one that calls taken(), which hands out a
        // copy made under the same lock.
        const juce::ScopedLock hold (lock);
        names.add (event.name);
    }
    juce::StringArray taken()
    {
        const juce::ScopedLock hold (lock);
        return names;
    }
    juce::CriticalSection lock;
    juce::StringArray names;
};
} // namespace

TEST_F (LegacyImportWindow, GenresAndSetsOnlyCompleteWithoutADatabaseAndHandTheLibraryBack)
{
    writeGenresAndSets();
    int doneCalls = 0;
    // false means that existing data is kept. The callback is not tied to the end of the import
    // but to the answer to the result dialog, as the counts below show.
    editor->getStartupSetup().getLegacyImport().flow().startLegacyImport (false, [&doneCalls] { ++doneCalls; });

    // Released at once: no library, no scanner, the overlay over the whole window.
    auto* overlay = editor->getStartupSetup().getLegacyImport().flow().getOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    // No messages are pumped between the start and these checks, so the connection, the scanner
    // and the claim must have changed hands before startLegacyImport returned.
    EXPECT_EQ (connection(), nullptr);
    EXPECT_EQ (processor->getLibraryOperations().libraryOpen().getScanner(), nullptr);
    EXPECT_EQ (maintenanceHolder(), processor->getOwnerToken());

    ASSERT_TRUE (waitForDialog());
    EXPECT_EQ (quillo::test::newestDialogText (*editor).upToFirstOccurrenceOf ("|", false, false), "Import complete.");
    EXPECT_EQ (editor->getStartupSetup().getLegacyImport().flow().getOverlay(), nullptr);
    EXPECT_NE (connection(), nullptr);
    EXPECT_NE (processor->getLibraryOperations().libraryOpen().getScanner(), nullptr);
    EXPECT_TRUE ((bool) QuilloSettings().loadObject().getProperty ("legacyImportCompleted", false));
    const auto text = log->text();
    for (const char* line : { "legacy import: starting (overwrite=0)", "legacy import: scanner stopped and plugin database closed",
                              "browse pools drained=1",
                              // The window's processor stored its genres already; without overwriting they stay.
                              "legacy import result: genres -> skipped (settings key already exists)", "legacy import result: sets -> migrated",
                              "legacy import: db status=0", "pluginDb handles resumed (Windows swap barrier)",
                              "legacy import: finished (overwrite=0)" })
        EXPECT_TRUE (text.contains (line)) << line;
    // Without an earlier database there is no result line for it, although the database status is
    // still logged as 0.
    EXPECT_FALSE (text.contains ("legacy import result: db"));

    // Still 0 while the dialog is up; answering it brings the one call.
    EXPECT_EQ (doneCalls, 0);
    quillo::test::answerNewestDialog (*editor, "OK");
    EXPECT_EQ (doneCalls, 1);
    EXPECT_EQ (maintenanceHolder(), heldWhenRecomputeQueued (text));
}

// The reason a failed import gives reads in the window's language, after the dialog's
// own translated sentences; the log keeps it in English.
TEST_F (LegacyImportWindow, AFailedImportsDetailsReadInTheChosenLanguage)
{
    const quillo::test::UiLanguageScope german ("de", true);
    const auto file = PathProvider::legacyChild ("db/Quillo_Library.db");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // 400 x 14 characters make a 5600-byte file that can be copied but is no database, so the
    // import fails on checking the copy and not on finding the file.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("not a library ", 400)));
    editor->getStartupSetup().getLegacyImport().flow().startLegacyImport (false, {});
    ASSERT_TRUE (waitForDialog());
    const auto text = quillo::test::newestDialogText (*editor);
    EXPECT_TRUE (text.startsWith ("Import fehlgeschlagen.|")) << text;
    EXPECT_TRUE (text.contains ("\n\nDetails: die kopierte Datenbank ")) << text;
    EXPECT_FALSE (text.contains ("copied database")) << text;
    // The same reason appears twice, translated in the dialog and in English in the log, so the
    // log doesn't depend on the chosen language.
    EXPECT_TRUE (log->text().contains ("DB safe import failed: copied database ")) << log->text();
    quillo::test::answerNewestDialog (*editor, "OK");
}

TEST_F (LegacyImportWindow, OverwritingImportsTheDatabaseAndSummarises)
{
    writeGenresAndSets();
    writeLegacyDatabase();
    editor->getStartupSetup().getLegacyImport().flow().startLegacyImport (true, {});
    ASSERT_TRUE (waitForDialog());
    const auto text = quillo::test::newestDialogText (*editor);
    EXPECT_TRUE (text.contains ("Genres: Imported\nMIDI Stacks: Imported\nLibrary database: Imported\n\nTime signatures")) << text;
    // The import opened the library anew, so the connection is fetched again, and asserted because
    // the next line dereferences it.
    ASSERT_NE (connection(), nullptr);
    const auto folders = WatchedFolderRows::getWatchedFolders (*connection(), false);
    ASSERT_EQ (folders.size(), 1u);
    EXPECT_EQ (folders[0].folderPath, "/Legacy/Loops");
    EXPECT_TRUE (log->text().contains ("legacy import: db status=0"));
    quillo::test::answerNewestDialog (*editor, "OK");
}

TEST_F (LegacyImportWindow, ASecondStartWhileOneRunsGetsTheAbortDialog)
{
    writeGenresAndSets();
    writeLegacyDatabase();
    editor->getStartupSetup().getLegacyImport().flow().startLegacyImport (false, {});
    int doneCalls = 0;
    // Nothing was pumped since the first start, so that import still holds the claim. The second
    // start comes from the same window and is refused all the same.
    editor->getStartupSetup().getLegacyImport().flow().startLegacyImport (false, [&doneCalls] { ++doneCalls; });
    EXPECT_TRUE (log->text().contains ("legacy import: aborted -- another instance holds maintenance"));
    ASSERT_NE (quillo::test::newestDialog (*editor), nullptr);
    EXPECT_TRUE (quillo::test::newestDialogText (*editor).contains (
        "Import could not start because another Quillo instance is maintaining the library."));
    quillo::test::answerNewestDialog (*editor, "OK");
    // A refused start also calls its callback, once its own dialog has been answered.
    EXPECT_EQ (doneCalls, 1);
    // The first import still ends with its own dialog.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return editor->getStartupSetup().getLegacyImport().flow().getOverlay() == nullptr; }, 20000ms));
    ASSERT_TRUE (waitForDialog());
    quillo::test::answerNewestDialog (*editor, "OK");
}

TEST_F (LegacyImportWindow, ClosingMidImportHandsTheLibraryAndTokenBack)
{
    writeGenresAndSets();
    writeLegacyDatabase();
    editor->getStartupSetup().getLegacyImport().flow().startLegacyImport (false, {});
    ASSERT_EQ (connection(), nullptr);
    // The window goes before the editor it shows. The processor lives on, so the state of the
    // library can still be checked afterwards.
    window.reset();
    editor.reset();
    // Checked before any message is pumped: destroying the editor has to reopen the library by
    // itself and can't leave that to a later callback.
    EXPECT_NE (connection(), nullptr);
    EXPECT_NE (processor->getLibraryOperations().libraryOpen().getScanner(), nullptr);
    // Delivers what the import still had queued, now that the editor is gone.
    quillo::test::drainQueuedMessages();
    const auto text = log->text();
    EXPECT_TRUE (text.contains ("legacy import: finished (overwrite=0)"));
    EXPECT_EQ (maintenanceHolder(), heldWhenRecomputeQueued (text));
}

TEST (LegacyImportDialogs, AnIntegrityFailureSendsBothEventsInOrder)
{
    ImportEvents events;
    LegacyImportFlow::Outcome outcome;
    outcome.status = 2;
    // Capitals in the error text still count as an integrity failure, so this outcome sends the
    // general event and then the integrity one. The disk error sends just the general event and
    // the cancelled outcome none, which makes three in all.
    outcome.error = "INTEGRITY check failed";
    LegacyImportFlow::logAndReport (outcome);
    outcome.error = "disk I/O error";
    LegacyImportFlow::logAndReport (outcome);
    outcome.status = 1;
    LegacyImportFlow::logAndReport (outcome);
    EXPECT_EQ (events.taken(), juce::StringArray ({ "error.legacy_import_failed", "error.db_integrity_failed", "error.legacy_import_failed" }));
}
