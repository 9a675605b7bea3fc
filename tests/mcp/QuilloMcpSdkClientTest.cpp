/*
 * Writes a three-note drum file and passes its path, with the server's path, to a Node script that
 * talks to the server as an SDK client. The script prints one JSON report, and the rest of the
 * test checks its parts: the handshake, the tool list, one successful call, two kinds of failing
 * call and a ping.
 */
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

// QuilloMCP driven by the official MCP SDK's stdio client (tests/mcp/sdk-client,
// installed with npm ci by scripts/test.sh), as an AI desktop client drives it.
TEST (QuilloMcpSdkClient, NegotiatesListsAndCallsThroughTheSdk)
{
    const juce::File clientFolder (juce::String (QUILLO_TEST_SOURCE_DIR) + "/tests/mcp/sdk-client");
    ASSERT_TRUE (clientFolder.getChildFile ("node_modules/@modelcontextprotocol/sdk").isDirectory())
        << "run npm ci in " << clientFolder.getFullPathName();

    juce::TemporaryFile scratch;
    ASSERT_TRUE (scratch.getFile().createDirectory());
    quillo::test::TestTrack drums;
    drums.channel = 9;
    // Note 42 starts at tick 0 and 38 at tick 240, yet the answer must list 36, 38, 42, so the
    // order checked below is by pitch and not by start time.
    drums.notes = { { 36, 0, 60, 100 }, { 38, 240, 60, 100 }, { 42, 0, 60, 90 } };
    const auto midi = quillo::test::MidiFileBuilder().track (drums).writeTo (scratch.getFile().getChildFile ("kit.mid"));

    juce::ChildProcess node;
    ASSERT_TRUE (node.start (juce::StringArray { "node", clientFolder.getChildFile ("drive.mjs").getFullPathName(),
                                                 QUILLO_TEST_MCP_PATH, midi.getFullPathName() },
                             juce::ChildProcess::wantStdOut));
    // Reading comes before waiting, because a child that fills its output pipe blocks until
    // someone drains it.
    const auto output = node.readAllProcessOutput();
    ASSERT_TRUE (node.waitForProcessToFinish (60000));
    ASSERT_EQ (node.getExitCode(), 0u) << output;

    const auto report = juce::JSON::parse (output.trim());
    ASSERT_TRUE (report.isObject()) << output;

    EXPECT_EQ (report["protocolVersion"].toString(), "2025-11-25");
    EXPECT_EQ (report["serverInfo"]["name"].toString(), "quillo");
    EXPECT_EQ (report["serverInfo"]["version"].toString(), "2.3.1");
    EXPECT_TRUE (report["instructions"].toString().startsWith ("Quillo is a MIDI library manager."));

    const auto names = report["toolNames"];
    ASSERT_EQ (names.size(), 46);
    EXPECT_EQ (names[0].toString(), "library_query");
    EXPECT_EQ (names[45].toString(), "list_masters");
    EXPECT_EQ (report["annotated"].size(), 10);

    const auto analyze = report["analyze"]["result"];
    // Compared with a var and not cast to bool, since a missing isError would cast to false and
    // pass.
    EXPECT_EQ (analyze["isError"], juce::var (false)) << output;
    const auto notes = juce::JSON::parse (analyze["content"][0]["text"].toString());
    EXPECT_EQ ((int) notes["note_count"], 3);
    EXPECT_EQ ((int) notes["notes"][0]["note"], 36);
    EXPECT_EQ ((int) notes["notes"][1]["note"], 38);
    EXPECT_EQ ((int) notes["notes"][2]["note"], 42);

    // An unknown tool comes back as a normal result flagged isError, while malformed arguments
    // below give a JSON-RPC error with the invalid-params code.
    const auto unknown = report["unknown"]["result"];
    EXPECT_EQ (unknown["isError"], juce::var (true));
    EXPECT_EQ (unknown["content"][0]["text"].toString(), "unknown tool: Drummap_Analyze");

    EXPECT_EQ ((int) report["badArguments"]["code"], -32602) << output;
    EXPECT_TRUE (report["badArguments"]["message"].toString().contains ("parameter 'arguments' must be an object")) << output;
    EXPECT_TRUE (report["ping"].hasProperty ("result"));

    scratch.getFile().deleteRecursively();
}
