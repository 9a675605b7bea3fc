#include "ui/settings/SettingsMaintenanceTab.h"
#include "master/processor/MasterProcessor.h"

#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "library/scan/LibraryScanner.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryOperations.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using quillo::ui::SettingsMaintenanceTab;

namespace
{
class SettingsMaintenanceTabWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        if (processor == nullptr)
            return;
        page = std::make_unique<SettingsMaintenanceTab> (session().library(), [this] { ++closes; }, [this] {
            imports.add (juce::String (closes));
        });
        editor->addAndMakeVisible (*page);
        page->setBounds (0, 0, 700, page->getContentHeight());
    }

    void TearDown() override
    {
        page.reset();
        EditorWindowFixture::TearDown();
    }

    static bool dialogShown() { return dynamic_cast<quillo::ui::QuilloMessageDialog*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }

    std::unique_ptr<SettingsMaintenanceTab> page;
    int closes = 0;
    juce::StringArray imports;
};

TEST_F (SettingsMaintenanceTabWindow, ConfirmingClosesTheWindowThenHandsOverAndCancellingDoesNothing)
{
    struct Case
    {
        SettingsMaintenanceTab::Action action;
        const char* event; // an activity it dispatches, or empty
    };
    const Case cases[] = {
        { SettingsMaintenanceTab::quickScan, "" },
        { SettingsMaintenanceTab::fullScan, "" },
        { SettingsMaintenanceTab::galaxy, "galaxy.rebuild" },
        { SettingsMaintenanceTab::clearRecent, "db.clearRecent" },
        { SettingsMaintenanceTab::shrink, "db.vacuum" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.action);
        quillo::test::ActivityCapture activity;
        closes = 0;
        page->getButton (c.action).triggerClick();
        window->pump();
        ASSERT_TRUE (dialogShown());
        window->press (juce::KeyPress (juce::KeyPress::escapeKey));
        window->pump();
        EXPECT_FALSE (dialogShown());
        EXPECT_EQ (closes, 0);
        EXPECT_TRUE (activity.lines().isEmpty());

        page->getButton (c.action).triggerClick();
        window->pump();
        ASSERT_TRUE (dialogShown());
        window->press (juce::KeyPress (juce::KeyPress::returnKey));
        window->pump();
        EXPECT_EQ (closes, 1);
        if (*c.event != 0)
        {
            EXPECT_TRUE (activity.lines().contains (c.event)) << activity.lines().joinIntoString (",");
        }
        // What the confirmation handed over runs to its end before the next case, so
        // its completion is never taken for something a cancel did.
        auto* scanner = processor->getLibraryOperations().libraryOpen().getScanner();
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([scanner] { return scanner == nullptr || ! scanner->isThreadRunning(); },
                                                      std::chrono::seconds (20)));
        window->pump();
    }
    EXPECT_TRUE (page->getResetDescription().isEmpty());
}

TEST_F (SettingsMaintenanceTabWindow, ImportClosesFirstWithoutADialog)
{
    page->getButton (SettingsMaintenanceTab::legacyImport).triggerClick();
    window->pump();
    EXPECT_FALSE (dialogShown());
    EXPECT_EQ (imports, juce::StringArray ("1"));

    SettingsMaintenanceTab bare (session().library(), [this] { ++closes; }, nullptr);
    bare.getButton (SettingsMaintenanceTab::legacyImport).triggerClick();
    window->pump();
    EXPECT_EQ (closes, 2);
}

TEST (SettingsMaintenanceSize, MegabytesWithOneDecimal)
{
    const auto folder = juce::File::createTempFile ("maintenance-size");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("library.db");
    ASSERT_TRUE (file.replaceWithData (juce::MemoryBlock (12'900'000, true).getData(), 12'900'000));
    EXPECT_EQ (SettingsMaintenanceTab::sizeText (file), "12.3 MB");
    EXPECT_EQ (SettingsMaintenanceTab::sizeText (folder.getChildFile ("missing.db")), "0.0 MB");
    folder.deleteRecursively();
}
} // namespace
