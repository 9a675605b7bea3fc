// The earlier generation's import chosen in the first-run pager of a setup built alone on
// fake ports: the library is claimed and released through the library port, the other
// areas are asked to stop their library jobs before the import's worker runs and to start
// them again after, and the pager comes back for the pages still due.
#include "tests/support/FakeWindowRig.h"

#include "app/settings/QuilloSettings.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/setup/LegacyImportFlow.h"
#include "ui/setup/SetupPagerOverlay.h"
#include "ui/shell/window/LegacyImportHost.h"
#include "ui/shell/window/StartupSetup.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/InspectorCommands.h"
#include "ui/session/SidebarCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace quillo::test;
using quillo::ui::SetupFlow;
using quillo::ui::StartupSetup;
namespace command = quillo::ui::command;

namespace
{
// Each test drives the real StartupSetup by clicks and dialog answers, then checks two separate
// records: the calls made on the fake library port, and the commands sent to the other areas, kept
// in `asked`. The two lists are not interleaved, so neither shows alone how a library call falls
// relative to a command.
class StartupSetupImportWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // Starts from an empty settings object, so a value left by an earlier test cannot satisfy
        // the settings check at the end of the import test.
        settings.writeObject (juce::var (new juce::DynamicObject()));
        // The switch is static and outlives the fixture, so TearDown turns it off again for the
        // tests that follow.
        StartupSetup::setFirstRunEnabled (true);
        rig = std::make_unique<FakeWindowRig> (settings);
        rig->editor.setSize (1000, 700);

        // What the import asks of the other areas, in the order asked.
        auto& commands = rig->commands;
        // The returned handler takes its argument as const auto&, so one recorder fits commands of
        // different types. It holds its own copy of the text because it runs long after this call
        // has returned.
        const auto record = [this] (std::string what) { return [this, what] (const auto&) { asked.push_back (what); }; };
        handlers.push_back (commands.handle<command::SidebarImportRunning> ([this] (const command::SidebarImportRunning& c)
                                                                            { asked.push_back (c.running ? "sidebar import on" : "sidebar import off"); }));
        handlers.push_back (commands.handle<command::GalaxyImportRunning> ([this] (const command::GalaxyImportRunning& c)
                                                                           { asked.push_back (c.running ? "galaxy import on" : "galaxy import off"); }));
        handlers.push_back (commands.handle<command::CancelQueriesForImport> (record ("cancel queries")));
        handlers.push_back (commands.handle<command::CancelSidebarPasses> (record ("cancel sidebar passes")));
        handlers.push_back (commands.handle<command::StopGalaxyScope> (record ("stop galaxy scope")));
        handlers.push_back (commands.handle<command::StopSidebarJobsForImport> (record ("stop sidebar jobs")));
        handlers.push_back (commands.handle<command::StopGalaxyLoads> (record ("stop galaxy loads")));
        // This handler returns a value, unlike the others here, so it cannot use `record`. It
        // answers true at once, as no real queries run behind the fake ports.
        handlers.push_back (commands.handle<command::DrainQueriesForImport> ([this] (const auto&)
                                                                             {
                                                                                 asked.push_back ("drain queries");
                                                                                 return true;
                                                                             }));
        handlers.push_back (commands.handle<command::ResumeSidebarJobsAfterImport> (record ("resume sidebar jobs")));
        handlers.push_back (commands.handle<command::ReloadLoopRegions> (record ("reload loop regions")));

        // Built after the handlers are in place, so a command sent as early as construction would
        // be recorded too.
        setup = std::make_unique<StartupSetup> (rig->editor, rig->context);
        window = std::make_unique<TestWindow> (rig->editor, 1000, 700);
        TestWindow::pump();
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp skipped for want of a display, and then there is no setup
        // to close.
        if (setup != nullptr)
        {
            setup->close();
            setup->getLegacyImport().flow().shutdown();
        }
        // The order matters: the window shows the rig's editor, and the setup was built on the
        // rig's editor and context, so both go before the rig. Messages still queued are run last,
        // here rather than in the next test.
        window.reset();
        setup.reset();
        handlers.clear();
        rig.reset();
        drainQueuedMessages();
        StartupSetup::setFirstRunEnabled (false);
    }

    // Null while no pager is up, which the tests use to tell when it has left and come back.
    quillo::ui::SetupPagerOverlay* pager() const { return setup->getFirstRunPager(); }

    QuilloSettings settings;
    std::unique_ptr<FakeWindowRig> rig;
    std::vector<std::string> asked;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<StartupSetup> setup;
    std::unique_ptr<TestWindow> window;
};
} // namespace

TEST_F (StartupSetupImportWindow, ImportClickedSwapsTheLibraryThroughThePortsAndThePagerComesBack)
{
    SetupFlow::Inputs inputs;
    // Two pages are due: the import comes first, and the consent page is what remains once it is
    // dealt with.
    inputs.legacyDataPresent = true;
    inputs.consentUnset = true;
    setup->begin (inputs);
    ASSERT_NE (pager(), nullptr);
    // The reference is good only while this pager exists; after the click the pager goes away.
    auto& import = pager()->getPrimaryButton();
    ASSERT_TRUE (import.isShowing());
    // The button's centre is converted to the editor's coordinates, which the window's click
    // takes.
    window->click (rig->editor.getLocalPoint (&import, import.getLocalBounds().getCentre()));
    TestWindow::pump();

    // The result card comes once the import's worker is done.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return newestDialog (rig->editor) != nullptr; }, failureDeadline));
    EXPECT_EQ (pager(), nullptr);
    EXPECT_EQ (setup->getLegacyImport().getOverlay(), nullptr);
    EXPECT_TRUE (newestDialogText (rig->editor).startsWith ("Import complete.")) << newestDialogText (rig->editor);
    EXPECT_EQ (rig->library.calls, juce::StringArray ({ "tryClaimMaintenance", "releaseDatabaseForSwap", "finishDatabaseSwap 1" }));
    // The whole list is compared, so a missing, repeated or extra request fails as surely as a
    // wrong order. The first eight entries come before the worker runs and the last four after it.
    EXPECT_EQ (asked, (std::vector<std::string> { "sidebar import on", "galaxy import on", "cancel queries", "cancel sidebar passes",
                                                  "stop galaxy scope", "stop sidebar jobs", "stop galaxy loads", "drain queries",
                                                  "resume sidebar jobs", "sidebar import off", "galaxy import off",
                                                  "reload loop regions" }));
    // The claim is still held while the result card waits for its answer.
    EXPECT_TRUE (setup->holdsClaim());

    // Once the card is answered the flow goes on with the consent page.
    answerNewestDialog (rig->editor, "OK");
    ASSERT_TRUE (pumpMessagesUntil ([this] { return pager() != nullptr; }, failureDeadline));
    EXPECT_EQ (setup->getFlow()->steps[setup->getFlow()->current], SetupFlow::Step::UsageConsent);
    // Read through a new QuilloSettings, so the flag must have reached the stored settings; a
    // missing key reads as false and fails.
    EXPECT_TRUE ((bool) QuilloSettings().loadObject().getProperty ("legacyImportCompleted", false));
}

// Another instance holds the library's maintenance: nothing is released or stopped, the
// window says why, and the flow goes on once that is answered.
TEST_F (StartupSetupImportWindow, ImportWithTheLibraryClaimedElsewhereStopsNothingAndTheFlowGoesOn)
{
    // Set before the click, since the fake port's answer to the claim decides whether the import
    // starts.
    rig->library.maintenanceClaimed = false;
    SetupFlow::Inputs inputs;
    inputs.legacyDataPresent = true;
    inputs.consentUnset = true;
    setup->begin (inputs);
    ASSERT_NE (pager(), nullptr);
    auto& import = pager()->getPrimaryButton();
    window->click (rig->editor.getLocalPoint (&import, import.getLocalBounds().getCentre()));
    TestWindow::pump();

    ASSERT_TRUE (pumpMessagesUntil ([this] { return newestDialog (rig->editor) != nullptr; }, failureDeadline));
    EXPECT_EQ (newestDialogText (rig->editor),
               "Import Quillo data?|Import could not start because another Quillo instance is maintaining the library.");
    EXPECT_EQ (rig->library.calls, juce::StringArray ("tryClaimMaintenance"));
    // Not even the two "import on" commands were sent, so the claim is tried before anything is
    // asked of the other areas.
    EXPECT_TRUE (asked.empty());
    answerNewestDialog (rig->editor, "OK");
    ASSERT_TRUE (pumpMessagesUntil ([this] { return pager() != nullptr; }, failureDeadline));
    // A refused import still counts as dealt with: the flow moves to the consent page and does not
    // offer the import again.
    EXPECT_EQ (setup->getFlow()->steps[setup->getFlow()->current], SetupFlow::Step::UsageConsent);
}
