// The preview's end of the block: the gate that hands the preview to an open MIDI
// device only once the synthesiser has fallen silent, and the device path behind it.
#include "master/playback/PreviewPath.h"

#include "master/midiout/MidiServiceBootstrap.h"
#include "master/synth/SystemSynthEngine.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using quillo::master::MidiOutputSink;
using quillo::master::MidiServiceBootstrap;
using quillo::master::PreviewPath;
using namespace std::chrono_literals;

namespace
{
// A device that opens on request and counts the note-ons sent to it. Its fields are atomic so that
// the test can read them while the sink works on another thread.
class RecordingDevice : public MidiOutputSink::DeviceIo
{
public:
    std::vector<MidiOutputSink::DeviceInfo> getAvailableDevices() override { return { { "Out", "out-1" } }; }
    bool open (const juce::String&) override { return opened = true; }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    void send (const juce::MidiMessage& message) override
    {
        if (message.isNoteOn())
            ++notes;
    }
    std::atomic<bool> opened { false };
    std::atomic<int> notes { 0 };
};

// Time stands still at 0, so nothing in the sink that depends on elapsed time can change the
// outcome.
class StillClock : public MidiOutputSink::Clock
{
public:
    uint32_t nowMs() const override { return 0; }
};

struct GateFixture : ::testing::Test
{
    void SetUp() override
    {
        MidiServiceBootstrap::registerInstance();
        // The MIDI service becomes ready through the message loop, so the fixture waits for it
        // before building a sink.
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([] { return MidiServiceBootstrap::isReady(); }, quillo::test::failureDeadline));
        auto io = std::make_unique<RecordingDevice>();
        // The sink takes ownership of the device on the next line. This plain pointer is for
        // reading the count and is valid only as long as the sink lives.
        device = io.get();
        sink = std::make_unique<MidiOutputSink> (std::move (io), std::make_unique<StillClock>());
        path.prepare (512);
        path.reset();
    }
    void TearDown() override
    {
        // The sink goes before the service it was built on is unregistered.
        sink.reset();
        MidiServiceBootstrap::unregisterInstance();
    }

    // Runs one preview block in the order the path needs: the queued notes are taken first, then
    // the synthesiser is fed. Whether the device is open is asked anew for each block, so a
    // selection made between two blocks takes effect in the next.
    void block (const juce::MidiBuffer& audition)
    {
        PreviewPath::Block b;
        b.numSamples = 512;
        b.sampleRate = 48000.0;
        b.target = PreviewPath::Target::preview;
        b.deviceOpen = sink->hasActiveDevice();
        path.takePreviewNotes (b);
        path.feedSynth (b, false, false, false, audition, {}, false, sink->getEngine(), synth, audio);
    }

    PreviewPath path;
    quillo::master::SystemSynthEngine synth;
    juce::AudioBuffer<float> audio { 2, 512 };
    RecordingDevice* device = nullptr;
    std::unique_ptr<MidiOutputSink> sink;
};

juce::MidiBuffer one (const juce::MidiMessage& message)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (message, 0);
    return buffer;
}

TEST_F (GateFixture, ThePreviewMovesToTheDeviceOnlyAfterTheSynthFellSilent)
{
    block (one (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100))); // sounding on the synthesiser
    EXPECT_EQ (path.heldAuditionNotes(), 1);

    sink->selectDevice ("out-1", "Out");
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return sink->hasActiveDevice(); }, quillo::test::failureDeadline));
    // The device is open now, but note 60 is still held on the synthesiser. Moving over here would
    // send its note-off to the device and leave the note hanging, so 62 joins it on the
    // synthesiser and the count becomes 2.
    block (one (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100)));
    EXPECT_FALSE (path.gatedToDevice()); // a note still sounds on the synthesiser
    EXPECT_EQ (path.heldAuditionNotes(), 2);

    juce::MidiBuffer offs;
    offs.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    offs.addEvent (juce::MidiMessage::noteOff (1, 62), 1);
    // Releasing both notes brings the count to 0, which is what lets a later block change over.
    block (offs);
    EXPECT_EQ (path.heldAuditionNotes(), 0);

    block (one (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100)));
    EXPECT_TRUE (path.gatedToDevice());
    // Exactly one note-on may arrive, that of 64, since 60 and 62 were played by the synthesiser.
    // The wait is needed because the device may get it after the block has returned.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return device->notes.load() == 1; }, quillo::test::failureDeadline));
    EXPECT_EQ (path.heldAuditionNotes(), 1); // tracked even while the device plays it
}

TEST_F (GateFixture, SustainKeepsTheSynthUngatedAndAPanicClearsIt)
{
    // Controller 64 is the sustain pedal. No note is held, so the pedal alone has to keep the
    // preview on the synthesiser, where released notes could still ring.
    block (one (juce::MidiMessage::controllerEvent (1, 64, 127)));
    sink->selectDevice ("out-1", "Out");
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return sink->hasActiveDevice(); }, quillo::test::failureDeadline));
    block ({});
    EXPECT_FALSE (path.gatedToDevice());

    // The block is built by hand because the fixture's helper passes false for the panic flag, the
    // first one after the block. The panic clears the pedal, and the gate opens in the same call.
    PreviewPath::Block b;
    b.numSamples = 512;
    b.sampleRate = 48000.0;
    b.target = PreviewPath::Target::preview;
    b.deviceOpen = true;
    path.feedSynth (b, true, false, false, {}, {}, false, sink->getEngine(), synth, audio);
    EXPECT_TRUE (path.gatedToDevice());
}
} // namespace
