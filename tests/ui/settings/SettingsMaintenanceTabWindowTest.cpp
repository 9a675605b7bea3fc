// The Maintenance page on a fake library port: each action asks first, closes the
// settings window and then asks the port; the import closes first without asking. What
// the library does with each request is in tests/ui/session/ProcessorLibraryPortTest.cpp.
#include "ui/settings/SettingsMaintenanceTab.h"

#include "tests/support/FakeLibraryPort.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

#include <memory>

using quillo::ui::SettingsMaintenanceTab;

namespace
{
class SettingsMaintenanceTabWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // The import callback notes how many closes had happened when it was called, which lets a
        // test prove the order of the two callbacks.
        page = std::make_unique<SettingsMaintenanceTab> (library, [this] { ++closes; }, [this] { imports.add (juce::String (closes)); });
        window = std::make_unique<quillo::test::TestWindow> (*page, 700, page->getContentHeight());
    }

    void TearDown() override
    {
        // The window shows the page without owning it, so it goes first. After a skipped setup
        // both are null and the resets do nothing.
        window.reset();
        page.reset();
        quillo::test::TestWindow::pump();
    }

    // True only when the topmost modal is a message dialog; no modal, or one of another type,
    // counts as none.
    static bool dialogShown() { return dynamic_cast<quillo::ui::QuilloMessageDialog*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }

    quillo::test::FakeLibraryPort library;
    std::unique_ptr<SettingsMaintenanceTab> page;
    std::unique_ptr<quillo::test::TestWindow> window;
    int closes = 0;
    juce::StringArray imports;
};

TEST_F (SettingsMaintenanceTabWindow, ConfirmingClosesTheWindowThenHandsOverAndCancellingDoesNothing)
{
    struct Case
    {
        // One row for each action that asks first. The import has no row because it opens no
        // dialog; it has its own test below.
        SettingsMaintenanceTab::Action action;
        const char* asked; // what the library port is asked
        const char* told;  // the dialog's title and how its message starts
        const char* ok;    // its confirm button
    };
    const Case cases[] = {
        { SettingsMaintenanceTab::quickScan, "requestLibraryRescan 0",
          "Quick Scan|Re-index files that changed since the last scan. Start quick scan?", "Run" },
        { SettingsMaintenanceTab::fullScan, "requestLibraryRescan 1",
          "Full Scan|This will perform a full scan of all added folders.\n\n- Uses maximum CPU", "Start Scan" },
        { SettingsMaintenanceTab::galaxy, "requestGalaxyRebuild",
          "Recalculate Galaxy|This will recalculate positions of files missing from the Galaxy view.", "Calculate" },
        { SettingsMaintenanceTab::clearRecent, "clearRecentCollection",
          "Clear Recent Files|This will clear all recently played MIDI files from the 'Recent' collection.", "Clear" },
        { SettingsMaintenanceTab::shrink, "shrinkDatabase",
          "Shrink database|This will optimize and shrink the database by:\n- Removing duplicate file entries", "Optimize" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.action);
        // All cases share one page and one port, so the counter and the call list start afresh for
        // each.
        closes = 0;
        library.calls.clear();
        page->getButton (c.action).triggerClick();
        window->pump();
        ASSERT_TRUE (dialogShown());
        // Only the title and the start of the message are compared, so the rest of a long text may
        // change without touching this table.
        EXPECT_TRUE (quillo::test::newestDialogText (*page).startsWith (c.told)) << quillo::test::newestDialogText (*page);
        juce::StringArray buttons;
        for (auto* b : quillo::test::childrenOf<quillo::ui::StyledButton> (*quillo::test::newestDialog (*page)))
            buttons.add (b->getButtonText());
        juce::StringArray expected ({ "Cancel", c.ok });
        // The order in which the dialog holds its buttons does not matter here, so both lists are
        // sorted and only the set of texts counts.
        buttons.sort (false);
        expected.sort (false);
        EXPECT_EQ (buttons, expected);
        // Escape stands for Cancel: the dialog goes, but the settings window stays open and the
        // port hears nothing.
        window->press (juce::KeyPress (juce::KeyPress::escapeKey));
        window->pump();
        EXPECT_FALSE (dialogShown());
        EXPECT_EQ (closes, 0);
        EXPECT_TRUE (library.calls.isEmpty()) << library.calls.joinIntoString (",");

        // The same button is used again, which also shows that cancelling leaves the action
        // available.
        page->getButton (c.action).triggerClick();
        window->pump();
        ASSERT_TRUE (dialogShown());
        window->press (juce::KeyPress (juce::KeyPress::returnKey));
        window->pump();
        EXPECT_FALSE (dialogShown());
        EXPECT_EQ (closes, 1);
        // The expected list has a single entry, so a second request would fail as well. The
        // trailing 0 or 1 tells the quick scan from the full one.
        EXPECT_EQ (library.calls, juce::StringArray (c.asked));
    }
    EXPECT_TRUE (page->getResetDescription().isEmpty());
}

TEST_F (SettingsMaintenanceTabWindow, ImportClosesFirstWithoutADialog)
{
    page->getButton (SettingsMaintenanceTab::legacyImport).triggerClick();
    window->pump();
    EXPECT_FALSE (dialogShown());
    // "1" means the close callback had already run when the import was called; "0" would mean the
    // import came first.
    EXPECT_EQ (imports, juce::StringArray ("1"));

    // A page may be given no import callback. The click must then still close the window, taking
    // the count from 1 to 2, and must not call the empty function.
    SettingsMaintenanceTab bare (library, [this] { ++closes; }, nullptr);
    bare.getButton (SettingsMaintenanceTab::legacyImport).triggerClick();
    window->pump();
    EXPECT_EQ (closes, 2);
    EXPECT_TRUE (library.calls.isEmpty()) << library.calls.joinIntoString (",");
}

TEST (SettingsMaintenanceSize, MegabytesWithOneDecimal)
{
    // createTempFile only picks an unused path and creates nothing, so the path can become a
    // folder.
    const auto folder = juce::File::createTempFile ("maintenance-size");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("library.db");
    ASSERT_TRUE (file.replaceWithData (juce::MemoryBlock (12'900'000, true).getData(), 12'900'000));
    // A megabyte is 1024 * 1024 bytes here: 12,900,000 / 1,048,576 is about 12.30. Dividing by a
    // million would give 12.9, so the size chosen tells the two apart.
    EXPECT_EQ (SettingsMaintenanceTab::sizeText (file), "12.3 MB");
    // A missing file counts as zero bytes and still gives a normal text, not an empty one.
    EXPECT_EQ (SettingsMaintenanceTab::sizeText (folder.getChildFile ("missing.db")), "0.0 MB");
    folder.deleteRecursively();
}
} // namespace
