#pragma once

#include <juce_core/juce_core.h>

// A tool's failure: the call ends with its message as the result text and
// "isError" true. Thrown by tool handlers; a plain class with no base class.
class ToolError
{
public:
    explicit ToolError (juce::String message_) : message (std::move (message_)) {}
    const juce::String& getMessage() const noexcept { return message; }

private:
    juce::String message;
};
