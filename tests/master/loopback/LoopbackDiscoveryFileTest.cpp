// The discovery file a listening Doruvu publishes, and the processor's remote
// control switch that starts and stops the server.
#include "master/loopback/LoopbackCommandServer.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/ProcessInfo.h"
#include "app/settings/QuilloSettings.h"
#include "master/loopback/LoopbackDiscoveryFile.h"
#include "master/processor/MasterProcessor.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// The mask drops the file type bits and keeps the mode, so a regular file with st_mode 0100600
// gives 0600. A failed stat gives -1, which equals no real mode, so a missing item fails the
// comparison instead of passing by chance.
int permissionsOf (const juce::File& item)
{
    struct stat info {};
    if (::stat (item.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return (int) (info.st_mode & 07777);
}

// Looks only at the folder itself, and the pattern leaves out the ".loopback-<pid>-<token>.tmp"
// name used while publishing. The count is therefore one per published server.
juce::Array<juce::File> discoveryFilesIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, "loopback-*.json");
}

TEST (LoopbackDiscoveryFileTest, OneLineOfSixMembersPrivateInAPrivateFolder)
{
    const auto runtime = quillo::test::loopbackTestRuntime();
    // The pid and owner token differ from the fixture's defaults, so the name below shows where
    // its parts come from: pid 777, then the first eight characters of the token.
    auto server = quillo::test::startLoopbackServer ({}, "89abcdef0123456789abcdef01234567", 777);
    const auto file = server->getDiscoveryFile();
    EXPECT_EQ (file, runtime.getChildFile ("loopback-777-89abcdef.json"));

    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    const auto json = juce::JSON::fromString (text);
    // StringArray equality compares count, order and case, so an added, dropped or renamed member
    // fails here. A deliberate change of the format has to touch this list.
    EXPECT_EQ (quillo::test::memberNames (json),
               (juce::StringArray { "pid", "ownerToken", "authToken", "port", "wrapper", "schemaVersion" }));
    EXPECT_EQ ((juce::int64) json.getProperty ("pid", {}), 777);
    EXPECT_EQ (json.getProperty ("ownerToken", {}).toString(), "89abcdef0123456789abcdef01234567");
    EXPECT_EQ (json.getProperty ("authToken", {}).toString(), quillo::test::loopbackTestToken());
    EXPECT_EQ ((int) json.getProperty ("port", {}), server->getPort());
    EXPECT_EQ (json.getProperty ("wrapper", {}).toString(), "VST3");
    EXPECT_EQ ((int) json.getProperty ("schemaVersion", {}), 2);

    // The file holds the auth token in plain text, so only the owning user may read it, and the
    // folder must not let other users in either.
    EXPECT_EQ (permissionsOf (file), 0600);
    EXPECT_EQ (permissionsOf (runtime), 0700);
    EXPECT_EQ (discoveryFilesIn (runtime).size(), 1);
    // Hidden files are included in this search, so a temporary file with a leading dot would be
    // found if publishing left it behind.
    EXPECT_EQ (runtime.findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
}

TEST (LoopbackDiscoveryFileTest, LeftoversOfTheSameNameAreReplacedAndTheFolderIsMadePrivateAgain)
{
    const auto runtime = quillo::test::loopbackTestRuntime();
    ASSERT_TRUE (runtime.createDirectory());
    // Loosens the folder on purpose. Creating a folder that exists does not change its mode, so
    // the 0700 expected later has to come from the server setting it.
    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0755), 0);
    // Both names must match what a server started with the fixture's defaults uses (pid 4242,
    // token prefix 01234567). If those defaults change, the leftovers no longer collide and the
    // test loses its point.
    const auto leftoverTemp = runtime.getChildFile (".loopback-4242-01234567.tmp");
    const auto leftoverFile = runtime.getChildFile ("loopback-4242-01234567.json");
    leftoverTemp.replaceWithText ("half written");
    // Port 1 marks the stale content: the later comparison with the live port passes only if the
    // file was really rewritten.
    leftoverFile.replaceWithText ("{\"pid\":4242,\"port\":1}");

    auto server = quillo::test::startLoopbackServer();
    EXPECT_FALSE (leftoverTemp.exists());
    EXPECT_EQ ((int) juce::JSON::fromString (leftoverFile.loadFileAsString()).getProperty ("port", {}), server->getPort());
    EXPECT_EQ (permissionsOf (runtime), 0700);
}

TEST (LoopbackDiscoveryFileTest, TwoServersInOneProcessPublishTwoFiles)
{
    // Both servers carry the same pid, so only the token prefixes, aaaaaaaa and bbbbbbbb, keep
    // their file names apart.
    auto first = quillo::test::startLoopbackServer ({}, "aaaaaaaa11111111aaaaaaaa11111111");
    auto second = quillo::test::startLoopbackServer ({}, "bbbbbbbb22222222bbbbbbbb22222222");
    EXPECT_NE (first->getPort(), second->getPort());
    EXPECT_EQ (discoveryFilesIn (quillo::test::loopbackTestRuntime()).size(), 2);
    // Destroying one server must leave the other's file in place, so cleanup has to go by the
    // server's own file and not by a pattern over the folder.
    first.reset();
    EXPECT_FALSE (discoveryFilesIn (quillo::test::loopbackTestRuntime()).isEmpty());
    EXPECT_TRUE (second->getDiscoveryFile().existsAsFile());
}

// A folder or file step that fails leaves no server thread, no listener and no file.
TEST (LoopbackDiscoveryFileTest, AFailedPublishStopsTheServerAndLeavesNothing)
{
    // A regular file at the folder's path makes creating the folder fail, which is the earliest
    // step of publishing that can go wrong.
    const auto blocked = quillo::test::TestHome::folder().getChildFile ("blocked-runtime");
    blocked.replaceWithText ("a file where the folder should be");
    {
        LoopbackCommandServer server (4242, "0123456789abcdef0123456789abcdef", quillo::test::loopbackTestToken(), "AU",
                                      blocked, {});
        // The discovery file records the port, so the listener has to exist before publishing is
        // tried. A failure therefore has something to undo: the checks below cover the thread, the
        // running state and the socket.
        EXPECT_FALSE (server.startListening());
        EXPECT_FALSE (server.isThreadRunning());
        EXPECT_FALSE (server.isRunning());
        quillo::platform::LoopbackSocket probe;
        // Tries whichever port the server reports after the failure; a connection within 250 ms
        // would mean that something still listens there.
        EXPECT_FALSE (probe.connect (server.getPort(), 250));
    }

    // The rename cannot replace a folder that holds something.
    const auto runtime = quillo::test::loopbackTestRuntime();
    const auto occupied = runtime.getChildFile ("loopback-4242-01234567.json");
    // Creating the inner file also creates the folder "loopback-4242-01234567.json" around it.
    // This time the runtime folder is usable, and the failure comes at the last step, after the
    // temporary file was written.
    ASSERT_TRUE (occupied.getChildFile ("inside").create());
    {
        LoopbackCommandServer server (4242, "0123456789abcdef0123456789abcdef", quillo::test::loopbackTestToken(), "AU",
                                      runtime, {});
        EXPECT_FALSE (server.startListening());
        EXPECT_FALSE (server.isThreadRunning());
    }
    // Cleaning up after the failure must not delete what was in the way. The temporary file, in
    // contrast, must be gone, and the search for it is recursive.
    EXPECT_TRUE (occupied.isDirectory());
    EXPECT_EQ (runtime.findChildFiles (juce::File::findFiles, true, "*.tmp").size(), 0);
    // Left in place, this folder would block any later server with the default pid and token that
    // publishes to the same runtime folder.
    occupied.deleteRecursively();
    blocked.deleteFile();
}

// Processors choose their own folder through PathProvider instead of being handed one as the
// fixture's servers are, so the tests below look there.
juce::File processorRuntime()
{
    return PathProvider::forUser().getLoopbackRuntimeFolder();
}

TEST (LoopbackDiscoveryFileTest, TheRemoteControlSwitchStartsAndStopsTheDoruvusServer)
{
    QuilloMasterProcessor processor;
    // With no setting stored the switch is off. The constructor then creates no server object at
    // all, and the log gives the reason.
    EXPECT_FALSE (processor.isRemoteControlEnabled());
    EXPECT_EQ (processor.getLoopbackServer(), nullptr);
    EXPECT_TRUE (discoveryFilesIn (processorRuntime()).isEmpty());
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains (
        "LoopbackCommandServer: disabled (remoteControlEnabled=false)"));

    processor.setRemoteControlEnabledFromUi (true);
    // A fresh settings object is read here, so the switch must have been stored and not merely
    // kept in the processor.
    EXPECT_TRUE (QuilloSettings().getRemoteControlEnabled());
    ASSERT_NE (processor.getLoopbackServer(), nullptr);
    EXPECT_TRUE (processor.getLoopbackServer()->isRunning());
    const auto files = discoveryFilesIn (processorRuntime());
    // Fatal on purpose, because files[0] is read right after it.
    ASSERT_EQ (files.size(), 1);
    const auto first = juce::JSON::fromString (files[0].loadFileAsString());
    EXPECT_EQ ((int) first.getProperty ("pid", {}), quillo::platform::currentProcessId());
    EXPECT_EQ (first.getProperty ("authToken", {}).toString(), processor.getAccessToken());
    EXPECT_EQ (files[0].getFileName(),
               "loopback-" + juce::String (quillo::platform::currentProcessId()) + "-"
                   + processor.getOwnerToken().substring (0, 8) + ".json");
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains (
        "LoopbackCommandServer: listening on 127.0.0.1:" + juce::String (processor.getLoopbackServer()->getPort())));

    // Starting again while a server is held changes nothing.
    const auto* held = processor.getLoopbackServer();
    processor.maybeStartLoopbackServer();
    // Comparing the addresses shows that the same server object is still held, not an equal one
    // started in its place.
    EXPECT_EQ (processor.getLoopbackServer(), held);
    EXPECT_EQ (discoveryFilesIn (processorRuntime()).size(), 1);

    processor.setRemoteControlEnabledFromUi (false);
    EXPECT_EQ (processor.getLoopbackServer(), nullptr);
    EXPECT_TRUE (discoveryFilesIn (processorRuntime()).isEmpty());
    EXPECT_FALSE (QuilloSettings().getRemoteControlEnabled());

    processor.setRemoteControlEnabledFromUi (true);
    const auto again = juce::JSON::fromString (discoveryFilesIn (processorRuntime())[0].loadFileAsString());
    // Switching off and on builds a new listener on another port, while the token stays because it
    // belongs to the processor. A client that kept the old port has to read the discovery file
    // again.
    EXPECT_NE ((int) again.getProperty ("port", {}), (int) first.getProperty ("port", {}));
    EXPECT_EQ (again.getProperty ("authToken", {}).toString(), first.getProperty ("authToken", {}).toString());
}

TEST (LoopbackDiscoveryFileTest, TwoDoruvusWithRemoteControlOnPublishTwoFilesAndRemoveThemWhenDestroyed)
{
    // Stored before the processors are built, because their constructors read the setting to
    // decide whether to start a server.
    QuilloSettings().setRemoteControlEnabled (true);
    {
        QuilloMasterProcessor first, second;
        ASSERT_NE (first.getLoopbackServer(), nullptr);
        ASSERT_NE (second.getLoopbackServer(), nullptr);
        EXPECT_EQ (discoveryFilesIn (processorRuntime()).size(), 2);
        EXPECT_NE (first.getAccessToken(), second.getAccessToken());
    }
    // The switch is still on here, so the files were removed by destroying the processors and not
    // by turning remote control off.
    EXPECT_TRUE (discoveryFilesIn (processorRuntime()).isEmpty());
}
} // namespace
