/*
 * Drives the start-up setup pager in an editor window and checks what it shows, stores and logs. A
 * test hands begin() the pages that are due, clicks the pager's buttons and reads the settings
 * back. The flow holds the steps and the current one, the pager shows that step, and a claim keeps
 * a second window from asking at the same time. Pagers and dialogs come and go through the message
 * queue, so tests pump it until the expected state is reached. The overview page is also tested
 * alone, painted into an image.
 */
#include "tests/app/AppTestSupport.h"
#include "app/settings/QuilloSettings.h"
#include "tests/support/MouseEvents.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/setup/DiskSpaceWarning.h"
#include "ui/setup/SetupPagerOverlay.h"
#include "ui/shell/window/StartupSetup.h"

using quillo::ui::SetupFlow;
using quillo::ui::SetupPagerOverlay;
using quillo::ui::StartupSetup;
using Step = SetupFlow::Step;
using namespace std::chrono_literals;

namespace
{
// The remaining inputs keep their defaults. The flags stand in page order: false, true, true
// starts at the import page, with the consent page after it.
SetupFlow::Inputs dueInputs (bool overview, bool import, bool consent)
{
    SetupFlow::Inputs in;
    in.legacyPluginInstalled = overview;
    in.legacyDataPresent = import;
    in.consentUnset = consent;
    return in;
}

// Loads the settings afresh on each call, so a check sees what was stored and not a copy held by
// the editor. A key that was never written gives a void value, which keeps "not stored" apart from
// a stored false.
juce::var stored (const char* key)
{
    return QuilloSettings().loadObject().getProperty (key, juce::var());
}

class SetupPagerWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here.
        // The test body does not run after a skip, so log may stay null.
        if (IsSkipped())
            return;
        StartupSetup::setFirstRunEnabled (true);
        log = std::make_unique<quillo::test::LogSince>();
    }

    void TearDown() override
    {
        // The switch is static and outlives the fixture; left on, it would carry over into later
        // tests in the same process.
        StartupSetup::setFirstRunEnabled (false);
        EditorWindowFixture::TearDown();
    }

    // Looked up through editor on every call, because one test replaces the editor and a kept
    // reference would dangle.
    StartupSetup& setup() const { return editor->getStartupSetup(); }
    SetupPagerOverlay* pager() const { return setup().getFirstRunPager(); }
    // Needs a running flow, since getFlow() is null when there is none.
    Step shownStep() const { return setup().getFlow()->steps[setup().getFlow()->current]; }

    // A failed ASSERT leaves this helper but not the calling test, which then goes on without the
    // click. The button is not touched after the click, because that click may have ended its
    // pager.
    void clickButton (quillo::ui::StyledButton& button)
    {
        ASSERT_TRUE (button.isShowing());
        window->click (centreOf (button));
        window->pump();
    }

    juce::String newLog() const { return log->text(); }

    std::unique_ptr<quillo::test::LogSince> log;
};
} // namespace

TEST_F (SetupPagerWindow, ThreePagesWithLaterThenBackAndContinue)
{
    setup().begin (dueInputs (true, true, true));
    ASSERT_NE (pager(), nullptr);
    EXPECT_TRUE (pager()->isCurrentlyModal (false));
    EXPECT_EQ (pager()->getBounds(), editor->getLocalBounds());
    // The overview card is 462 high; with more than one page due, a step header adds 32.
    EXPECT_EQ (pager()->getCardBounds().getHeight(), 462 + 32);
    EXPECT_EQ (pager()->getBackButton().getButtonText(), "Skip this");
    EXPECT_FALSE (pager()->getSecondaryButton().isVisible());

    clickButton (pager()->getPrimaryButton()); // Continue
    EXPECT_TRUE ((bool) stored ("v1PluginNoticeShown"));
    ASSERT_EQ (shownStep(), Step::LegacyImport);
    // The prompt counts as shown once its page is up, before the user has answered it.
    EXPECT_TRUE ((bool) stored ("legacyImportPromptShown"));
    EXPECT_TRUE (newLog().contains ("legacy import offer: prompting (exists=1 completed=0 declined=0)"));
    EXPECT_EQ (pager()->getBackButton().getButtonText(), "Back");
    EXPECT_EQ (pager()->getCardBounds().getHeight(), 222 + 32);

    clickButton (pager()->getSecondaryButton()); // Later
    EXPECT_TRUE ((bool) stored ("legacyImportDeclined"));
    EXPECT_TRUE (newLog().contains ("legacy import: user chose Later"));
    ASSERT_EQ (shownStep(), Step::UsageConsent);
    ASSERT_TRUE (pager()->getBackButton().isVisible()); // the overview page is never answered

    clickButton (pager()->getBackButton());
    ASSERT_EQ (shownStep(), Step::PluginOverview);
    clickButton (pager()->getPrimaryButton()); // Continue jumps over the answered import page
    ASSERT_EQ (shownStep(), Step::UsageConsent);

    clickButton (pager()->getSecondaryButton()); // Not now
    EXPECT_EQ (stored ("usageConsent").toString(), "denied");
    // The pager and the flow end through queued messages, so the claim is checked after both are
    // gone.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return pager() == nullptr && setup().getFlow() == nullptr; }, quillo::test::failureDeadline));
    EXPECT_FALSE (setup().holdsClaim());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (SetupPagerWindow, AfterLaterTheConsentPageHasNoBackAndAllowStoresGranted)
{
    // Both tests that end in "granted" begin with this check, and skip rather than fail when the
    // metrics belong to another test's folder.
    if (! quillo::test::usageMetricsUseThisTestsFolder())
        GTEST_SKIP() << quillo::test::usageMetricsOfAnotherTest;
    setup().begin (dueInputs (false, true, true));
    ASSERT_NE (pager(), nullptr);
    // Nothing comes before the import page here, so it has no Back. The consent page has none
    // either, since the page before it is already answered.
    EXPECT_FALSE (pager()->getBackButton().isVisible());
    clickButton (pager()->getSecondaryButton());
    ASSERT_EQ (shownStep(), Step::UsageConsent);
    EXPECT_FALSE (pager()->getBackButton().isVisible());
    EXPECT_TRUE (pager()->getContent()->privacyLink.isVisible());
    clickButton (pager()->getPrimaryButton());
    EXPECT_EQ (stored ("usageConsent").toString(), "granted");
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return setup().getFlow() == nullptr; }, quillo::test::failureDeadline));
}

TEST_F (SetupPagerWindow, ImportEndsThePagerAndTheFlowResumesAfterIt)
{
    setup().begin (dueInputs (false, true, true));
    ASSERT_NE (pager(), nullptr);
    EXPECT_EQ (pager()->getCardBounds().getHeight(), 222 + 32);
    clickButton (pager()->getPrimaryButton()); // Import
    EXPECT_TRUE (newLog().contains ("legacy import: user chose Import"));
    // The import runs with flow and claim kept; once its result dialog is closed a new
    // pager asks for consent.
    EXPECT_TRUE (setup().holdsClaim());
    // The import reports its result in a dialog that opens later from the queue. This is an ASSERT
    // because the dialog is read and answered next.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return quillo::test::newestDialog (*editor) != nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (pager(), nullptr);
    EXPECT_TRUE (quillo::test::newestDialogText (*editor).startsWith ("Import complete."));
    quillo::test::answerNewestDialog (*editor, "OK");
    // The first pager is already gone at this point, so the wait can be met by a new one alone.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return pager() != nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (shownStep(), Step::UsageConsent);
    EXPECT_TRUE ((bool) stored ("legacyImportCompleted"));
}

TEST_F (SetupPagerWindow, ReturnAloneConfirmsOtherKeysDoNothing)
{
    if (! quillo::test::usageMetricsUseThisTestsFolder())
        GTEST_SKIP() << quillo::test::usageMetricsOfAnotherTest;
    setup().begin (dueInputs (false, false, true));
    ASSERT_NE (pager(), nullptr);
    EXPECT_EQ (pager()->getCardBounds().getHeight(), 250); // one page: no step header
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0),
                             juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0),
                             juce::KeyPress (juce::KeyPress::escapeKey) })
    {
        // Called directly so that the return value can be checked: false leaves the key for other
        // components to handle. The store is read after each key, which ties a wrong answer to the
        // key that gave it.
        EXPECT_FALSE (pager()->keyPressed (key));
        EXPECT_EQ (stored ("usageConsent").toString(), "");
    }
    EXPECT_TRUE (pager()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (stored ("usageConsent").toString(), "granted");
}

TEST_F (SetupPagerWindow, ASecondWindowShowsNoPagerWhileTheClaimIsHeld)
{
    setup().begin (dueInputs (false, false, true));
    ASSERT_TRUE (setup().holdsClaim());
    // A separate editor on the same processor: the claim is shared between windows, not held by
    // each. The refused window keeps no flow either.
    QuilloBrowseEditor second (*processor);
    second.getStartupSetup().begin (dueInputs (false, false, true));
    EXPECT_EQ (second.getStartupSetup().getFirstRunPager(), nullptr);
    EXPECT_FALSE (second.getStartupSetup().holdsClaim());
    EXPECT_EQ (second.getStartupSetup().getFlow(), nullptr);
}

TEST_F (SetupPagerWindow, ClosingTheWindowWhileThePagerWaitsReleasesTheClaim)
{
    setup().begin (dueInputs (true, false, true));
    ASSERT_NE (pager(), nullptr);
    // The window was built on a reference to the editor, so it goes first. Draining the queue then
    // lets messages left by the old pager run before a new editor exists.
    window.reset();
    editor.reset();
    quillo::test::drainQueuedMessages();
    // The next window may claim the flow again.
    editor = std::make_unique<QuilloBrowseEditor> (*processor);
    window = std::make_unique<quillo::test::TestWindow> (*editor, editor->getWidth(), editor->getHeight());
    // begin() starts no flow while the editor is hidden, so calling it before the window shows
    // could leave the claim untaken.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return editor->wasShownOnce(); }, quillo::test::failureDeadline)) << "the window shows";
    setup().begin (dueInputs (false, false, true));
    EXPECT_TRUE (setup().holdsClaim());
}

TEST_F (SetupPagerWindow, OverviewFromTheSettingsOffersOnlyCloseAndStoresNothing)
{
    editor->getStartupSetup().showV1NoticeFromSettings();
    // The page opened from the settings has its own getter and runs outside the flow. The wait is
    // an ASSERT because the pointer is used straight after.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return setup().getOverviewPager() != nullptr; }, quillo::test::failureDeadline));
    auto* overview = setup().getOverviewPager();
    EXPECT_FALSE (overview->getBackButton().isVisible());
    EXPECT_FALSE (overview->getSecondaryButton().isVisible());
    EXPECT_EQ (overview->getPrimaryButton().getButtonText(), "Close");
    EXPECT_EQ (overview->getCardBounds().getHeight(), 462);
    clickButton (overview->getPrimaryButton());
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return setup().getOverviewPager() == nullptr; }, quillo::test::failureDeadline));
    // Void means the key was never written: reading the page from the settings does not count as
    // the start-up notice.
    EXPECT_TRUE (stored ("v1PluginNoticeShown").isVoid());
    EXPECT_EQ (setup().getFlow(), nullptr);
}

//==============================================================================
namespace
{
// The overview page alone, painted into an image for a host description.
struct OverviewPage
{
    // The host source is shared by all pagers, so it is swapped just long enough for refresh() to
    // read the given host, then put back. The pager is built before the swap, hence the explicit
    // refresh(). A later refresh() would read the earlier source again.
    explicit OverviewPage (const juce::String& host) : pager (Step::PluginOverview)
    {
        previous = SetupPagerOverlay::hostDescriptionSource();
        SetupPagerOverlay::hostDescriptionSource() = [host] { return host; };
        pager.setSize (900, 700);
        pager.refresh();
        SetupPagerOverlay::hostDescriptionSource() = previous;
    }

    SetupPagerOverlay::PageContent& page() const { return *pager.getContent(); }

    // The alpha of the middle of a plug-in row's version badge's top edge.
    int badgeAlpha (int row) const
    {
        // The snapshot covers the page's local bounds at scale 1, so page coordinates serve as
        // pixel coordinates below.
        const auto image = page().createComponentSnapshot (page().getLocalBounds());
        const auto& content = page();
        const auto table = content.tableArea;
        // Rows are 40 high and start 24 below the table's top, so row 1 begins at 64.
        const int rowTop = table.getY() + 24 + row * 40;
        // The badge sits in the version column; scan its top edge for the strongest pixel.
        int best = 0;
        for (int x = table.getX(); x < table.getRight(); ++x)
            for (int y = rowTop + 7; y <= rowTop + 8; ++y)
            {
                const auto c = image.getPixelAt (x, y);
                // Picks out the badge by its orange. getPixelAt undoes premultiplied alpha, so a
                // dimmed badge still passes this colour test and differs in alpha. With no match
                // the result stays 0.
                if (c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 60)
                    best = juce::jmax (best, (int) c.getAlpha());
            }
        return best;
    }

    SetupPagerOverlay pager;
    std::function<juce::String()> previous;
};
} // namespace

TEST (SetupOverviewPage, HostPicksTheRecommendedCard)
{
    struct Case
    {
        const char* host;
        const char* name;
        int group;
        int selected;
    };
    // Groups 0 and 1 lead to card 0 and group 2 to card 1. Group 3 has no recommended card, so
    // selected is -1; a host can have a short name and still fall in that group.
    const Case cases[] = {
        { "Unknown", "", 3, -1 }, { "", "", 3, -1 },          { "Logic Pro", "Logic", 2, 1 },
        { "REAPER", "Reaper", 1, 0 }, { "Reason", "Reason", 3, -1 }, { "Ableton Live", "Ableton", 0, 0 },
    };
    for (const auto& c : cases)
    {
        OverviewPage overview (c.host);
        EXPECT_EQ (overview.page().hostName, juce::String (c.name)) << c.host;
        EXPECT_EQ (overview.page().hostGroup, c.group) << c.host;
        EXPECT_EQ (overview.page().selectedOption, c.selected) << c.host;
    }
}

TEST (SetupOverviewPage, RowsOutsideTheChosenOptionAreDimmedAndClicksToggle)
{
    OverviewPage overview ("REAPER");
    auto& page = overview.page();
    ASSERT_EQ (page.selectedOption, 0);
    const int doruvu = overview.badgeAlpha (0), receiver = overview.badgeAlpha (1);
    ASSERT_GT (doruvu, 0);
    // Row 1 is not part of option 0 and is drawn at alpha 0x47, which is 71 of 255 or about 0.28
    // of the full badge. The ASSERT above also keeps this division from having a zero divisor.
    EXPECT_NEAR ((double) receiver / doruvu, 0x47 / 255.0, 0.06);

    const auto left = page.optionCard (0).getCentre().toFloat();
    page.mouseUp (quillo::test::mouseEventAt (page, left)); // the selected card: selection off
    EXPECT_EQ (page.selectedOption, -1);
    // With no option selected no row is dimmed, so both badges have the same strength.
    EXPECT_NEAR (overview.badgeAlpha (1), doruvu, 3);
    page.mouseUp (quillo::test::mouseEventAt (page, page.optionCard (1).getCentre().toFloat()));
    EXPECT_EQ (page.selectedOption, 1);
    // Five pixels to the right of card 0 and outside both cards: a click there must neither clear
    // nor change the selection.
    const auto gap = juce::Point<float> ((float) page.optionCard (0).getRight() + 5.0f, left.y);
    page.mouseUp (quillo::test::mouseEventAt (page, gap));
    EXPECT_EQ (page.selectedOption, 1);
    EXPECT_EQ (page.recommendedOption(), 0); // the badge stays with the host's card
}

TEST_F (SetupPagerWindow, AHiddenWindowShowsNoPagerAndWritesNothing)
{
    editor->setVisible (false);
    setup().begin (dueInputs (true, true, true));
    EXPECT_EQ (pager(), nullptr);
    EXPECT_EQ (setup().getFlow(), nullptr);
    // A hidden window that took the claim would keep visible ones from asking.
    EXPECT_FALSE (setup().holdsClaim());
    EXPECT_TRUE (stored ("v1PluginNoticeShown").isVoid());
    EXPECT_TRUE (stored ("legacyImportPromptShown").isVoid());
    editor->setVisible (true);
}

TEST_F (SetupPagerWindow, WithNothingToAskTheStartUpGoesStraightToTheDiskCheck)
{
    namespace DiskSpaceWarning = quillo::ui::DiskSpaceWarning;
    DiskSpaceWarning::resetShownForTests();
    // The probe reports 1ull << 40, or 1 TiB, in all and 512ull << 20, or 512 MiB, free, which the
    // dialog gives as 512 MB. The probe and the shown mark are static and outlast the test, so
    // both are set again at the end.
    DiskSpaceWarning::setProbe ([] (const juce::File&) { return quillo::platform::VolumeSpace { 1ull << 40, 512ull << 20 }; });
    setup().begin (dueInputs (false, false, false));
    EXPECT_EQ (pager(), nullptr);
    // Read without pumping first, so the dialog must already be open when begin() returns.
    EXPECT_TRUE (quillo::test::newestDialogText (*editor).startsWith ("Low Disk Space|This volume has only 512 MB"));
    quillo::test::answerNewestDialog (*editor, "OK");
    DiskSpaceWarning::setProbe ([] (const juce::File&) { return quillo::platform::VolumeSpace {}; });
    DiskSpaceWarning::resetShownForTests();
}
