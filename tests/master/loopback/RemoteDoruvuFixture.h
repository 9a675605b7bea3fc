#pragma once

// A grid rig whose Doruvu has remote control on, and authed requests sent to
// its own loopback server while this thread pumps the message loop.
#include "master/loopback/LoopbackCommandServer.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/LoopbackWire.h"

#include <gtest/gtest.h>

namespace quillo::test
{
class RemoteDoruvuFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.processor->setRemoteControlEnabledFromUi (true);
        ASSERT_NE (rig.processor->getLoopbackServer(), nullptr);
    }

    // The reply to the command with reqId 7 and the members given as JSON text.
    juce::var request (const juce::String& cmd, const juce::String& members = {})
    {
        const auto text = "{\"cmd\":\"" + cmd + "\",\"auth\":\"" + rig.processor->getAccessToken() + "\",\"reqId\":7"
                          + (members.isEmpty() ? juce::String() : "," + members) + "}";
        const auto reply = exchangeWhilePumping (rig.processor->getLoopbackServer()->getPort(), text);
        EXPECT_TRUE (reply.replied) << text;
        return reply.json;
    }

    GridRig rig { false };
};
} // namespace quillo::test
