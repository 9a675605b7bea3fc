/*
 * Checks how the Library settings page reads, settles and writes its stored values, and how its
 * report job ends. The settings tests build the page on the session's library without showing it,
 * and compare its controls with the raw stored keys. The report test replaces the desktop opener
 * and runs the job twice, first without a database file and then with one. The job finishes later
 * through the message queue, so the test pumps messages until the button or the opener shows the
 * end.
 */
#include "ui/settings/SettingsLibraryTab.h"

#include "app/paths/PathProvider.h"
#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "library/db/QuilloDatabase.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using quillo::ui::SettingsLibraryTab;
using namespace std::chrono_literals;

namespace
{
class SettingsLibraryTabWindow : public quillo::test::EditorWindowFixture
{
protected:
    void TearDown() override
    {
        // The report test's opener writes to a list local to that test, so it is removed before
        // anything else can call it.
        quillo::platform::setDesktopOpenerForTesting ({});
        EditorWindowFixture::TearDown();
    }

    // Reads the key itself and not through a getter. A missing key gives a void var, which does
    // not equal false, so a value that was never written cannot pass as a stored one.
    juce::var stored (const char* key) const { return QuilloSettings().loadObject().getProperty (key, juce::var()); }

    bool dialogShows (const juce::String& text) const
    {
        // Named as a std::function because the lambda calls itself through the captured name,
        // which a plain auto lambda could not do.
        std::function<bool (juce::Component&)> walk = [&] (juce::Component& c) {
            if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->getText().contains (text))
                return true;
            for (auto* child : c.getChildren())
                if (walk (*child))
                    return true;
            return false;
        };
        // Searches every desktop window down to its last child, so a dialog is found whether it
        // has its own window or sits inside another one.
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (walk (*juce::Desktop::getInstance().getComponent (i)))
                return true;
        return false;
    }
};
} // namespace

TEST_F (SettingsLibraryTabWindow, LoadSettlesDisagreeingCountKeysAndClampsStrictness)
{
    struct Case
    {
        juce::var strictness;
        int expectedId;
    };
    // The box's ids start at 1, so an id is the strictness plus one after clamping to 0..2: 7
    // becomes 2 and id 3, -1 becomes 0 and id 1, and 1 gives id 2.
    for (const auto& c : { Case { 7, 3 }, Case { -1, 1 }, Case { 1, 2 } })
    {
        QuilloSettings settings;
        settings.setValue ("analysisDuplicateStrictness", c.strictness);
        // The two count keys are made to disagree. Off wins, and building the page already writes
        // it back to both keys.
        settings.setShowSubfolderCounts (true);
        settings.setBrowseShowCollectionCounts (false);
        SettingsLibraryTab page (session().library());
        EXPECT_EQ (page.duplicateBox->getSelectedId(), c.expectedId);
        EXPECT_FALSE (page.countsToggle->getToggleState());
        EXPECT_EQ (stored ("showSubfolderCounts"), juce::var (false));
        EXPECT_EQ (stored ("browseShowCollectionCounts"), juce::var (false));
    }
}

TEST_F (SettingsLibraryTabWindow, ChangesWriteAtOnceAndResetRestoresTheDefaults)
{
    SettingsLibraryTab page (session().library());
    page.setSize (600, page.getContentHeight());
    // All three toggles start on, so one click each turns them off. triggerClick is delivered by
    // message, hence the draining before the stored values are read.
    for (auto* toggle : { page.countsToggle.get(), page.emptyToggle.get(), page.scanToggle.get() })
    {
        toggle->triggerClick();
        quillo::test::drainQueuedMessages();
    }
    EXPECT_EQ (stored ("showSubfolderCounts"), juce::var (false));
    // The synchronous notification makes the page store the choice before the next line reads it;
    // id 3 is strictness 2.
    page.duplicateBox->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (stored ("analysisDuplicateStrictness"), juce::var (2));
    EXPECT_EQ (stored ("showEmptyFolders"), juce::var (false));
    EXPECT_EQ (stored ("backgroundScanEnabled"), juce::var (false));
    // One toggle drives both keys, so they must still agree after a change.
    EXPECT_EQ (stored ("showSubfolderCounts"), stored ("browseShowCollectionCounts"));

    page.resetToDefaults();
    EXPECT_TRUE (page.scanToggle->getToggleState());
    EXPECT_TRUE (page.countsToggle->getToggleState());
    EXPECT_TRUE (page.emptyToggle->getToggleState());
    EXPECT_EQ (page.duplicateBox->getSelectedId(), 1);
    for (const char* key : { "backgroundScanEnabled", "showSubfolderCounts", "browseShowCollectionCounts", "showEmptyFolders" })
        EXPECT_EQ (stored (key), juce::var (true)) << key;
    EXPECT_EQ (stored ("analysisDuplicateStrictness"), juce::var (0));
}

TEST_F (SettingsLibraryTabWindow, TheReportOpensInTheBrowserOrShowsItsFailure)
{
    juce::StringArray opened;
    quillo::platform::setDesktopOpenerForTesting ([&] (const juce::String& target) {
        opened.add (target);
        return true;
    });
    auto page = std::make_unique<SettingsLibraryTab> (session().library());
    editor->addAndMakeVisible (*page);

    // The processor's library sits elsewhere in tests, so the page's file may be missing.
    const auto database = PathProvider::forUser().getDatabaseFile();
    // Without the file the first run is bound to fail, whatever earlier tests left behind.
    database.deleteFile();
    page->startReport();
    // Checked before any message is pumped: starting the report changes the button at once, which
    // also blocks a second click while it runs.
    EXPECT_EQ (page->reportButton->getButtonText(), "Generating...");
    EXPECT_FALSE (page->reportButton->isEnabled());
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return page->reportButton->isEnabled(); }, quillo::test::failureDeadline));
    EXPECT_EQ (page->reportButton->getButtonText(), "Run");
    EXPECT_TRUE (dialogShows ("Could not generate the library report. Check the log for details."));
    EXPECT_TRUE (opened.isEmpty());

    {
        // Opening creates the database file, and the scope destroys this connection before the
        // report starts.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (database));
    }
    ASSERT_TRUE (PathProvider::getDesktopFolder().createDirectory());
    page->startReport();
    page.reset(); // closing the window does not stop the report
    // The page is gone, so the wait watches the opener's list instead of the button.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return opened.size() == 1; }, quillo::test::failureDeadline));
    EXPECT_TRUE (opened[0].startsWith ("file://"));
    EXPECT_TRUE (opened[0].contains ("Quillo_Library_Report_"));
}
