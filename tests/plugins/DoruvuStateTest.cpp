// The Doruvu's state in a host's project: the VST3 chunk of one instance carries
// the state block, and a second instance restored from it saves the same block.
#include "tests/support/MessagePump.h"
#include "tests/support/PluginHost.h"

#include <gtest/gtest.h>

namespace
{
// The component's part of the host's chunk: the plug-in's own state block.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock block;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* component = xml->getChildByName ("IComponent"))
            block.fromBase64Encoding (component->getAllSubText());
    return block;
}

TEST (DoruvuStateTest, TheStateRoundTripsThroughTheVst3Chunk)
{
    quillo::test::PluginHost restoring;
    ASSERT_TRUE (restoring.load (juce::File (QUILLO_TEST_VST3_DORUVU))) << restoring.error();
    restoring.prepare();
    juce::MemoryBlock state, block;
    {
        // Gone before the restore, so its session id is free to be taken over.
        quillo::test::PluginHost saving;
        ASSERT_TRUE (saving.load (juce::File (QUILLO_TEST_VST3_DORUVU))) << saving.error();
        saving.prepare();
        state = saving.getState();
        block = componentState (state);
    }
    ASSERT_GT (block.getSize(), 4u);
    EXPECT_EQ (juce::MemoryBlock (block.getData(), 4), juce::MemoryBlock ("\x73\x4D\x6C\x51", 4));
    EXPECT_NE (componentState (restoring.getState()), block); // another session id

    restoring.setState (state);
    quillo::test::pumpMessagesUntil ([&] { return componentState (restoring.getState()) == block; }, std::chrono::seconds (20));
    EXPECT_EQ (componentState (restoring.getState()), block);
    restoring.processBlocks (4); // the restored rows play on
}
} // namespace
