/*
 * Checks how the virtual MIDI port is opened on demand. A factory that fails once stands in for
 * the system port, so one holder goes through error, retry and reuse, and a second test asks for
 * the real port where no sequencer device exists.
 */
#include "mcp/server/McpErrors.h"
#include "mcp/tools/VirtualMidiOut.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;

namespace
{
struct RecordingSink final : MidiNoteSink
{
    // Borrowed: the log must outlive the sink, so the test declares it before the holder that owns
    // the sink.
    std::vector<juce::MidiMessage>* sent;
    explicit RecordingSink (std::vector<juce::MidiMessage>* log) : sent (log) {}
    void sendMessageNow (const juce::MidiMessage& message) override { sent->push_back (message); }
};
} // namespace

TEST (VirtualMidiOut, FailedCreationIsReportedAndTriedAgain)
{
    int attempts = 0;
    std::vector<juce::MidiMessage> sent;
    VirtualMidiOut holder ([&]() -> std::unique_ptr<MidiNoteSink> {
        ++attempts;
        // The counter is already raised here: call 1 yields null, call 2 a sink.
        return attempts < 2 ? nullptr : std::make_unique<RecordingSink> (&sent);
    });

    try
    {
        holder.get();
        ADD_FAILURE() << "no error without a port";
    }
    catch (const ToolError& error)
    {
        EXPECT_EQ (error.message, "virtual MIDI port 'Quillo MCP' unavailable - is another QuilloMCP instance running?");
    }

    holder.get().sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    holder.get().sendMessageNow (juce::MidiMessage::noteOff (1, 60));
    EXPECT_EQ (attempts, 2) << "a created port is kept";
    EXPECT_EQ (sent.size(), 2u);
}

TEST (VirtualMidiOut, NoSequencerGivesNoPortAndNoCrash)
{
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has a MIDI sequencer";
    EXPECT_EQ (VirtualMidiOut::createSystemPort(), nullptr);
    EXPECT_THROW (getMidiOut(), ToolError);
}
