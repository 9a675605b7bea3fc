#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quillo::mcp
{
// A JSON-RPC error: thrown on the request path (argument readers, some tools),
// caught only by the request loop, which answers it as an error reply.
class RpcError
{
public:
    RpcError (int32_t errorCode, juce::String errorMessage) : code (errorCode), message (std::move (errorMessage)) {}

    int32_t code;
    juce::String message;
};

// A tool failure: thrown by tool handlers, caught only by the tools/call
// handling, which answers it as a call result with "isError" true.
class ToolError
{
public:
    explicit ToolError (juce::String errorMessage) : message (std::move (errorMessage)) {}

    juce::String message;
};

inline constexpr int32_t invalidParams = -32602;
} // namespace quillo::mcp
