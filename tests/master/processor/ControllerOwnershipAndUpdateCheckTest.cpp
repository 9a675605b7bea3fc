// The processor's controller ownership against the shared registry file, and its one
// start-up update check against a local update endpoint.
#include "master/processor/MasterProcessor.h"

#include "app/settings/QuilloSettings.h"
#include "app/update/UpdateChecker.h"
#include "registry/RegistryText.h"
#include "registry/SessionRegistry.h"
#include "tests/app/net/TestEndpoints.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::LocalHttpServer;

// Writes straight into the mapped tail field and not through the processor, so a test can place
// whatever text it needs there. The registry must already be mapped, because the layout pointer is
// used without a check.
void writeControllerToken (SessionRegistry& registry, const juce::String& text)
{
    quillo::registry::writeText (registry.layout()->tail.midiInputOwnerToken, text);
}

TEST (ControllerOwnershipTest, TheTrimmedTokenMustMatchExactlyAndAForeignOneIsNeverReleased)
{
    QuilloMasterProcessor processor;
    processor.ensureRegistered();
    auto* registry = processor.getSessionRegistry();
    ASSERT_TRUE (registry != nullptr && registry->isMapped());
    const auto token = processor.getOwnerToken();

    // Two blanks in front and one behind: the stored text has to be trimmed before it is compared,
    // or the processor would not recognise its own token.
    writeControllerToken (*registry, "  " + token + " ");
    EXPECT_TRUE (processor.ownsMidiInput());
    // The direction is picked from the token itself, so the test does not depend on the case in
    // which tokens are generated.
    writeControllerToken (*registry, token.toUpperCase() == token ? token.toLowerCase() : token.toUpperCase());
    EXPECT_FALSE (processor.ownsMidiInput()) << "letter case counts";

    writeControllerToken (*registry, "another-doruvu");
    // Read after the foreign token is in place, so only what the release does can show up as a
    // difference. The same value is the baseline for the successful release further down, which
    // has to add exactly one.
    const auto changes = registry->changeCounter();
    processor.releaseMidiInput();
    EXPECT_EQ (SessionRegistry::readStr (registry->layout()->tail.midiInputOwnerToken), "another-doruvu");
    EXPECT_EQ (registry->changeCounter(), changes) << "nothing changed, nothing published";

    writeControllerToken (*registry, token);
    processor.releaseMidiInput();
    EXPECT_EQ (SessionRegistry::readStr (registry->layout()->tail.midiInputOwnerToken), "");
    EXPECT_EQ (registry->changeCounter(), changes + 1);
    EXPECT_FALSE (processor.ownsMidiInput());
}

class StartupUpdateCheckTest : public ::testing::Test
{
protected:
    // Until the server has the requests and the processor what it shows of the answer;
    // without that (a result that shows nothing) it is given the time to show it.
    bool settle (QuilloMasterProcessor& processor, std::size_t requests, const std::function<bool()>& answered = {})
    {
        // The server's list covers the whole life of the fixture, not one processor, so a second
        // check in the same test has to wait for two requests. Messages are pumped during the wait
        // so that posted work can run.
        if (! quillo::test::pumpMessagesUntil ([&] { return server.requests().size() >= requests; }, std::chrono::seconds (20)))
            return false;
        if (answered)
            return quillo::test::pumpMessagesUntil (answered, std::chrono::seconds (20)) && processor.getName().isNotEmpty();
        // With no condition to wait for, the answer gets 200 ms of pumping to have a visible
        // effect before the caller asserts that there was none.
        quillo::test::expectNothingHappensFor (std::chrono::milliseconds (200));
        return processor.getName().isNotEmpty();
    }

    std::string body = R"({"version": "9.1.0"})";
    int status = 200;
    // The handler reads status and body at the moment of a request, so a test changes the next
    // answer by assigning the members. Both are declared above the server and therefore outlive it
    // when the fixture is destroyed.
    LocalHttpServer server { [this] (const auto&) { return LocalHttpServer::Reply { status, body }; } };
    quillo::test::ScopedLogCapture log;
};

TEST_F (StartupUpdateCheckTest, RunsOnceAndKeepsANewerVersion)
{
    quillo::test::pointEndpointsAt (server.url (""));
    QuilloMasterProcessor processor;
    int shown = 0;
    processor.onUpdateAvailable = [&shown] { ++shown; };
    processor.startStartupUpdateCheckOnce();
    // The second call must not send anything; the request count of 1 below shows that it was
    // swallowed.
    processor.startStartupUpdateCheckOnce();
    ASSERT_TRUE (settle (processor, 1, [&] { return shown > 0; }));
    EXPECT_EQ (server.requests().size(), 1u);
    EXPECT_EQ (processor.getAvailableUpdateVersion(), "9.1.0");
    EXPECT_EQ (shown, 1);
}

TEST_F (StartupUpdateCheckTest, HonoursTheDismissedVersionAndLogsErrors)
{
    quillo::test::pointEndpointsAt (server.url (""));
    // The same version that the server offers, stored before the check starts: the request is
    // still made, but its result must be kept from the user.
    QuilloSettings().setValue ("dismissedUpdateVersion", "9.1.0");
    {
        QuilloMasterProcessor processor;
        int shown = 0;
        processor.onUpdateAvailable = [&shown] { ++shown; };
        processor.startStartupUpdateCheckOnce();
        ASSERT_TRUE (settle (processor, 1));
        EXPECT_EQ (processor.getAvailableUpdateVersion(), "");
        EXPECT_EQ (shown, 0);
    }
    // From here the server answers 200 with no content. A new processor is needed because one
    // instance makes its start-up check once.
    body = "";
    QuilloMasterProcessor processor;
    processor.startStartupUpdateCheckOnce();
    // Two requests, because the one made by the first processor is still in the server's list.
    ASSERT_TRUE (settle (processor, 2, [&] { return log.contains (juce::String ("Update check failed: ") + UpdateChecker::emptyResponse); }));
    EXPECT_TRUE (log.contains (juce::String ("Update check failed: ") + UpdateChecker::emptyResponse));
    EXPECT_EQ (processor.getAvailableUpdateVersion(), "");
}
} // namespace
