/*
 * Tests the card that announces a new version, from the moment a version arrives to its dismissal.
 * A version comes in through showUpdateNotification or the fake check's callback; the notice then
 * shows a centred card, or keeps it hidden behind a modal box until a later tick. Dismissing the
 * card stores the version in the settings and clears it from the check. Clicks and the card's
 * release go through the message queue, so the tests pump before they look at the outcome.
 */
#include "ui/about/UpdateNotice.h"

#include "tests/app/AppTestSupport.h"
#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "tests/support/FakeUpdateCheckPort.h"
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/about/AboutOverlay.h"
#include "ui/shell/window/StartupSetup.h"

#include <gtest/gtest.h>

using quillo::ui::UpdateNotificationDialog;

namespace
{
// The update card of a start-up setup built on fake ports over a window of 880 x 620,
// watching a fake update check.
class UpdateNoticeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip returns from here with nothing built, but TearDown still runs, which is why
        // closeWindow checks its pointers for null.
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // Starts from empty settings, since a version dismissed by an earlier test would keep the
        // card from showing.
        settings.writeObject (juce::var (new juce::DynamicObject()));
        rig = std::make_unique<quillo::test::FakeWindowRig> (settings);
        editor = &rig->editor;
        editor->setSize (880, 620);
        setup = std::make_unique<quillo::ui::StartupSetup> (rig->editor, rig->context);
        // This also starts the check, which a test below counts as the one start.
        setup->watchForUpdates (updateCheck, rig->events);
        window = std::make_unique<quillo::test::TestWindow> (rig->editor, 880, 620);
        // Begun after the setup is built, so newLog leaves out the lines logged while building it.
        log = std::make_unique<quillo::test::LogSince>();
        quillo::platform::setDesktopOpenerForTesting ([this] (const juce::String& target) { opened.add (target); return true; });
    }

    void TearDown() override
    {
        // The opener captures this fixture, so it has to be gone before the fixture is.
        quillo::platform::setDesktopOpenerForTesting (nullptr);
        closeWindow();
        quillo::test::drainQueuedMessages();
    }

    // As the window goes: its lifetime flag first, then the setup closes.
    void closeWindow()
    {
        // One test closes the window itself and TearDown then does it again; the second time all
        // three pointers are null and nothing happens.
        if (rig != nullptr)
            rig->lifetime->store (true);
        if (setup != nullptr)
            setup->close();
        // The window shows the rig's editor and the setup was built on the rig's editor and
        // context, so the rig goes last.
        window.reset();
        setup.reset();
        rig.reset();
    }

    quillo::ui::UpdateNotice& notice() const { return setup->getUpdateNotice(); }
    // Null before a card is made and after it is dismissed, so the tests ask again after each step
    // and do not keep the pointer.
    UpdateNotificationDialog* card() const { return notice().getCard(); }

    juce::String newLog() const { return log->text(); }

    // A new settings object for each call, so the value is the stored one and not what the
    // fixture's own object may hold.
    static juce::String dismissed() { return QuilloSettings().getDismissedUpdateVersion(); }

    // The card is 440 x 180, so in the 880 x 620 window it sits at 220, 220.
    juce::Point<int> expectedTopLeft() const { return { (editor->getWidth() - 440) / 2, (editor->getHeight() - 180) / 2 }; }

    QuilloSettings settings;
    quillo::test::FakeUpdateCheckPort updateCheck; // outlives the setup that watches it
    std::unique_ptr<quillo::test::FakeWindowRig> rig;
    juce::Component* editor = nullptr;
    std::unique_ptr<quillo::ui::StartupSetup> setup;
    std::unique_ptr<quillo::test::TestWindow> window;
    std::unique_ptr<quillo::test::LogSince> log;
    juce::StringArray opened;
};
} // namespace

TEST_F (UpdateNoticeWindow, EmptyOrDismissedVersionShowsNothing)
{
    notice().showUpdateNotification ("");
    QuilloSettings().setValue ("dismissedUpdateVersion", "2.4.0");
    notice().showUpdateNotification ("2.4.0");
    EXPECT_EQ (card(), nullptr);
    // The shown and the deferred message both begin with these words, so this rules out either.
    EXPECT_FALSE (newLog().contains ("Update notice"));
}

TEST_F (UpdateNoticeWindow, ShownCentredOnceWithItsButtons)
{
    notice().showUpdateNotification ("2.4.0");
    ASSERT_NE (card(), nullptr);
    auto* first = card();
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->getPosition(), expectedTopLeft());
    EXPECT_EQ (first->getVersionLine().getText(), "Quillo 2.4.0  -  you have 2.3.1");
    // Bounds are relative to the card. The buttons stand 8 px apart (120 + 90 + 8 = 218, 218 + 90
    // + 8 = 316), and the last ends at 416, 24 px from the card's right edge.
    EXPECT_EQ (first->getChangelogButton().getBounds(), juce::Rectangle<int> (120, 132, 90, 30));
    EXPECT_EQ (first->getNotNowButton().getBounds(), juce::Rectangle<int> (218, 132, 90, 30));
    EXPECT_EQ (first->getDownloadButton().getBounds(), juce::Rectangle<int> (316, 132, 100, 30));
    const auto b = first->getBounds();
    EXPECT_TRUE (newLog().contains ("Update notice shown: bounds=" + juce::String (b.getX()) + " " + juce::String (b.getY()) + " 440 180"));

    // A second version while a card is up makes no new card: the pointer stays the same.
    notice().showUpdateNotification ("2.5.0");
    EXPECT_EQ (card(), first);
    // At 980 x 680 the centred card moves to 270, 250.
    editor->setSize (editor->getWidth() + 100, editor->getHeight() + 60);
    setup->layout(); // as the window's resized does
    EXPECT_EQ (card()->getPosition(), expectedTopLeft());
}

TEST_F (UpdateNoticeWindow, BehindTheAboutBoxItWaitsForTheFirstTickAfter)
{
    auto* about = new quillo::ui::AboutOverlay ("V");
    about->launchModal (editor);
    notice().showUpdateNotification ("2.4.0");
    // The card is made at once but stays hidden while the About box is modal.
    ASSERT_NE (card(), nullptr);
    EXPECT_FALSE (card()->isVisible());
    EXPECT_TRUE (newLog().contains ("Update notice deferred (modal open): bounds="));
    notice().tick();
    EXPECT_FALSE (card()->isVisible());

    about->exitModalState (0);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, quillo::test::failureDeadline));
    // The first tick with no modal component left is what shows the card.
    notice().tick();
    EXPECT_TRUE (card()->isVisible());
}

TEST_F (UpdateNoticeWindow, NotNowEscapeAndDownloadDismissTheVersionChangelogKeepsIt)
{
    enum Way { notNow, escape, download, changelog };
    for (const auto way : { notNow, escape, download, changelog })
    {
        SCOPED_TRACE ((int) way);
        // The round before leaves 2.4.0 dismissed, which would stop this round's card from
        // appearing.
        QuilloSettings().setValue ("dismissedUpdateVersion", "");
        opened.clear();
        updateCheck.clears = 0;
        updateCheck.availableVersion = "2.4.0";
        notice().showUpdateNotification ("2.4.0");
        ASSERT_NE (card(), nullptr);
        if (way == notNow)
            card()->getNotNowButton().triggerClick();
        else if (way == download)
            card()->getDownloadButton().triggerClick();
        else if (way == changelog)
            card()->getChangelogButton().triggerClick();
        else
            EXPECT_TRUE (card()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        // triggerClick only queues the click, so nothing has happened until the messages are
        // handled. Escape was passed straight to the card.
        window->pump();

        if (way == changelog)
        {
            EXPECT_NE (card(), nullptr);
            EXPECT_EQ (dismissed(), "");
            // StringArray gives an empty string for an index out of range, so if nothing was
            // opened this fails without crashing.
            EXPECT_TRUE (opened[0].endsWith ("/changelog.txt") || opened[0].contains ("changelog"));
            // Not dismissed: put it away for the next round.
            card()->getNotNowButton().triggerClick();
            window->pump();
            continue;
        }
        EXPECT_EQ (card(), nullptr);
        EXPECT_EQ (dismissed(), "2.4.0");
        EXPECT_EQ (updateCheck.clears, 1) << "the check forgets the version";
        EXPECT_EQ (updateCheck.availableVersion, "");
        // Of the three ways that dismiss, only Download opens anything.
        EXPECT_EQ (opened.size(), way == download ? 1 : 0);
    }
}

TEST_F (UpdateNoticeWindow, ADismissalDuringTeardownTouchesNothing)
{
    notice().showUpdateNotification ("2.4.0");
    ASSERT_NE (card(), nullptr);
    // Called directly, since triggerClick would only queue the click: the dismissal is stored now
    // and just the release is left pending.
    card()->getNotNowButton().onClick(); // posts the card's release
    closeWindow(); // before the posted release runs
    // The posted release runs here, with the window, the setup and the rig already gone.
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (dismissed(), "2.4.0");
}

// The check's answer, raised on the window: the card shows centred on the 880 x 620 window
// and Not now dismisses the version and makes the check forget it. (The session's check
// over a local server, through the whole window, is the editor's own test.)
TEST_F (UpdateNoticeWindow, AVersionTheCheckFindsShowsTheNoticeOnceItAnswers)
{
    EXPECT_EQ (updateCheck.starts, 1) << "the check starts as the card is wired";
    EXPECT_EQ (card(), nullptr);
    // The callback carries no version, so the port has to hold it before the callback is raised.
    updateCheck.availableVersion = "2.4.0";
    ASSERT_TRUE (updateCheck.onUpdateAvailable);
    updateCheck.onUpdateAvailable();
    ASSERT_NE (card(), nullptr);
    EXPECT_TRUE (newLog().contains ("Update notice shown: bounds=220 220 440 180")) << newLog();

    card()->getNotNowButton().triggerClick();
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return card() == nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (dismissed(), "2.4.0");
    EXPECT_TRUE (updateCheck.availableVersion.isEmpty());
}
