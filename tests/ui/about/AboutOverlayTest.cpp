/*
 * Tests the About box: the version text it builds, its answer to keys, and what its status line,
 * dot, button and changelog link show for each outcome of an update check. The checks run against
 * a local HTTP server or an unreachable address, and pointEndpointsAt has to name it before the
 * check button is pressed. The answer comes back through the message queue, so checkedAt pumps
 * until the button is enabled again. The last test opens a real window to read the dot's painted
 * colour.
 */
#include "ui/about/AboutOverlay.h"

#include "app/platform/DesktopOpen.h"
#include "tests/app/net/TestEndpoints.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using quillo::test::LocalHttpServer;
using quillo::ui::AboutOverlay;
using quillo::ui::StyledButton;
using namespace std::chrono_literals;

TEST (AboutVersionString, CommitFromTheDescriptionElseTheShortCommit)
{
    // The commit is what follows the last "-g", less any "-dirty" endings:
    // "x-gone-gfeed-dirty-dirty" gives feed, not one. A description without that part falls back
    // to the second argument. The front stays V2.3.1 even when the description says v2.3.0.
    const std::pair<const char*, const char*> cases[] = {
        { "v2.3.0-2-g8bef072b", "V2.3.1-8bef072b" },
        { "v2.3.0-2-g8bef072b-dirty", "V2.3.1-8bef072b" },
        { "v2.3.0", "V2.3.1-abc12345" },
        { "", "V2.3.1-abc12345" },
        { "unknown", "V2.3.1-abc12345" },
        { "x-gone-gfeed-dirty-dirty", "V2.3.1-feed" },
    };
    for (const auto& [description, expected] : cases)
        EXPECT_EQ (AboutOverlay::buildVersionString (description, "abc12345"), juce::String (expected)) << description;
    // Called without arguments the commit depends on the build, so only the front is compared.
    EXPECT_TRUE (AboutOverlay::buildVersionString().startsWith ("V2.3.1-"));
}

namespace
{
struct AboutCheck : public ::testing::Test
{
    // The opener outlasts a test, and the one set below captures a local array by reference, which
    // would dangle if it stayed installed.
    void TearDown() override { quillo::platform::setDesktopOpenerForTesting (nullptr); }

    // A box whose check ran against the server's answer.
    std::unique_ptr<AboutOverlay> checked (LocalHttpServer::Reply reply)
    {
        // The server is kept in the fixture so that it is still there to answer after this
        // statement. Each call replaces it, so the endpoints have to be pointed at the new
        // address.
        server = std::make_unique<LocalHttpServer> ([reply] (const auto&) { return reply; });
        quillo::test::pointEndpointsAt (server->url (""));
        return checkedAt();
    }

    // Runs one check against whatever the endpoints point at now and returns the box with its
    // outcome showing. A failure is only recorded, since GoogleTest's fatal assertions need a
    // function returning void.
    std::unique_ptr<AboutOverlay> checkedAt()
    {
        auto box = std::make_unique<AboutOverlay> ("V2.3.1-test");
        box->setSize (800, 600);
        // Calling onClick directly needs no window. No message is handled before the next two
        // checks, so they see the state the click itself leaves.
        box->getCheckButton().onClick();
        EXPECT_EQ (box->getStatusLine().getText(), "Checking for updates...");
        EXPECT_FALSE (box->getCheckButton().isEnabled());
        // The button enabled again is the sign that the check has ended; read any sooner, the
        // status would still say it is checking.
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&box] { return box->getCheckButton().isEnabled(); }, quillo::test::failureDeadline));
        return box;
    }

    std::unique_ptr<LocalHttpServer> server;
};
} // namespace

TEST_F (AboutCheck, ErrorsShowInRedWithRetry)
{
    // Four answers with status 200 that still fail: no body, JSON that is not an object, an object
    // without "version", and a "version" that is empty, which has a message of its own.
    const std::pair<LocalHttpServer::Reply, const char*> cases[] = {
        { { 200, "" }, "Empty response from update server" },
        { { 200, "[1, 2]" }, "Invalid response from update server" },
        { { 200, R"({"latest": "2.4"})" }, "Invalid response from update server" },
        { { 200, R"({"version": ""})" }, "Invalid version in server response" },
    };
    for (const auto& [reply, text] : cases)
    {
        auto box = checked (reply);
        EXPECT_EQ (box->getStatusLine().getText(), text);
        EXPECT_EQ (box->getDotColour(), juce::Colour (0xffe06060));
        EXPECT_EQ (box->getStatusLine().findColour (juce::Label::textColourId), juce::Colour (0xffe06060));
        EXPECT_EQ (box->getCheckButton().getButtonText(), "Retry");
        EXPECT_EQ (box->getCheckButton().tier, StyledButton::Secondary);
    }

    // The last case's server is still running, but the endpoints no longer lead to it, so this
    // check fails to connect.
    quillo::test::pointEndpointsAt (LocalHttpServer::unreachableUrl (""));
    auto down = checkedAt();
    EXPECT_EQ (down->getStatusLine().getText(), "Could not connect to update server");
    down->getCheckButton().onClick(); // Retry starts over
    EXPECT_EQ (down->getStatusLine().getText(), "Checking for updates...");
    // Nothing is pumped after this, so the box is destroyed with its second check unanswered.
    EXPECT_FALSE (down->getCheckButton().isEnabled());
}

TEST_F (AboutCheck, NewerVersionOffersDownloadAndChangelog)
{
    juce::StringArray opened;
    // Records the target and reports success, so no browser is started.
    quillo::platform::setDesktopOpenerForTesting ([&opened] (const juce::String& target) { opened.add (target); return true; });
    auto box = checked ({ 200, R"({"version": "2.4.0"})" });
    EXPECT_EQ (box->getStatusLine().getText(), "Version 2.4.0 available!");
    EXPECT_EQ (box->getDotColour(), juce::Colour (0xff3d85c6));
    EXPECT_EQ (box->getCheckButton().getButtonText(), "Download");
    EXPECT_EQ (box->getCheckButton().tier, StyledButton::Primary);
    EXPECT_TRUE (box->getChangelogLink().isVisible());
    EXPECT_EQ (box->getStatusLine().getWidth(), 206);

    box->getCheckButton().onClick();
    box->getChangelogLink().onClick();
    ASSERT_EQ (opened.size(), 2);
    EXPECT_TRUE (opened[0].endsWith ("/downloads/Quillo.dmg"));
    EXPECT_TRUE (opened[1].endsWith ("/downloads/changelog.txt"));
    EXPECT_EQ (box->getCheckButton().getButtonText(), "Download"); // stays
}

TEST_F (AboutCheck, UpToDate)
{
    // 2.3.1 is the running version. The others are not three plain numbers, and they offer no
    // download either, where 2.4.0 does.
    for (const char* body : { R"({"version": "2.3.1"})", R"({"version": "2.3"})", R"({"version": "v2.4"})", R"({"version": "3"})" })
    {
        auto box = checked ({ 200, body });
        EXPECT_EQ (box->getStatusLine().getText(), "You are up to date") << body;
        EXPECT_EQ (box->getDotColour(), juce::Colour (0xff4caf50));
        EXPECT_EQ (box->getCheckButton().getButtonText(), "Check for Updates");
        EXPECT_FALSE (box->getChangelogLink().isVisible());
        EXPECT_EQ (box->getStatusLine().getWidth(), 286);
    }
}

TEST_F (AboutCheck, ClosingMidCheckPostsNothing)
{
    // The last field holds the reply back until releaseHeld. Its 9.0.0 would count as an update if
    // it got through.
    LocalHttpServer held ([] (const auto&) { return LocalHttpServer::Reply { 200, R"({"version": "9.0.0"})", "application/json", true }; });
    quillo::test::pointEndpointsAt (held.url (""));
    auto box = std::make_unique<AboutOverlay> ("V2.3.1-test");
    box->getCheckButton().onClick();
    // Waits until the request has reached the server, so that the box is closed during the check
    // and not before it starts.
    ASSERT_TRUE (held.waitForRequests (1, 5000ms));
    box.reset(); // joins the worker; nothing may reach the freed box
    held.releaseHeld();
    // Runs whatever was queued, so a callback aimed at the freed box would run here and not in a
    // later test.
    quillo::test::drainQueuedMessages();
}

TEST (AboutKeys, EscapeAloneClosesOnlyWhenModal)
{
    AboutOverlay box ("V");
    EXPECT_FALSE (box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The box is not modal here, so Escape is reported as consumed and the box stays usable for
    // the checks below.
    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (box.getVersionLine().getText(), "Version V");
    EXPECT_TRUE (box.getBuildLine().getText().startsWith ("Built: "));
}

TEST_F (AboutCheck, TheStatusDotIsGreyBeforeACheckAndRedBesideAnError)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    quillo::test::pointEndpointsAt (LocalHttpServer::unreachableUrl (""));
    AboutOverlay box ("V2.3.1-test");
    quillo::test::TestWindow window (box, 800, 600);
    quillo::test::TestWindow::pump();
    // The card is centred; the dot's 8 x 8 square sits 24 px in and 320 px down.
    const juce::Point<int> dot ((800 - 480) / 2 + 24 + 4, (600 - 456) / 2 + 320 + 4);
    ASSERT_TRUE (box.getStatusLine().getText().isEmpty());
    // The sampled point is the dot's middle: 160 + 28 = 188 across and 72 + 324 = 396 down, away
    // from its smoothed edge.
    EXPECT_EQ (window.colourAt (dot), juce::Colour (0xff5a5a5a)) << "the grey dot before any check";

    // A real click through the window, where the other tests call onClick. The button's bounds are
    // relative to its parent and are used here as window coordinates.
    window.click (box.getCheckButton().getBounds().getCentre());
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&box] { return box.getCheckButton().isEnabled(); }, quillo::test::failureDeadline));
    // The button can be enabled before the change is painted, so the pending painting is done
    // before the pixel is read.
    quillo::test::TestWindow::pump();
    EXPECT_EQ (box.getStatusLine().getText(), "Could not connect to update server");
    EXPECT_EQ (window.colourAt (dot), juce::Colour (0xffe06060)) << "the red dot beside the error";
}
