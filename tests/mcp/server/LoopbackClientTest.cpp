// The tool program's side of the loopback link: which discovery files it keeps,
// lists and deletes, how a call's target picks a Doruvu, and how it reads (or
// refuses) replies. Live Masters are real servers in this process; a dead pid
// is a reaped child's; odd replies come from a scripted peer.
#include "mcp/server/LoopbackClient.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/net/LoopbackFrame.h"
#include "app/platform/ProcessInfo.h"
#include "mcp/server/McpErrors.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/mcp/server/ScriptedLoopbackPeer.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using quillo::mcp::MasterRec;

using quillo::test::pingAnswer;
using quillo::test::ScriptedPeer;

// Listening on port 0 lets the system choose a free port. The socket ends with this function, so
// callers get a number on which nothing listens and a connect fails.
int closedPort()
{
    quillo::platform::LoopbackSocket socket;
    socket.listen (0, 1);
    return socket.boundPort();
}

// The pid of a child that has exited and been reaped: no process has it now.
juce::int64 deadPid()
{
    // The role "exit" is not "doruvu", so the child's Run returns without starting a server.
    quillo::test::ChildTestProcess child;
    EXPECT_TRUE (child.start ("LoopbackClientChild.Run", "exit"));
    const auto pid = (juce::int64) child.processId();
    // Waiting is what reaps the child. A zombie would still hold its pid and could pass for a
    // living process.
    EXPECT_TRUE (child.waitForExit (20s).has_value());
    EXPECT_FALSE (quillo::platform::isProcessAlive ((int) pid));
    return pid;
}

// Points the client at a runtime folder of the tests' own, so that discovery neither lists nor
// deletes the files of Doruvus really running for this user.
class LoopbackClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runtime = quillo::test::TestHome::folder().getChildFile ("client-runtime");
        runtime.createDirectory();
        ::setenv ("QUILLO_MCP_RUNTIME", runtime.getFullPathName().toRawUTF8(), 1);
    }
    // The variable belongs to the whole process, so it must not stay set for tests that expect the
    // default folder.
    void TearDown() override { ::unsetenv ("QUILLO_MCP_RUNTIME"); }

    // The defaults give a file that discovery accepts, so a caller can spoil one field at a time.
    // Values are pasted into the JSON without escaping: an owner or token must not contain quotes
    // or backslashes.
    juce::File writeDiscovery (const juce::String& name, juce::int64 pid, int port, const juce::String& owner,
                               int schemaVersion = 2, const juce::String& token = quillo::test::loopbackTestToken())
    {
        const auto file = runtime.getChildFile (name);
        file.replaceWithText ("{\"pid\": " + juce::String (pid) + ", \"ownerToken\": \"" + owner + "\", \"authToken\": \""
                              + token + "\", \"port\": " + juce::String (port) + ", \"wrapper\": \"AU\", \"schemaVersion\": "
                              + juce::String (schemaVersion) + "}");
        return file;
    }

    juce::File runtime;
};

TEST_F (LoopbackClientTest, DiscoveryKeepsListsAndPrunesFiles)
{
    const auto ourPid = (juce::int64) quillo::platform::currentProcessId();
    const auto gone = deadPid();
    // The server writes its own discovery file into the subfolder "other". Only the files written
    // by hand below are then in the folder under test.
    auto live = quillo::test::startLoopbackServer ({}, "11111111aaaaaaaa11111111aaaaaaaa", ourPid, runtime.getChildFile ("other"));
    ScriptedPeer sandboxed ([gone] (const juce::var&) { return pingAnswer (gone, "22222222bbbbbbbb"); });
    // Here the pid is right and the owner is not. A living process on the port is not enough,
    // because the ping answer must also name the owner in the file.
    ScriptedPeer impostor ([ourPid] (const juce::var&) { return pingAnswer (ourPid, "someone-else"); });

    struct Row
    {
        juce::File file;
        bool listed;
        bool kept;
    };
    // A file is listed when its port answers with the owner it names. It is deleted when another
    // owner answers, or when the pid is dead and the port is closed. A living pid with a silent
    // port keeps its file unlisted, since that process may yet answer. Files with an unusable
    // field, such as port 70000 (above 65535), pid 0 or an empty owner, are passed over and left
    // in place.
    const std::vector<Row> rows {
        { writeDiscovery ("loopback-live.json", ourPid, live->getPort(), "11111111aaaaaaaa11111111aaaaaaaa"), true, true },
        { writeDiscovery ("loopback-dead.json", gone, closedPort(), "33333333"), false, false },
        // A host whose pids we cannot see: the pid looks gone but the port answers as the file says.
        { writeDiscovery ("loopback-sandboxed.json", gone, sandboxed.port, "22222222bbbbbbbb"), true, true },
        { writeDiscovery ("loopback-impostor.json", ourPid, impostor.port, "44444444"), false, false },
        { writeDiscovery ("loopback-silent.json", ourPid, closedPort(), "55555555"), false, true },
        { writeDiscovery ("loopback-schema1.json", ourPid, live->getPort(), "11111111aaaaaaaa11111111aaaaaaaa", 1), false, true },
        { writeDiscovery ("loopback-short.json", ourPid, live->getPort(), "11111111aaaaaaaa11111111aaaaaaaa", 2,
                          quillo::test::loopbackTestToken().substring (1)),
          false, true },
        { writeDiscovery ("loopback-pid0.json", 0, live->getPort(), "11111111"), false, true },
        { writeDiscovery ("loopback-port.json", ourPid, 70000, "11111111"), false, true },
        { writeDiscovery ("loopback-owner.json", ourPid, live->getPort(), ""), false, true },
    };
    // Text that does not parse gives no pid or port to check, so the file is kept.
    const auto garbage = runtime.getChildFile ("loopback-garbage.json");
    garbage.replaceWithText ("[not an object");
    // The content matches that of the live file, so the name alone keeps it out. If it were read,
    // the live owner would show up twice and the count of two below would fail.
    const auto temporary = writeDiscovery (".loopback-live.tmp", ourPid, live->getPort(), "11111111aaaaaaaa11111111aaaaaaaa");

    // Called on the test's own thread with nothing pumping messages, so the live server has to
    // answer pings without the message loop.
    const auto masters = quillo::mcp::discoverMasters();
    juce::StringArray owners;
    for (const auto& m : masters)
        owners.add (m.ownerToken);
    EXPECT_EQ (owners.size(), 2);
    EXPECT_TRUE (owners.contains ("11111111aaaaaaaa11111111aaaaaaaa"));
    EXPECT_TRUE (owners.contains ("22222222bbbbbbbb"));
    for (const auto& row : rows)
    {
        EXPECT_EQ (row.file.existsAsFile(), row.kept) << row.file.getFileName();
    }
    EXPECT_TRUE (garbage.existsAsFile());
    EXPECT_TRUE (temporary.existsAsFile());

    const auto listed = quillo::mcp::toolListMasters();
    const auto text = juce::JSON::toString (listed, true);
    // The auth token is what lets a caller command a Doruvu, so it may appear neither in the
    // tool's reply nor, as checked last, in the log.
    EXPECT_FALSE (text.contains (quillo::test::loopbackTestToken()));
    EXPECT_TRUE ((bool) listed.getProperty ("ok", false));
    ASSERT_EQ (listed.getProperty ("masters", {}).size(), 2);
    EXPECT_EQ (quillo::test::memberNames (listed.getProperty ("masters", {})[0]),
               (juce::StringArray { "pid", "ownerToken", "port", "wrapper" }));
    EXPECT_FALSE (QuilloLog::getLogFile().loadFileAsString().contains (quillo::test::loopbackTestToken()));
}

// A schema version no int holds, which the JSON reader gives as a double or a
// 64-bit integer, is no version 2 (2^32 + 2 used to wrap to 2): the file of a live
// Doruvu is skipped and kept.
TEST_F (LoopbackClientTest, ASchemaVersionPastTheIntRangeIsNotTwo)
{
    const auto ourPid = (juce::int64) quillo::platform::currentProcessId();
    const juce::String owner = "11111111aaaaaaaa11111111aaaaaaaa";
    auto live = quillo::test::startLoopbackServer ({}, owner, ourPid, runtime.getChildFile ("other"));
    const auto file = runtime.getChildFile ("loopback-huge.json");
    // 1e19 is beyond a 64-bit signed integer (about 9.22e18), while 4294967298 still fits one, so
    // both number paths are covered. The closing "2" is the control: it shows that the rest of the
    // file is valid and that the version alone caused the earlier zeros.
    for (const auto* version : { "1e300", "-1e300", "4294967298", "1e19", "2" })
    {
        SCOPED_TRACE (version);
        ASSERT_TRUE (file.replaceWithText ("{\"pid\": " + juce::String (ourPid) + ", \"ownerToken\": \"" + owner + "\", \"authToken\": \""
                                           + quillo::test::loopbackTestToken() + "\", \"port\": " + juce::String (live->getPort())
                                           + ", \"wrapper\": \"AU\", \"schemaVersion\": " + version + "}"));
        EXPECT_EQ (quillo::mcp::discoverMasters().size(), juce::String (version) == "2" ? 1u : 0u);
        EXPECT_TRUE (file.existsAsFile());
    }
}

TEST_F (LoopbackClientTest, NoMastersListsAnEmptyArray)
{
    // Finding no Doruvu is a success for the listing, with the array present but empty. The error
    // form below has ok false.
    EXPECT_EQ (juce::JSON::toString (quillo::mcp::toolListMasters(), true), R"({"ok": true, "masters": []})");
    EXPECT_EQ (juce::JSON::toString (quillo::mcp::noMastersError(), true),
               R"x({"ok": false, "error": "endpoint unavailable (no Doruvu listening?)"})x");
}

TEST (LoopbackClientRuntimeTest, TheRuntimeFolderComesFromTheEnvironmentWhenSet)
{
    ::setenv ("QUILLO_MCP_RUNTIME", "", 1);
    // A variable that is set but empty counts as not set, so it does not turn into an empty path.
    EXPECT_EQ (quillo::mcp::loopbackRuntimeFolder(), PathProvider::forUser().getLoopbackRuntimeFolder());
    ::setenv ("QUILLO_MCP_RUNTIME", "/tmp/quillo-runtime-x", 1);
    EXPECT_EQ (quillo::mcp::loopbackRuntimeFolder(), juce::File ("/tmp/quillo-runtime-x"));
    ::unsetenv ("QUILLO_MCP_RUNTIME");
}

TEST (LoopbackClientTargetTest, TargetForms)
{
    const std::vector<MasterRec> one { { 1234, "abcdef00", juce::String::repeatedString ("a", 64), "AU", 5000 } };
    const std::vector<MasterRec> two { { 1234, "abcdef00", juce::String::repeatedString ("a", 64), "AU", 5000 },
                                       { 99, "abc12345", juce::String::repeatedString ("b", 64), "AU", 5001 } };
    struct Case
    {
        const std::vector<MasterRec>* masters;
        juce::String target;
        juce::int64 pickedPid; // 0: refused
        juce::String error;
    };
    // An empty target picks the only master and is refused when there are two. After "pid:" the
    // number must match as written, so "099" does not find 99. Other text, with or without
    // "instance:", is a prefix of the owner token: "abc" fits both abcdef00 and abc12345, "abc1"
    // only the second. An empty prefix fits everything, so "instance:" works with one master and
    // is ambiguous with two. Case and spaces count.
    const std::vector<Case> cases {
        { &one, "", 1234, {} },
        { &two, "", 0, "2 masters live; pass target" },
        { &two, "pid:99", 99, {} },
        { &two, "pid:099", 0, "no live master matches target 'pid:099'" },
        { &two, "pid:", 0, "no live master matches target 'pid:'" },
        { &one, "instance:", 1234, {} },
        { &two, "instance:", 0, "target 'instance:' is ambiguous (2 matches)" },
        { &two, "abc", 0, "target 'abc' is ambiguous (2 matches)" },
        { &two, "abc1", 99, {} },
        { &two, "instance:abcd", 1234, {} },
        { &two, "ABC1", 0, "no live master matches target 'ABC1'" },
        { &two, " abc1", 0, "no live master matches target ' abc1'" },
    };
    for (const auto& c : cases)
    {
        MasterRec chosen;
        juce::var error;
        const bool resolved = quillo::mcp::resolveTarget (*c.masters, c.target, chosen, error);
        EXPECT_EQ (resolved, c.pickedPid != 0) << c.target;
        if (resolved)
            EXPECT_EQ (chosen.pid, c.pickedPid) << c.target;
        else
        {
            // A refusal carries the list of masters, from which the caller can choose a target for
            // the next try.
            EXPECT_EQ (quillo::test::memberNames (error), (juce::StringArray { "ok", "error", "masters" })) << c.target;
            EXPECT_EQ (error.getProperty ("error", {}).toString(), c.error) << c.target;
            EXPECT_EQ (error.getProperty ("masters", {}).size(), (int) c.masters->size());
            // The auth tokens are 64 equal letters and no owner has 16 in a row, so this finds a
            // token even if it was cut short.
            EXPECT_FALSE (juce::JSON::toString (error).contains ("aaaaaaaaaaaaaaaa")) << c.target;
            EXPECT_FALSE (juce::JSON::toString (error).contains ("bbbbbbbbbbbbbbbb")) << c.target;
        }
    }
}

TEST (LoopbackClientSendTest, AuthenticatedCommandsReachTheServer)
{
    const auto ourPid = (juce::int64) quillo::platform::currentProcessId();
    auto server = quillo::test::startLoopbackServer ({}, "11111111aaaaaaaa", ourPid);
    const MasterRec master { ourPid, "11111111aaaaaaaa", quillo::test::loopbackTestToken(), "VST3", server->getPort() };

    // The var below takes shared ownership of the object. The raw pointer stays valid as long as
    // commandValue does, which the later check on "auth" needs.
    auto* command = new juce::DynamicObject();
    command->setProperty ("cmd", "get_state");
    const juce::var commandValue (command);
    // The call blocks until its reply arrives, so it runs on another thread while this one pumps
    // messages for the server, which lives in the same process.
    auto pending = std::async (std::launch::async, [&] { return quillo::mcp::sendAuthedCommand (commandValue, master); });
    quillo::test::pumpMessagesUntil ([&] { return pending.wait_for (0ms) == std::future_status::ready; }, quillo::test::failureDeadline);
    const auto reply = pending.get();
    // This error comes from behind the token check, as the wrong token further down gets
    // "unauthorized" instead. It therefore proves that the command was accepted and reached the
    // server's handling.
    EXPECT_EQ (reply.getProperty ("error", {}).toString(), "no state dispatcher");
    // The fallback of -1 makes a reply without reqId fail the lower bound. The upper bound keeps
    // the id within a 32-bit int.
    const auto reqId = (juce::int64) reply.getProperty ("reqId", -1);
    EXPECT_GE (reqId, 0);
    EXPECT_LT (reqId, 2000000000);
    EXPECT_EQ ((juce::int64) reply.getProperty ("pid", {}), ourPid);
    EXPECT_FALSE (command->hasProperty ("auth")); // the caller's object is left alone

    MasterRec wrongToken = master;
    wrongToken.authToken = juce::String::repeatedString ("1", 64);
    // Called directly, without a second thread or a pump: the refusal must come back without help
    // from the message loop.
    EXPECT_EQ (quillo::mcp::sendAuthedCommand (commandValue, wrongToken).getProperty ("error", {}).toString(), "unauthorized");

    MasterRec gone = master;
    gone.port = closedPort();
    // A failed connection comes back as an error object and not as an exception, so forwarding
    // tools can return it as their reply.
    EXPECT_EQ (quillo::mcp::sendAuthedCommand (commandValue, gone).getProperty ("error", {}).toString(),
               "target unavailable (died between discovery and connect?): connect failed (port " + juce::String (gone.port)
                   + ")");
}

TEST (LoopbackClientSendTest, RepliesAreCheckedBeforeTheyAreRead)
{
    // A frame starts with four magic bytes and the payload length in four bytes, lowest first:
    // 16777217 becomes 01 00 00 01. Only these eight bytes are built, so a length above zero
    // promises a payload that never comes.
    const auto header = [] (const char* magic, uint32_t length) {
        juce::MemoryBlock block (8);
        auto* b = static_cast<uint8_t*> (block.getData());
        std::memcpy (b, magic, 4);
        for (int i = 0; i < 4; ++i)
            b[4 + i] = (uint8_t) (length >> (8 * i));
        return block;
    };
    const auto largest = [] {
        // The payload is exactly 16777216 bytes, the most the client accepts. The head has 18
        // characters and the closing quote and brace 2, which leaves 16777196 for the padding.
        const juce::String head = "{\"ok\":true,\"pad\":\"";
        return quillo::loopback::encodeFrame (head + juce::String::repeatedString ("p", 16777216 - head.length() - 2) + "\"}");
    }();

    struct Case
    {
        juce::MemoryBlock reply;
        juce::String error; // empty: read
    };
    // The second row is one byte over the limit and has no payload, so it must be refused on its
    // header alone. "[1]" is valid JSON but not an object, and counts as malformed. The last two
    // rows break off after the header and inside it, and the error tells which part was short.
    const std::vector<Case> cases {
        { largest, {} },
        { header ("QLK1", 16777217), "oversized response frame" },
        { header ("QLK0", 2), "bad magic in response" },
        { header ("QLK1", 0), "malformed JSON response" },
        { quillo::loopback::encodeFrame ("[1]"), "malformed JSON response" },
        { quillo::loopback::encodeFrame ("{\"ok\":tru"), "malformed JSON response" },
        { header ("QLK1", 10), "read timeout/short read (payload)" },
        { juce::MemoryBlock ("QL", 2), "read timeout/short read (header)" },
    };
    for (const auto& c : cases)
    {
        ScriptedPeer peer ([&c] (const juce::var&) { return c.reply; });
        try
        {
            const auto reply = quillo::mcp::loopbackSend (juce::JSON::fromString ("{\"cmd\":\"ping\"}"), peer.port, 3000);
            // Both ways out are checked. A reply that is read although an error was expected fails
            // here, and a thrown message is compared in the handler, so the largest frame cannot
            // pass by being refused with a message.
            EXPECT_TRUE (c.error.isEmpty()) << "read, expected " << c.error;
            EXPECT_EQ (reply.getProperty ("pad", {}).toString().length(), 16777216 - 20);
        }
        catch (const quillo::mcp::ToolError& e)
        {
            EXPECT_EQ (e.message, c.error);
        }
    }

    // A forwarding tool reports the refusal as an unreachable target.
    ScriptedPeer badMagic ([&] (const juce::var&) { return header ("XXXX", 2); });
    const MasterRec master { 1, "x", juce::String::repeatedString ("a", 64), "AU", badMagic.port };
    // loopbackSend throws for the bad magic, while sendAuthedCommand puts the same text behind its
    // own prefix and returns it.
    EXPECT_EQ (quillo::mcp::sendAuthedCommand (juce::JSON::fromString ("{\"cmd\":\"get_state\"}"), master)
                   .getProperty ("error", {})
                   .toString(),
               "target unavailable (died between discovery and connect?): bad magic in response");
}

TEST (LoopbackClientSendTest, ASilentPeerTimesOut)
{
    // Declared before the peer, so it is destroyed after it and the handler can read it as long as
    // the peer exists.
    std::atomic<bool> release { false };
    ScriptedPeer silent ([&] (const juce::var&) {
        while (! release)
            std::this_thread::sleep_for (10ms);
        return juce::MemoryBlock();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW (quillo::mcp::loopbackSend (juce::JSON::fromString ("{\"cmd\":\"ping\"}"), silent.port, 400), quillo::mcp::ToolError);
    const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    // The lower bound lies a little under the 400 ms timeout to allow for timer slack. The upper
    // one is wide enough for a busy machine and still shows that the wait ended because of the
    // timeout.
    EXPECT_GT (ms, 350.0);
    EXPECT_LT (ms, 2000.0);
    // Lets the handler leave its loop, which would otherwise go on while the peer is being
    // destroyed.
    release = true;
}

// Two Doruvus in processes of their own: discovery finds both, a call without a
// target is refused, and a Doruvu killed without removing its file is pruned.
TEST_F (LoopbackClientTest, MastersInOtherProcessesAreFoundAndTheirStaleFilesPruned)
{
    quillo::test::ChildTestProcess first, second;
    // The children read the folder and the owner from these variables in Run, so the names must
    // stay the same in both places.
    const std::vector<std::string> environment { "QUILLO_TEST_RUNTIME=" + runtime.getFullPathName().toStdString() };
    auto withOwner = [&] (const char* owner) {
        auto e = environment;
        e.push_back (std::string ("QUILLO_TEST_OWNER=") + owner);
        return e;
    };
    ASSERT_TRUE (first.start ("LoopbackClientChild.Run", "doruvu", withOwner ("c1c1c1c1aaaaaaaa")));
    ASSERT_TRUE (second.start ("LoopbackClientChild.Run", "doruvu", withOwner ("c2c2c2c2bbbbbbbb")));
    // A child says "ready" only after its server has started. Discovery before that could miss one
    // of the two.
    ASSERT_EQ (first.nextReply (20s), std::optional<std::string> ("ready"));
    ASSERT_EQ (second.nextReply (20s), std::optional<std::string> ("ready"));

    auto masters = quillo::mcp::discoverMasters();
    ASSERT_EQ (masters.size(), 2u);
    MasterRec chosen;
    juce::var error;
    EXPECT_FALSE (quillo::mcp::resolveTarget (masters, "", chosen, error));
    EXPECT_EQ (error.getProperty ("error", {}).toString(), "2 masters live; pass target");
    EXPECT_EQ (error.getProperty ("masters", {}).size(), 2);
    ASSERT_TRUE (quillo::mcp::resolveTarget (masters, "pid:" + juce::String (second.processId()), chosen, error));
    EXPECT_EQ (chosen.ownerToken, "c2c2c2c2bbbbbbbb");

    // The server names its file after its pid and the first eight characters of the owner token,
    // here "c1c1c1c1" of "c1c1c1c1aaaaaaaa".
    const auto stale = runtime.getChildFile ("loopback-" + juce::String (first.processId()) + "-c1c1c1c1.json");
    first.kill();
    // The file has to survive the kill. Otherwise its absence after the next discovery would not
    // show that discovery removed it.
    EXPECT_TRUE (stale.existsAsFile());
    masters = quillo::mcp::discoverMasters();
    ASSERT_EQ (masters.size(), 1u);
    EXPECT_EQ (masters[0].ownerToken, "c2c2c2c2bbbbbbbb");
    EXPECT_FALSE (stale.exists());

    // Run reads one command and returns, so this ends the child normally with exit code 0.
    second.send ("quit");
    EXPECT_EQ (second.waitForExit (20s), std::optional<int> (0));
}

// Serves as the main function of the child processes started above. In a normal run of the test
// program it skips itself.
TEST (LoopbackClientChild, Run)
{
    if (! quillo::test::ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as a child process of a loopback client test";
    quillo::test::ChildTestProcess::adoptParentHome();
    if (quillo::test::ChildTestProcess::role() != "doruvu")
        return;
    const juce::File runtime (juce::String (quillo::test::ChildTestProcess::variable ("QUILLO_TEST_RUNTIME")));
    // The server is a local object and listens only until Run returns, so the read at the end is
    // what keeps it up.
    auto server = quillo::test::startLoopbackServer ({}, juce::String (quillo::test::ChildTestProcess::variable ("QUILLO_TEST_OWNER")),
                                                     (juce::int64) quillo::platform::currentProcessId(), runtime);
    quillo::test::ChildTestProcess::reply ("ready");
    quillo::test::ChildTestProcess::readCommand();
}
} // namespace
