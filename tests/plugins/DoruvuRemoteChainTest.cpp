// The whole remote-control chain as an AI client meets it: a Doruvu hosted through
// VST3 with remote control on, its message loop pumped here, while a Node script on
// the official MCP SDK client drives QuilloMCP (a child of the script) against it.
#include "app/settings/QuilloSettings.h"
#include "tests/support/ChildProcessPipe.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/PluginHost.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
TEST (DoruvuRemoteChain, AnSdkClientLoadsACellOfTheHostedDoruvuAndReadsItBackInItsState)
{
    QuilloSettings().setRemoteControlEnabled (true);
    quillo::test::PluginHost host;
    ASSERT_TRUE (host.load (juce::File (QUILLO_TEST_VST3_DORUVU))) << host.error();
    host.prepare();
    host.processBlocks (4);

    const auto folder = quillo::test::TestHome::folder().getChildFile ("remote-chain");
    const auto file = quillo::test::MidiFileBuilder()
                          .ticksPerQuarter (480)
                          .tempo (100.0)
                          .notes (0, { { 60, 0, 480 }, { 64, 480, 480 }, { 67, 960, 480 }, { 72, 1440, 480 } })
                          .writeTo (folder.getChildFile ("Chain Lead.mid"));

    // The script inherits this process's home, so the tool program's discovery finds
    // the hosted Doruvu's runtime folder.
    quillo::test::ChildProcessPipe node;
    ASSERT_TRUE (node.start ("/usr/bin/env", { "node", "--test", "--test-reporter=tap", QUILLO_TEST_SOURCE_DIR "/tests/mcp/doruvu-chain.mjs" },
                             { "QUILLO_MCP_PATH=" QUILLO_TEST_MCP_PATH,
                               "QUILLO_CHAIN_MIDI=" + file.getFullPathName().toStdString() }));

    // Commands are answered on this thread, so it pumps while the script runs; the
    // test runner's summary ends with its "# todo" line.
    std::string output;
    bool summaryRead = false;
    quillo::test::pumpMessagesUntil ([&] {
        while (const auto line = node.readLine (std::chrono::milliseconds (5)))
        {
            output += *line + "\n";
            summaryRead = summaryRead || line->rfind ("# todo", 0) == 0;
        }
        return summaryRead;
    }, std::chrono::seconds (180));
    const auto exitCode = node.waitForExit (std::chrono::seconds (10));
    ASSERT_TRUE (summaryRead) << output;
    ASSERT_TRUE (exitCode.has_value()) << output;
    EXPECT_EQ (*exitCode, 0) << output;
    EXPECT_NE (output.find ("# pass 1"), std::string::npos) << output;
}
} // namespace
