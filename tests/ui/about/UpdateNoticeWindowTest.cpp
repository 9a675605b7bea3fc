#include "ui/about/UpdateNotice.h"

#include "tests/app/AppTestSupport.h"
#include "app/platform/DesktopOpen.h"
#include "tests/app/net/TestEndpoints.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/about/AboutOverlay.h"
#include "ui/shell/window/StartupSetup.h"

using quillo::ui::UpdateNotificationDialog;
using namespace std::chrono_literals;

namespace
{
class UpdateNoticeWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        if (IsSkipped())
            return;
        log = std::make_unique<quillo::test::LogSince>();
        quillo::platform::setDesktopOpenerForTesting ([this] (const juce::String& target) { opened.add (target); return true; });
    }

    void TearDown() override
    {
        quillo::platform::setDesktopOpenerForTesting (nullptr);
        EditorWindowFixture::TearDown();
    }

    quillo::ui::UpdateNotice& notice() const { return editor->getStartupSetup().getUpdateNotice(); }
    UpdateNotificationDialog* card() const { return notice().getCard(); }

    juce::String newLog() const { return log->text(); }

    static juce::String dismissed() { return QuilloSettings().getDismissedUpdateVersion(); }

    juce::Point<int> expectedTopLeft() const { return { (editor->getWidth() - 440) / 2, (editor->getHeight() - 180) / 2 }; }

    std::unique_ptr<quillo::test::LogSince> log;
    juce::StringArray opened;
};
} // namespace

TEST_F (UpdateNoticeWindow, EmptyOrDismissedVersionShowsNothing)
{
    editor->getStartupSetup().getUpdateNotice().showUpdateNotification ("");
    QuilloSettings().setValue ("dismissedUpdateVersion", "2.4.0");
    editor->getStartupSetup().getUpdateNotice().showUpdateNotification ("2.4.0");
    EXPECT_EQ (card(), nullptr);
    EXPECT_FALSE (newLog().contains ("Update notice"));
}

TEST_F (UpdateNoticeWindow, ShownCentredOnceWithItsButtons)
{
    editor->getStartupSetup().getUpdateNotice().showUpdateNotification ("2.4.0");
    ASSERT_NE (card(), nullptr);
    auto* first = card();
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->getPosition(), expectedTopLeft());
    EXPECT_EQ (first->getVersionLine().getText(), "Quillo 2.4.0  -  you have 2.3.1");
    EXPECT_EQ (first->getChangelogButton().getBounds(), juce::Rectangle<int> (120, 132, 90, 30));
    EXPECT_EQ (first->getNotNowButton().getBounds(), juce::Rectangle<int> (218, 132, 90, 30));
    EXPECT_EQ (first->getDownloadButton().getBounds(), juce::Rectangle<int> (316, 132, 100, 30));
    const auto b = first->getBounds();
    EXPECT_TRUE (newLog().contains ("Update notice shown: bounds=" + juce::String (b.getX()) + " " + juce::String (b.getY()) + " 440 180"));

    editor->getStartupSetup().getUpdateNotice().showUpdateNotification ("2.5.0");
    EXPECT_EQ (card(), first);
    editor->setSize (editor->getWidth() + 100, editor->getHeight() + 60);
    EXPECT_EQ (card()->getPosition(), expectedTopLeft());
}

TEST_F (UpdateNoticeWindow, BehindTheAboutBoxItWaitsForTheFirstTickAfter)
{
    auto* about = new quillo::ui::AboutOverlay ("V");
    about->launchModal (editor.get());
    editor->getStartupSetup().getUpdateNotice().showUpdateNotification ("2.4.0");
    ASSERT_NE (card(), nullptr);
    EXPECT_FALSE (card()->isVisible());
    EXPECT_TRUE (newLog().contains ("Update notice deferred (modal open): bounds="));
    notice().tick();
    EXPECT_FALSE (card()->isVisible());

    about->exitModalState (0);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, quillo::test::failureDeadline));
    notice().tick();
    EXPECT_TRUE (card()->isVisible());
}

TEST_F (UpdateNoticeWindow, NotNowEscapeAndDownloadDismissTheVersionChangelogKeepsIt)
{
    enum Way { notNow, escape, download, changelog };
    for (const auto way : { notNow, escape, download, changelog })
    {
        SCOPED_TRACE ((int) way);
        QuilloSettings().setValue ("dismissedUpdateVersion", "");
        opened.clear();
        editor->getStartupSetup().getUpdateNotice().showUpdateNotification ("2.4.0");
        ASSERT_NE (card(), nullptr);
        if (way == notNow)
            card()->getNotNowButton().triggerClick();
        else if (way == download)
            card()->getDownloadButton().triggerClick();
        else if (way == changelog)
            card()->getChangelogButton().triggerClick();
        else
            EXPECT_TRUE (card()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        window->pump();

        if (way == changelog)
        {
            EXPECT_NE (card(), nullptr);
            EXPECT_EQ (dismissed(), "");
            EXPECT_TRUE (opened[0].endsWith ("/changelog.txt") || opened[0].contains ("changelog"));
            // Not dismissed: put it away for the next round.
            card()->getNotNowButton().triggerClick();
            window->pump();
            continue;
        }
        EXPECT_EQ (card(), nullptr);
        EXPECT_EQ (dismissed(), "2.4.0");
        EXPECT_EQ (processor->getAvailableUpdateVersion(), "");
        EXPECT_EQ (opened.size(), way == download ? 1 : 0);
    }
}

TEST_F (UpdateNoticeWindow, ADismissalDuringTeardownTouchesNothing)
{
    editor->getStartupSetup().getUpdateNotice().showUpdateNotification ("2.4.0");
    ASSERT_NE (card(), nullptr);
    card()->getNotNowButton().onClick(); // posts the card's release
    window.reset();
    editor.reset(); // before the posted release runs
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (dismissed(), "2.4.0");
}

TEST_F (UpdateNoticeWindow, AVersionServedLocallyShowsTheNoticeOnceTheCheckAnswers)
{
    quillo::test::LocalHttpServer server ([] (const auto&) {
        return quillo::test::LocalHttpServer::Reply { 200, R"({"version": "2.4.0"})" };
    });
    window.reset();
    editor.reset();
    processor.reset();
    quillo::test::pointEndpointsAt (server.url (""));
    processor = std::make_unique<QuilloMasterProcessor>();
    editor = std::make_unique<QuilloBrowseEditor> (*processor);
    window = std::make_unique<quillo::test::TestWindow> (*editor, editor->getWidth(), editor->getHeight());
    ASSERT_EQ (editor->getBounds().getWidth(), 880);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return card() != nullptr; }, 15000ms));
    EXPECT_EQ (processor->getAvailableUpdateVersion(), "2.4.0");
    EXPECT_TRUE (newLog().contains ("Update notice shown: bounds=220 220 440 180")) << newLog();

    card()->getNotNowButton().triggerClick();
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return card() == nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (dismissed(), "2.4.0");
    EXPECT_TRUE (processor->getAvailableUpdateVersion().isEmpty());
}
