// What each build's processor says of itself, and the bus layouts it accepts.
#include "master/processor/MasterProcessor.h"
#include "receiver/ReceiverProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Builds a layout with exactly one input and one output entry. A disabled input set stands for a
// bus that is switched off.
juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet input, juce::AudioChannelSet output)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (input);
    l.outputBuses.add (output);
    return l;
}
} // namespace

TEST (ProcessorIdentity, NamesAndMidiEffectFlags)
{
    const QuilloMasterProcessor device (QuilloMasterProcessor::Build::musicDevice);
    const QuilloMasterProcessor midiFx (QuilloMasterProcessor::Build::midiEffect);
    const QuilloReceiverProcessor effect (QuilloReceiverProcessor::Build::effect);
    const QuilloReceiverProcessor instrument (QuilloReceiverProcessor::Build::instrument);

    EXPECT_EQ (device.getName(), "Quillo Doruvu");
    // Both master builds share one name, so only isMidiEffect() tells them apart; the Receiver
    // builds differ in name as well.
    EXPECT_EQ (midiFx.getName(), "Quillo Doruvu");
    EXPECT_FALSE (device.isMidiEffect());
    EXPECT_TRUE (midiFx.isMidiEffect());

    EXPECT_EQ (effect.getName(), "Quillo Receiver");
    EXPECT_EQ (instrument.getName(), "Quillo Receiver Instrument");
    EXPECT_TRUE (effect.isMidiEffect());
    EXPECT_FALSE (instrument.isMidiEffect());
}

TEST (ProcessorIdentity, OnlyStereoOutputWithoutInputIsAccepted)
{
    using Set = juce::AudioChannelSet;
    QuilloMasterProcessor master;
    QuilloReceiverProcessor receiver;

    struct Case
    {
        Set input, output;
        bool accepted;
    };
    // The first row is the one accepted layout, and each later row changes a single side of it: a
    // stereo input is added, or the output becomes mono or 5.1. A refusal therefore points at that
    // side alone.
    const Case cases[] = {
        { Set::disabled(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
        { Set::disabled(), Set::create5point1(), false },
    };
    for (const auto& c : cases)
    {
        // EXPECT rather than ASSERT lets the remaining rows and the other processor still run
        // after a mismatch; the streamed descriptions tell which layout failed.
        EXPECT_EQ (master.isBusesLayoutSupported (layout (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
        EXPECT_EQ (receiver.isBusesLayoutSupported (layout (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}
