// The window's first-run setup built alone on fake ports, over a window of its own: the
// pager shows the due pages, the answers clicked through the window are stored, the
// start-up after the flow checks the disk of the library file the library port names,
// and the update card shows what the update check finds.
#include "tests/support/FakeUpdateCheckPort.h"
#include "tests/support/FakeWindowRig.h"

#include "app/settings/QuilloSettings.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/about/UpdateNotice.h"
#include "ui/about/UpdateNotificationDialog.h"
#include "ui/setup/DiskSpaceWarning.h"
#include "ui/setup/SetupPagerOverlay.h"
#include "ui/shell/window/StartupSetup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quillo::test;
using quillo::ui::SetupFlow;
using quillo::ui::StartupSetup;
using Step = SetupFlow::Step;
namespace DiskSpaceWarning = quillo::ui::DiskSpaceWarning;

namespace
{
constexpr std::uint64_t setupMib = 1048576ull;

SetupFlow::Inputs setupInputs (bool overview, bool import, bool consent)
{
    SetupFlow::Inputs in;
    in.legacyPluginInstalled = overview;
    in.legacyDataPresent = import;
    in.consentUnset = consent;
    return in;
}

juce::var storedSetting (const char* key)
{
    return QuilloSettings().loadObject().getProperty (key, juce::var());
}

// One window: the setup on its own rig, shown on screen or not.
struct SetupWindow
{
    SetupWindow (QuilloSettings& settings, bool onScreen) : rig (settings)
    {
        rig.editor.setSize (1000, 700);
        setup = std::make_unique<StartupSetup> (rig.editor, rig.context);
        if (onScreen)
            window = std::make_unique<TestWindow> (rig.editor, 1000, 700);
        TestWindow::pump();
    }

    ~SetupWindow()
    {
        setup->close();
        window.reset();
        setup.reset();
    }

    FakeWindowRig rig;
    std::unique_ptr<StartupSetup> setup;
    std::unique_ptr<TestWindow> window;
};

class StartupSetupAloneWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        StartupSetup::setFirstRunEnabled (true);
        DiskSpaceWarning::resetShownForTests();
        // The disk is short, and the probe notes which folder it was asked about.
        DiskSpaceWarning::setProbe ([this] (const juce::File& folder)
        {
            probed.push_back (folder);
            return quillo::platform::VolumeSpace { 1ull << 40, 512 * setupMib };
        });
        libraryFolder = TestHome::folder().getChildFile ("elsewhere");
        ASSERT_TRUE (libraryFolder.createDirectory());
        first = std::make_unique<SetupWindow> (settings, true);
        first->rig.library.databaseFile = libraryFolder.getChildFile ("library.db");
    }

    void TearDown() override
    {
        first.reset();
        drainQueuedMessages();
        DiskSpaceWarning::setProbe ([] (const juce::File&) { return quillo::platform::VolumeSpace {}; });
        DiskSpaceWarning::resetShownForTests();
        StartupSetup::setFirstRunEnabled (false);
    }

    StartupSetup& setup() const { return *first->setup; }
    quillo::ui::SetupPagerOverlay* pager() const { return setup().getFirstRunPager(); }
    juce::Component& editor() const { return first->rig.editor; }

    void click (juce::Component& button)
    {
        ASSERT_TRUE (button.isShowing());
        first->window->click (editor().getLocalPoint (&button, button.getLocalBounds().getCentre()));
        TestWindow::pump();
    }

    // The flow is over and the start-up after it has run.
    bool flowOver() const { return pager() == nullptr && setup().getFlow() == nullptr && ! probed.empty(); }

    QuilloSettings settings;
    std::vector<juce::File> probed;
    juce::File libraryFolder;
    FakeUpdateCheckPort updateCheck; // outlives the setup that watches it
    std::unique_ptr<SetupWindow> first;
};
} // namespace

// The consent page's two answers, clicked: each is stored, the pager goes, and the
// start-up after the flow checks the disk of the library port's file and warns over
// the window.
TEST_F (StartupSetupAloneWindow, AConsentAnswerIsStoredThenTheDiskOfThePortsLibraryIsChecked)
{
    struct Case
    {
        const char* name;
        bool primary;
        const char* consent;
    };
    const Case cases[] = { { "Allow", true, "granted" }, { "Not now", false, "denied" } };
    for (const auto& c : cases)
    {
        settings.writeObject (juce::var (new juce::DynamicObject()));
        DiskSpaceWarning::resetShownForTests();
        probed.clear();
        setup().begin (setupInputs (false, false, true));
        ASSERT_NE (pager(), nullptr) << c.name;
        EXPECT_TRUE (pager()->isCurrentlyModal (false)) << c.name;
        EXPECT_EQ (pager()->getBounds(), editor().getLocalBounds()) << c.name;
        EXPECT_TRUE (setup().holdsClaim()) << c.name;
        EXPECT_TRUE (probed.empty()) << c.name << ": the disk is checked after the flow";

        click (c.primary ? pager()->getPrimaryButton() : pager()->getSecondaryButton());
        EXPECT_EQ (storedSetting ("usageConsent").toString(), c.consent) << c.name;
        ASSERT_TRUE (pumpMessagesUntil ([this] { return flowOver(); }, failureDeadline)) << c.name;
        EXPECT_FALSE (setup().holdsClaim()) << c.name;
        EXPECT_EQ (probed, std::vector<juce::File> { libraryFolder }) << c.name;
        EXPECT_TRUE (newestDialogText (editor()).startsWith ("Low Disk Space|This volume has only 512 MB")) << c.name;
        answerNewestDialog (editor(), "OK");
    }
}

// With nothing to ask no pager comes and the start-up goes straight on to the disk
// check; a window that does not show gets neither a pager nor a card.
TEST_F (StartupSetupAloneWindow, NothingDueGoesStraightToTheDiskCheckAndAHiddenWindowToNothing)
{
    struct Case
    {
        const char* name;
        SetupFlow::Inputs inputs;
        bool hidden;
        std::vector<juce::File> probed;
    };
    const Case cases[] = { { "nothing due", setupInputs (false, false, false), false, { libraryFolder } },
                           { "hidden", setupInputs (true, true, true), true, {} } };
    for (const auto& c : cases)
    {
        DiskSpaceWarning::resetShownForTests();
        probed.clear();
        editor().setVisible (! c.hidden);
        setup().begin (c.inputs);
        TestWindow::pump();
        EXPECT_EQ (pager(), nullptr) << c.name;
        EXPECT_EQ (setup().getFlow(), nullptr) << c.name;
        EXPECT_FALSE (setup().holdsClaim()) << c.name;
        EXPECT_EQ (probed, c.probed) << c.name;
        EXPECT_EQ (newestDialog (editor()) != nullptr, ! c.probed.empty()) << c.name;
        EXPECT_TRUE (storedSetting ("v1PluginNoticeShown").isVoid()) << c.name;
        EXPECT_TRUE (storedSetting ("legacyImportPromptShown").isVoid()) << c.name;
        editor().setVisible (true);
        if (newestDialog (editor()) != nullptr)
            answerNewestDialog (editor(), "OK");
    }
}

// The three pages in their order, Back returning to the one page never answered; a
// second window of the process shows no pager while the first holds the flow.
TEST_F (StartupSetupAloneWindow, ThePagesFollowTheClicksAndASecondWindowWaitsForTheClaim)
{
    setup().begin (setupInputs (true, true, true));
    ASSERT_NE (pager(), nullptr);
    const auto shown = [this] { return setup().getFlow()->steps[setup().getFlow()->current]; };
    EXPECT_EQ (shown(), Step::PluginOverview);

    {
        SetupWindow second (settings, false);
        second.setup->begin (setupInputs (false, false, true));
        EXPECT_EQ (second.setup->getFirstRunPager(), nullptr);
        EXPECT_FALSE (second.setup->holdsClaim());
        EXPECT_EQ (second.setup->getFlow(), nullptr);
    }

    click (pager()->getPrimaryButton()); // Continue
    EXPECT_TRUE ((bool) storedSetting ("v1PluginNoticeShown"));
    ASSERT_EQ (shown(), Step::LegacyImport);
    EXPECT_TRUE ((bool) storedSetting ("legacyImportPromptShown"));
    click (pager()->getSecondaryButton()); // Later
    EXPECT_TRUE ((bool) storedSetting ("legacyImportDeclined"));
    ASSERT_EQ (shown(), Step::UsageConsent);
    click (pager()->getBackButton());
    EXPECT_EQ (shown(), Step::PluginOverview);
    EXPECT_TRUE (probed.empty());
}

// The overview page from the settings offers only Close, which stores nothing.
TEST_F (StartupSetupAloneWindow, TheOverviewFromTheSettingsClosesAndStoresNothing)
{
    setup().showV1NoticeFromSettings();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return setup().getOverviewPager() != nullptr; }, failureDeadline));
    auto& overview = *setup().getOverviewPager();
    EXPECT_EQ (overview.getBounds(), editor().getLocalBounds());
    EXPECT_EQ (overview.getPrimaryButton().getButtonText(), "Close");
    EXPECT_FALSE (overview.getSecondaryButton().isVisible());
    click (overview.getPrimaryButton());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return setup().getOverviewPager() == nullptr; }, failureDeadline));
    EXPECT_TRUE (storedSetting ("v1PluginNoticeShown").isVoid());
    EXPECT_EQ (setup().getFlow(), nullptr);
    EXPECT_TRUE (probed.empty());
}

// The update card on the update check: the check starts as the card is wired, a version
// it finds is shown over the window, Not now, clicked, asks the check to forget it, and
// the window's closing takes the handler back.
TEST_F (StartupSetupAloneWindow, AVersionTheCheckFindsIsShownAndNotNowAsksTheCheckToForgetIt)
{
    setup().watchForUpdates (updateCheck, first->rig.events);
    EXPECT_EQ (updateCheck.starts, 1);
    ASSERT_TRUE (updateCheck.onUpdateAvailable);
    EXPECT_EQ (setup().getUpdateNotice().getCard(), nullptr);

    updateCheck.availableVersion = "2.4.0";
    updateCheck.onUpdateAvailable();
    TestWindow::pump();
    auto* card = setup().getUpdateNotice().getCard();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getParentComponent(), &editor());
    EXPECT_TRUE (card->isShowing());
    EXPECT_TRUE (card->getVersionLine().getText().startsWith ("Quillo 2.4.0")) << card->getVersionLine().getText();

    click (card->getNotNowButton());
    EXPECT_EQ (updateCheck.clears, 1);
    EXPECT_EQ (QuilloSettings().getDismissedUpdateVersion(), "2.4.0");
    EXPECT_TRUE (pumpMessagesUntil ([this] { return setup().getUpdateNotice().getCard() == nullptr; }, failureDeadline));

    setup().close();
    EXPECT_FALSE (updateCheck.onUpdateAvailable);
}
