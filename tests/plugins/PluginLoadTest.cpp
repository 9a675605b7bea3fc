// Each built plug-in bundle loads through JUCE's VST3 hosting, shows its name, version
// and buses, runs blocks under a moving transport and survives a state round trip.
#include "app/version/BuildInfo.h"
#include "tests/support/PluginHost.h"

#include <gtest/gtest.h>

namespace
{
struct PluginCase
{
    const char* bundle;
    const char* name;
    bool isInstrument;
};

std::ostream& operator<< (std::ostream& out, const PluginCase& c)
{
    return out << c.name;
}

class PluginLoadTest : public testing::TestWithParam<PluginCase>
{
};

TEST_P (PluginLoadTest, LoadsProcessesAndRoundTripsState)
{
    const auto& c = GetParam();
    quillo::test::PluginHost host;
    ASSERT_TRUE (host.load (juce::File (c.bundle))) << host.error();

    auto* plugin = host.plugin();
    // Through VST3 the host sees the bundle's product name.
    EXPECT_EQ (host.description().name, juce::String (c.name));
    EXPECT_EQ (host.description().isInstrument, c.isInstrument);
    EXPECT_EQ (plugin->getName(), juce::String (c.name));
    // The host lists the version the windows and reports name.
    EXPECT_EQ (host.description().version, quillo::build::versionNumbers());

    // No input bus; one stereo output bus.
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());

    auto& transport = host.playHead();
    transport.bpm = 128.0;
    transport.playing = true;

    int block = 0;
    host.processBlocks (300, [&block] (juce::MidiBuffer& midi, int) {
        if (block++ % 16 == 0)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 256);
        }
    });
    EXPECT_GT (transport.ppqPosition, 0.0);

    const auto state = host.getState();
    host.setState (state);
    EXPECT_EQ (host.getState(), state);

    transport.playing = false;
    host.processBlocks (20);
    host.release();
}

INSTANTIATE_TEST_SUITE_P (
    Bundles,
    PluginLoadTest,
    testing::Values (PluginCase { QUILLO_TEST_VST3_DORUVU, "Quillo Doruvu", true },
                     PluginCase { QUILLO_TEST_VST3_DORUVUMIDIFX, "Quillo Doruvu MIDI FX", false },
                     PluginCase { QUILLO_TEST_VST3_RECEIVER, "Quillo Receiver", false },
                     PluginCase { QUILLO_TEST_VST3_RECEIVERINSTRUMENT, "Quillo Receiver Instrument", true }),
    [] (const testing::TestParamInfo<PluginCase>& info) {
        return juce::String (info.param.name).removeCharacters (" ").toStdString();
    });
} // namespace
