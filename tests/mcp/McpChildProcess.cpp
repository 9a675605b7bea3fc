/*
 * Runs the tool program as a child process and talks to it in JSON-RPC, one line per message, over
 * its standard input and output. The constructor prepares the folders, start() points the child's
 * environment at them, and the request helpers build on send() and receive(). Replies carry no
 * matching here: receive() takes the next line, so sends and receives must stay paired. finish()
 * ends the conversation.
 */
#include "tests/mcp/McpChildProcess.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace quillo::test
{
McpChildProcess::McpChildProcess (juce::File sharedHome)
    : home (sharedHome != juce::File() ? sharedHome : scratch.getFile().getChildFile ("home")),
      data (home.getChildFile (".local/share/Quillo"))
{
    home.createDirectory();
    runtime.createDirectory();
}

McpChildProcess::~McpChildProcess()
{
    // A shared home lies outside this scratch folder, so it stays for the object that owns it.
    scratch.getFile().deleteRecursively();
}

bool McpChildProcess::start (const std::vector<std::string>& environment)
{
    std::vector<std::string> all { "HOME=" + home.getFullPathName().toStdString(),
                                   "XDG_RUNTIME_DIR=" + runtime.getFullPathName().toStdString() };
    all.insert (all.end(), environment.begin(), environment.end());
    return child.start (QUILLO_TEST_MCP_PATH, {}, all);
}

void McpChildProcess::send (const std::string& line)
{
    ASSERT_TRUE (child.writeToStdin (line + "\n"));
}

juce::var McpChildProcess::receive()
{
    const auto line = child.readLine (30s);
    EXPECT_TRUE (line.has_value()) << "no reply";
    juce::var value;
    if (line)
    {
        EXPECT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (line->c_str()), value).wasOk()) << *line;
    }
    return value;
}

juce::var McpChildProcess::request (const std::string& line)
{
    send (line);
    return receive();
}

std::string McpChildProcess::toolCallLine (const std::string& name, const std::string& argumentsJson)
{
    return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + name + R"(","arguments":)" + argumentsJson + "}}";
}

juce::var McpChildProcess::toolText (const juce::var& reply)
{
    // A reply without this path, such as a JSON-RPC error, gives an empty text and so a void
    // result.
    return juce::JSON::parse (reply["result"]["content"][0]["text"].toString());
}

juce::var McpChildProcess::callTool (const std::string& name, const std::string& argumentsJson)
{
    return toolText (request (toolCallLine (name, argumentsJson)));
}

std::optional<int> McpChildProcess::finish()
{
    // End of input is what makes the program exit, so it must come before the wait.
    child.closeStdin();
    return child.waitForExit (30s);
}
} // namespace quillo::test
