/*
 * Tests the tool program from outside, as a real child process: what it answers on its output,
 * what it leaves in its data and runtime folders, and how it exits. The tests mostly follow one
 * path: prepare files, start the child, send lines, compare the replies, then look at the files.
 * Whatever the program is to find at start has to be in place before start(). Most tests close the
 * input at the end and expect exit code 0, which also shows that the requests before it did no
 * lasting harm to the process.
 */
#include "mcp/server/McpActivitySignal.h"

#include "tests/mcp/McpChildProcess.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/support/ChildProcessPipe.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
using McpProcess = quillo::test::McpChildProcess;

// Reads the activity file as it is at this moment, so a test must call it again after each request
// whose effect it wants to see. A failed read is recorded but does not stop the test.
quillo::mcp::McpActivitySignal::Stamps stampsOf (const McpProcess& mcp)
{
    quillo::mcp::McpActivitySignal::Stamps read;
    EXPECT_TRUE (quillo::mcp::McpActivitySignal::readStamps (mcp.data.getChildFile ("mcp_activity.dat"), read));
    return read;
}

// Parses and prints again on one line, so that spacing does not count in a comparison. The order
// of the properties still does.
juce::String canonical (const juce::String& json) { return juce::JSON::toString (juce::JSON::parse (json), true); }
juce::String canonical (const juce::var& value) { return juce::JSON::toString (value, true); }
} // namespace

TEST (QuilloMcpProcess, ExitsCleanlyAtEndOfInput)
{
    quillo::test::ChildProcessPipe child;
    ASSERT_TRUE (child.start (QUILLO_TEST_MCP_PATH));

    // A blank line is no request, so the program has to exit on the end of input alone.
    ASSERT_TRUE (child.writeToStdin ("\n"));
    child.closeStdin();

    const auto code = child.waitForExit (30s);
    ASSERT_TRUE (code.has_value()) << "QuilloMCP did not exit after its input ended";
    EXPECT_EQ (*code, 0);
}

TEST (QuilloMcpProcess, AnswersOneLinePerRequestAndNothingForNotifications)
{
    McpProcess mcp;
    ASSERT_TRUE (mcp.start());
    // The lines go to one process in this order. The "ping" with the bytes c3 28 is broken UTF-8:
    // c3 opens a two-byte character and 28 cannot continue it. The whole line is then a parse
    // error, and the reply has a null id although the line names id 9.
    const struct
    {
        std::string line;
        const char* expected; // nullptr: no reply
    } cases[] = {
        { R"j({"jsonrpc":"2.0","method":"ping"})j", nullptr },
        { R"j({"jsonrpc":"2.0","method":"tools/call","params":{"name":"drummap_write","arguments":{"name":"n","rows":[]}}})j", nullptr },
        { "", nullptr },
        { R"j({"jsonrpc":"2.0","id":1,"method":"ping"})j", R"j({"jsonrpc":"2.0","id":1,"result":{}})j" },
        { "[]", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"batch messages are not supported"}})" },
        { "42", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"invalid request"}})" },
        { R"({"jsonrpc":"1.0","id":7,"method":"ping"})", R"j({"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"invalid request (jsonrpc must be '2.0')"}})j" },
        { R"j({"jsonrpc":"2.0","id":8,"method":"resources/list"})j", R"j({"jsonrpc":"2.0","id":8,"error":{"code":-32601,"message":"method not found: resources/list"}})j" },
        { "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"ping\",\"x\":\"\xc3\x28\"}", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
        { "{\"jsonrpc\":", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
    };
    // A reply wrongly sent for a line that expects none would be read as the answer to the next
    // case and fail there. That is why the silent lines come first and lines with replies follow.
    for (const auto& c : cases)
    {
        mcp.send (c.line);
        if (c.expected != nullptr)
        {
            EXPECT_EQ (canonical (mcp.receive()), canonical (juce::String (c.expected))) << c.line;
        }
    }
    // The notification ran nothing: no mapping was written.
    EXPECT_FALSE (mcp.data.getChildFile ("drum_mappings/n.csv").exists());
    EXPECT_EQ (mcp.finish(), std::optional<int> (0));
}

TEST (QuilloMcpProcess, StampsActivityAndWritesOnlyForResultsOfWritingTools)
{
    McpProcess mcp;
    ASSERT_TRUE (mcp.start());
    const auto callLine = &McpProcess::toolCallLine;

    // Taken before the first request, so a stamp made by any request below cannot be smaller.
    const auto before = juce::Time::currentTimeMillis();
    // A source file that does not exist is still answered with an ordinary result, not a tool
    // error, and counts as activity.
    EXPECT_FALSE ((bool) mcp.request (callLine ("drummap_analyze", R"({"source_path":"/no/such.mid"})"))["result"]["isError"]);
    auto stamps = stampsOf (mcp);
    EXPECT_EQ (stamps.magic, 0x4D43504Bu);
    EXPECT_EQ (stamps.version, 1u);
    EXPECT_GE (stamps.activity, before);
    EXPECT_EQ (stamps.write, 0) << "a read-only tool stamped a write";

    // Three ways to fail before there is a result: a wrong argument type gives a JSON-RPC error,
    // while a relative path and a tool name in the wrong case give a result marked isError. None
    // of them may move the write stamp from 0.
    EXPECT_TRUE (mcp.request (callLine ("drummap_write", R"({"name":"x","rows":"no"})")).hasProperty ("error"));
    EXPECT_TRUE ((bool) mcp.request (callLine ("groove_from_file", R"({"source_path":"relative.mid"})"))["result"]["isError"]);
    EXPECT_TRUE ((bool) mcp.request (callLine ("Drummap_Write", "{}"))["result"]["isError"]);
    EXPECT_EQ (stampsOf (mcp).write, 0) << "an RpcError or ToolError stamped a write";

    // Here the tool itself refuses the name and says so in an ordinary result. The write stamp
    // follows the kind of tool and the kind of reply, not the "ok" value inside the text, so this
    // one does stamp.
    const auto refused = mcp.request (callLine ("drummap_write", R"({"name":"..","rows":[]})"));
    EXPECT_TRUE (refused["result"]["content"][0]["text"].toString().contains ("\"ok\": false"));
    stamps = stampsOf (mcp);
    EXPECT_GE (stamps.write, before) << "a refused write result did not stamp";
    // A write is also activity, so the activity stamp may not lag behind the write stamp.
    EXPECT_GE (stamps.activity, stamps.write);
    EXPECT_EQ (mcp.finish(), std::optional<int> (0));
}

TEST (QuilloMcpProcess, LeavesAForeignActivityFileAlone)
{
    McpProcess mcp;
    const auto file = mcp.data.getChildFile ("mcp_activity.dat");
    file.getParentDirectory().createDirectory();
    // Sixty-three bytes of value 7 cannot carry the magic number that the stamp test expects. The
    // file must be there before the start, so that the program meets it instead of making its own.
    const std::vector<char> bytes (63, 7);
    file.replaceWithData (bytes.data(), bytes.size());

    ASSERT_TRUE (mcp.start());
    const auto reply = mcp.request (R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"drummap_write","arguments":{"name":"k","rows":[]}}})");
    // Being unable to stamp must not make the tool call fail.
    EXPECT_EQ (reply["result"]["isError"], juce::var (false));
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    // Compares size and content, so neither growing the file nor writing stamps into it would
    // pass.
    EXPECT_EQ (after, juce::MemoryBlock (bytes.data(), bytes.size()));
    EXPECT_EQ (mcp.finish(), std::optional<int> (0));
}

TEST (QuilloMcpProcess, InitializeLogsTheClientAndStampsKnownKinds)
{
    // A missing version leaves a trailing space in the log line, and a missing name is logged as
    // "(unnamed)". The last case has 100 and 50 characters, which are cut to 80 and 40; its
    // expected text is built in the loop. "claude-code" is logged but gets no stamp, so a name
    // that merely begins like a known one is not enough.
    const struct
    {
        std::string clientInfo;
        const char* logged;
        const char* stampedKind; // nullptr: no stamp files
    } cases[] = {
        { R"({"name":"Claude Desktop","version":"0.9"})", "MCP client: Claude Desktop 0.9", "claude" },
        { R"({"name":"codex-cli"})", "MCP client: codex-cli ", "chatgpt" },
        { R"({"name":"claude-code","version":"2"})", "MCP client: claude-code 2", nullptr },
        { R"({"version":"3"})", "MCP client: (unnamed) 3", nullptr },
        { R"({"name":")" + std::string (100, 'n') + R"(","version":")" + std::string (50, '1') + R"("})",
          nullptr, nullptr },
    };
    for (const auto& c : cases)
    {
        // A new process with its own home for each case, so the log and the stamps can only come
        // from this client.
        McpProcess mcp;
        ASSERT_TRUE (mcp.start());
        const auto reply = mcp.request (R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","clientInfo":)"
                                        + c.clientInfo + "}}");
        EXPECT_EQ (reply["result"]["protocolVersion"].toString(), "2025-06-18");
        // The log and stamps are read after the exit, when the program can no longer be writing
        // them.
        ASSERT_EQ (mcp.finish(), std::optional<int> (0));

        const auto log = mcp.data.getChildFile ("logs/plugin.log").loadFileAsString();
        const juce::String expected = c.logged != nullptr
                                          ? juce::String (c.logged)
                                          : "MCP client: " + juce::String::repeatedString ("n", 80) + " "
                                                + juce::String::repeatedString ("1", 40);
        // The text must end its line, otherwise a version cut too late, say at 41 characters,
        // would still contain the expected 40.
        EXPECT_TRUE (log.contains (expected + "\n") || log.endsWith (expected)) << c.clientInfo << "\n" << log;

        const auto stamps = mcp.data.getChildFile ("mcp_clients");
        if (c.stampedKind == nullptr)
        {
            EXPECT_EQ (stamps.getNumberOfChildFiles (juce::File::findFiles), 0) << c.clientInfo;
            continue;
        }
        const auto stamp = stamps.getChildFile (c.stampedKind).loadFileAsString();
        // Thirteen digits is the length of a present-day time in milliseconds since 1970; one in
        // seconds would have ten.
        EXPECT_EQ (stamp.length(), 13) << stamp;
        EXPECT_TRUE (stamp.containsOnly ("0123456789")) << stamp;
    }
}

TEST (QuilloMcpProcess, ClearsStaleWorkFoldersAtStart)
{
    McpProcess mcp;
    const auto root = mcp.runtime.getChildFile ("quillo_mcp_gen");
    const auto stale = root.getChildFile ("cmd_stale");
    const auto fresh = root.getChildFile ("split_fresh");
    ASSERT_TRUE (stale.getChildFile ("f.mid").create() && fresh.createDirectory());
    // Set after f.mid is created, because adding a file to a folder renews the folder's
    // modification time and would make it look fresh again.
    stale.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));

    ASSERT_TRUE (mcp.start());
    // Waiting for this reply makes sure the program is up before the folders are checked; start()
    // alone does not show that.
    mcp.request (R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (fresh.isDirectory());
    EXPECT_EQ (mcp.finish(), std::optional<int> (0));
}

// A wall clock stepped forward while a long export runs (an hour per real second here)
// neither ends the export early nor cuts it short: its deadline is measured in real time.
TEST (QuilloMcpProcess, AWallClockSteppedForwardDoesNotEndAnExport)
{
    McpProcess mcp;
    const auto seed = quillo::test::writeDrumGroove (mcp.home.getChildFile ("Beat.mid"));
    const auto outDir = mcp.home.getChildFile ("variations");
    // Options already set for the test run are kept and the extra one is appended. An unset
    // variable gives a null pointer, which must not be added to a std::string.
    const auto* asan = std::getenv ("ASAN_OPTIONS");
    ASSERT_TRUE (mcp.start ({ "LD_PRELOAD=" QUILLO_TEST_FAST_WALL_CLOCK_PRELOAD, "QUILLO_TEST_WALL_CLOCK_RATE=3600",
                              // The preloaded library comes before the sanitizer's runtime.
                              std::string ("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0" }));

    const auto exported = mcp.callTool ("variation_export", "{\"seed_path\": " + juce::JSON::toString (seed.getFullPathName()).toStdString()
                                                                + ", \"algorithm_id\": \"drum_mutation\", \"out_dir\": "
                                                                + juce::JSON::toString (outDir.getFullPathName()).toStdString()
                                                                + ", \"count\": 64, \"rng_seed\": 3}");
    EXPECT_EQ (exported["status"].toString(), "exported") << juce::JSON::toString (exported);
    EXPECT_EQ ((int) exported["created"], 64);
    // Counts the files on disk as well, since the "created" number is only what the program says
    // about itself.
    EXPECT_EQ (outDir.getNumberOfChildFiles (juce::File::findFiles), 64);
    EXPECT_EQ (mcp.finish(), std::optional<int> (0));
}
