#pragma once

// A started loopback server for tests, with the test's own runtime folder and
// token. Header-only: the ThreadSanitizer build compiles every support source
// and links no Doruvu code.
#include "master/loopback/LoopbackCommandServer.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillo::test
{
inline const juce::String& loopbackTestToken()
{
    static const juce::String token = juce::String::repeatedString ("0f", 32);
    return token;
}

inline juce::File loopbackTestRuntime()
{
    return TestHome::folder().getChildFile ("runtime-under-test");
}

inline std::unique_ptr<LoopbackCommandServer> startLoopbackServer (
    LoopbackCommandServer::Dispatches dispatches = {}, const juce::String& ownerToken = "0123456789abcdef0123456789abcdef",
    juce::int64 pid = 4242,
    const juce::File& runtime = loopbackTestRuntime())
{
    auto server = std::make_unique<LoopbackCommandServer> (pid, ownerToken, loopbackTestToken(), "VST3", runtime,
                                                           std::move (dispatches));
    EXPECT_TRUE (server->startListening());
    return server;
}

// A request with the right token and reqId 1, plus the members given as JSON text.
inline juce::String authedRequest (const juce::String& cmd, const juce::String& members = {})
{
    return "{\"cmd\":\"" + cmd + "\",\"auth\":\"" + loopbackTestToken() + "\",\"reqId\":1"
           + (members.isEmpty() ? juce::String() : "," + members) + "}";
}
} // namespace quillo::test
