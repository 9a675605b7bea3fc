// A Doruvu in a child process routes its grid row to a Receiver VST3 loaded here,
// over the shared registry file: the Receiver plays the row on its own host clock
// from the snapshot, plays the Doruvu's internal-clock stream from the ring, and
// silences what it holds once the Doruvu process is killed.
#include "master/processor/MasterProcessor.h"

#include "core/stack/MidiStackModel.h"
#include "registry/SessionRegistry.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/PluginHost.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

using namespace std::chrono_literals;
using quillo::test::ChildTestProcess;

namespace
{
const char* const doruvuChildTest = "ReceiverEndToEndChild.Run";
constexpr double sampleRate = 48000.0;
constexpr int endToEndBlock = quillo::test::GridRig::blockSize; // both sides, so one block maps to one
constexpr double samplesPerBeat = sampleRate / 2.0;         // 120 bpm

// The row's cell: two notes at ticks 0 and 250 of 480 per quarter note.
constexpr int secondNoteTick = 250;
constexpr int secondNoteSample = (int) (secondNoteTick / 480.0 * samplesPerBeat); // 12500

struct Note
{
    int status, note, velocity;
    juce::int64 sample; // on the Receiver's own timeline
};

// The child: a Doruvu with one cell in row 0, routed to the Receiver named on the
// command line, rendering blocks on command with or without a playing host.
void playDoruvu()
{
    quillo::test::GridRig rig;
    const auto file = quillo::test::MidiFileBuilder()
                          .ticksPerQuarter (480)
                          .notes (1, { { 60, 0, 240, 100 }, { 64, secondNoteTick, 1200, 90 } })
                          .writeTo (quillo::test::TestHome::folder().getChildFile ("doruvu-row.mid"));
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.snappedTicks = 1920.0;
    cell.snappedBars = 1;
    rig.processor->getStackModel().setCell (0, 0, cell);
    rig.processor->getStackModel().setActiveVariation (0, 0);
    ChildTestProcess::reply ("ready");
    for (;;)
    {
        const auto words = juce::StringArray::fromTokens (juce::String (ChildTestProcess::readCommand()), " ", "");
        if (words.isEmpty())
            return;
        if (words[0] == "route")
        {
            rig.processor->pollOnce(); // adopts the live Receiver
            rig.processor->setRowTarget (0, words[1]);
            ChildTestProcess::reply ("routed");
        }
        else if (words[0] == "launch")
        {
            quillo::test::playCellAndWait (*rig.processor, 0, 0);
            const auto& published = rig.published (0);
            ChildTestProcess::reply ("launched " + juce::String (published.launchPpq, 6).toStdString() + " "
                                     + std::to_string ((int) published.launchOnHost));
        }
        else if (words[0] == "host" || words[0] == "internal")
        {
            rig.head.playing = words[0] == "host";
            rig.renderBlocks (words[1].getIntValue(), words[0] == "host");
            ChildTestProcess::reply ("rendered");
        }
    }
}

TEST (ReceiverEndToEndChild, Run)
{
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as the Doruvu of the Receiver end-to-end tests";
    ChildTestProcess::adoptParentHome();
    playDoruvu();
}

// The parent: the Receiver VST3 on a scripted host, and the Doruvu child.
struct Link
{
    Link()
    {
        if (! receiver.load (juce::File (QUILLO_TEST_VST3_RECEIVER), sampleRate, endToEndBlock))
            return;
        receiver.playHead().sampleRate = sampleRate;
        receiver.prepare();
        const auto mine = registry.collect ([] (const SessionRegistry::ReceiverSlot&, const SessionRegistry::ReceiverInfo& entry) {
            return entry.pid == (int) getpid();
        });
        if (mine.size() != 1 || ! doruvu.start (doruvuChildTest, "doruvu") || doruvu.nextReply (30s) != "ready")
            return;
        uuid = mine.getFirst().uuid;
        ready = ask ("route " + uuid.toStdString()) == "routed";
    }

    std::string ask (const std::string& command)
    {
        doruvu.send (command);
        return doruvu.nextReply (30s).value_or ("");
    }

    // One Receiver block; its note messages join `notes` on the Receiver's timeline.
    void receiverBlock()
    {
        // Like a real host, the position comes from the sample clock (no summed drift).
        if (receiver.playHead().playing)
            receiver.playHead().jumpTo ((double) samples / samplesPerBeat);
        for (const auto meta : receiver.processBlock())
        {
            const auto m = meta.getMessage();
            if (m.isNoteOnOrOff() || m.isController())
                notes.push_back ({ meta.data[0], meta.data[1], meta.numBytes > 2 ? meta.data[2] : 0, samples + meta.samplePosition });
        }
        samples += endToEndBlock;
    }

    // The Doruvu renders one block, then the Receiver renders one: lock-step.
    void lockStep (int blocks, bool doruvuOnHost)
    {
        for (int i = 0; i < blocks; ++i)
        {
            ASSERT_EQ (ask (std::string (doruvuOnHost ? "host" : "internal") + " 1"), "rendered");
            receiverBlock();
        }
    }

    std::vector<Note> noteOns() const
    {
        std::vector<Note> ons;
        for (const auto& n : notes)
            if ((n.status & 0xf0) == 0x90 && n.velocity > 0)
                ons.push_back (n);
        return ons;
    }

    // Note-ons without a later note-off (or All Notes Off) on their channel.
    int notesLeftOn() const
    {
        std::map<std::pair<int, int>, int> held;
        for (const auto& n : notes)
        {
            const int channel = n.status & 0x0f;
            if ((n.status & 0xf0) == 0x90 && n.velocity > 0)
                ++held[{ channel, n.note }];
            else if ((n.status & 0xf0) == 0x80 || (n.status & 0xf0) == 0x90)
                held[{ channel, n.note }] = 0;
            else if ((n.status & 0xf0) == 0xb0 && n.note == 123)
                for (auto& [key, count] : held)
                    if (key.first == channel)
                        count = 0;
        }
        int left = 0;
        for (const auto& [key, count] : held)
            left += count;
        return left;
    }

    SessionRegistry registry;
    quillo::test::PluginHost receiver;
    ChildTestProcess doruvu;
    juce::String uuid;
    bool ready = false;
    std::vector<Note> notes;
    juce::int64 samples = 0;
};

TEST (ReceiverEndToEnd, TheRoutedRowPlaysOnTheReceiversOwnHostClock)
{
    Link link;
    ASSERT_TRUE (link.ready) << link.receiver.error();
    link.receiver.playHead().playing = true;
    link.lockStep (10, true);
    const auto launched = juce::StringArray::fromTokens (juce::String (link.ask ("launch")), " ", "");
    ASSERT_EQ (launched.size(), 3);
    const double launchPpq = launched[1].getDoubleValue();
    // The Receiver's transport runs from 0 like the Doruvu's: the launch is the same beat on both.
    const auto launchSample = (juce::int64) std::llround (launchPpq * samplesPerBeat);
    link.lockStep ((int) (launchSample / endToEndBlock) + 40, true);

    const auto ons = link.noteOns();
    ASSERT_EQ (ons.size(), 2u) << "nothing comes twice through the ring";
    EXPECT_EQ (ons[0].note, 60);
    EXPECT_EQ (ons[0].sample, launchSample);
    EXPECT_EQ (ons[1].note, 64);
    EXPECT_EQ (ons[1].sample, launchSample + secondNoteSample);
}

// The two hosts apart: the Doruvu's stopped, so it streams the row on its internal
// clock, while the Receiver's plays. The stream plays the row, the snapshot does not
// play it a second time.
TEST (ReceiverEndToEnd, AStreamedRowPlaysOnceWhileTheReceiversOwnHostPlays)
{
    Link link;
    ASSERT_TRUE (link.ready) << link.receiver.error();
    link.receiver.playHead().playing = true;
    link.lockStep (2, false);
    const auto launched = juce::StringArray::fromTokens (juce::String (link.ask ("launch")), " ", "");
    ASSERT_EQ (launched.size(), 3);
    EXPECT_EQ (launched[2], "0") << "launched on the Doruvu's internal clock";
    link.lockStep (30, false);

    const auto ons = link.noteOns();
    ASSERT_EQ (ons.size(), 2u);
    EXPECT_EQ (ons[0].note, 60);
    EXPECT_EQ (ons[1].note, 64);
    EXPECT_EQ (ons[1].sample - ons[0].sample, secondNoteSample);
}

// The Receiver's host stopped, or with no position at all: the ring still plays.
class ReceiverEndToEndStream : public ::testing::TestWithParam<bool>
{
};

TEST_P (ReceiverEndToEndStream, TheInternalClockStreamPlaysAndAKilledDoruvuEndsInAPanic)
{
    Link link;
    ASSERT_TRUE (link.ready) << link.receiver.error();
    link.receiver.playHead().reportsPosition = GetParam();
    // Neither host plays: the Doruvu runs its internal clock and streams the row.
    link.lockStep (2, false);
    ASSERT_EQ (link.ask ("launch").rfind ("launched ", 0), 0u);
    link.lockStep (30, false);

    const auto ons = link.noteOns();
    ASSERT_EQ (ons.size(), 2u);
    EXPECT_EQ (ons[0].note, 60);
    EXPECT_EQ (ons[1].note, 64);
    EXPECT_EQ (ons[1].sample - ons[0].sample, secondNoteSample) << "the Doruvu's block offsets kept";
    EXPECT_EQ (link.notesLeftOn(), 1) << "the second note is still held";

    link.doruvu.kill();
    const auto killedAt = link.notes.size();
    for (int i = 0; i < 30; ++i)
        link.receiverBlock();
    EXPECT_EQ (link.notesLeftOn(), 0);
    int allNotesOff = 0;
    for (size_t i = killedAt; i < link.notes.size(); ++i)
        allNotesOff += (link.notes[i].status & 0xf0) == 0xb0 && link.notes[i].note == 123 ? 1 : 0;
    EXPECT_EQ (allNotesOff, 16) << "one panic, on every channel";
}
INSTANTIATE_TEST_SUITE_P (HostStoppedOrWithoutPosition, ReceiverEndToEndStream, ::testing::Bool());
} // namespace
