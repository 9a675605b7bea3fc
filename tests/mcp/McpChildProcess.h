#pragma once

#include "tests/support/ChildProcessPipe.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace quillo::test
{
// A QuilloMCP child with a home and runtime folder of its own, or with the home of another
// (two tool programs on one library), driven line by line as an AI client does.
class McpChildProcess
{
public:
    // An empty home: a fresh one, removed with this object.
    explicit McpChildProcess (juce::File sharedHome = {});
    ~McpChildProcess();

    // `environment` entries ("NAME=value") are added to the child's.
    bool start (const std::vector<std::string>& environment = {});

    void send (const std::string& line);
    // The next reply line, parsed; void when none came within 30 s (a failure is recorded).
    juce::var receive();
    juce::var request (const std::string& line);
    // The parsed JSON text of a tools/call's first content item (void when there is none).
    juce::var callTool (const std::string& name, const std::string& argumentsJson);
    static std::string toolCallLine (const std::string& name, const std::string& argumentsJson);
    static juce::var toolText (const juce::var& reply);

    std::optional<int> finish();

    juce::TemporaryFile scratch;
    juce::File home;
    juce::File runtime = scratch.getFile().getChildFile ("runtime");
    juce::File data;
    ChildProcessPipe child;
};
} // namespace quillo::test
