#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <string>

namespace quillo::mcp
{
class McpActivityBeat;

inline constexpr const char* serverName = "quillo";

// The Model Context Protocol side of the tool program: one JSON-RPC message per
// line in, at most one reply per line out. Everything runs on the request
// thread, one request after the other; the activity beat (created at the first
// tools/call) is the only other thread.
class McpServer
{
public:
    explicit McpServer (juce::File dataFolder);
    ~McpServer();

    // The reply to one input line (raw bytes without the line feed), or nothing
    // for a blank line or a notification.
    std::optional<juce::var> handleLine (const std::string& line);

    // Reads standard input until it ends, answering each line on standard output.
    void runStdio();

private:
    // nulArgument: where the call's arguments hold U+0000 ("name", "rows[0].path"); empty when nowhere.
    juce::var handleRequest (const juce::String& method, const juce::var& id, const juce::var& params,
                             const juce::String& nulArgument);
    juce::var handleInitialize (const juce::var& params);
    juce::var handleToolsCall (const juce::var& params, const juce::String& nulArgument);
    void noteAssistantSeen();

    juce::File dataFolder;
    juce::String assistantKind;
    bool assistantShouldStamp = true;
    std::unique_ptr<McpActivityBeat> mcpActivityBeatOwner;
};

juce::var makeObj();
// {"jsonrpc": "2.0", "id": id, "result": result}
juce::var resultReply (const juce::var& id, const juce::var& result);
// {"jsonrpc": "2.0", "id": id, "error": {"code": code, "message": message}}
juce::var errorReply (const juce::var& id, int code, const juce::String& message);
// One-line JSON, a line feed, a flush.
void emitLine (const juce::var& value);

// The tool program's whole life: start-up, the request loop; returns 0 at end of input.
int runToolProgram();
} // namespace quillo::mcp
