// A grid cell launch reads the cell's file off the message thread: the click returns
// before the file is read, a stop right after the click still finds the cell launched,
// and a read that comes back after its cell changed or after the Doruvu went is dropped. The cell's file is a named pipe the test lets a real
// MIDI file through, so the read waits exactly as long as the test holds it.
#include "core/stack/MidiStackModel.h"
#include "master/playback/GridPlayback.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using quillo::test::failureDeadline;
using quillo::test::GridRig;
using quillo::test::pumpMessagesUntil;

constexpr int heldNotes = 8;

// A cell file that is a named pipe: a reader waits in its open until the test lets
// the file's bytes through, or until a bound only a failure reaches has passed (a
// message thread stuck in the read is let go so the test can report it).
class HeldCellFile
{
public:
    explicit HeldCellFile (const juce::String& name)
        : file (quillo::test::TestHome::folder().getChildFile (name))
    {
        std::vector<quillo::test::TestNote> notes;
        for (int i = 0; i < heldNotes; ++i)
            notes.push_back ({ 60 + i, i * 240, 200, 100 });
        bytes = quillo::test::MidiFileBuilder().ticksPerQuarter (480).notes (1, notes).toBytes();
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        made = mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
        writer = std::thread ([this] { writeWhenLetThrough(); });
    }

    ~HeldCellFile()
    {
        letThrough();
        // A writer still waiting for a reader is let go by one that reads nothing.
        const int idle = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
        writer.join();
        if (idle >= 0)
            ::close (idle);
        file.deleteFile();
    }

    void letThrough()
    {
        {
            const std::lock_guard<std::mutex> held (lock);
            released = true;
        }
        wake.notify_all();
    }

    bool made = false;
    // False when the bound passed before the test let the bytes through.
    std::atomic<bool> letThroughInTime { false };
    const juce::File file;

private:
    void writeWhenLetThrough()
    {
        {
            std::unique_lock<std::mutex> held (lock);
            letThroughInTime = wake.wait_for (held, std::chrono::seconds (30), [this] { return released; });
        }
        const int out = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY);
        if (out < 0)
            return;
        const auto* data = static_cast<const char*> (bytes.getData());
        for (size_t done = 0; done < bytes.getSize();)
        {
            const auto wrote = ::write (out, data + done, bytes.getSize() - done);
            if (wrote <= 0)
                break;
            done += (size_t) wrote;
        }
        ::close (out);
    }

    juce::MemoryBlock bytes;
    std::mutex lock;
    std::condition_variable wake;
    bool released = false;
    std::thread writer;
};

void putHeldCell (QuilloMasterProcessor& processor, int row, int column, const juce::File& file)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.snappedTicks = 1920.0;
    cell.snappedBars = 1;
    processor.getStackModel().setCell (row, column, cell);
}

TEST (GridLaunchRead, TheClickReturnsBeforeTheCellsFileIsRead)
{
    GridRig rig (false);
    HeldCellFile held ("held-click.mid");
    ASSERT_TRUE (held.made);
    putHeldCell (*rig.processor, 1, 0, held.file);

    rig.processor->playStackCell (1, 0);
    held.letThrough();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rig.published (1).hasNotes != 0; }, failureDeadline));
    EXPECT_TRUE (held.letThroughInTime) << "the click waited for the cell's file: it was read on the message thread";
    EXPECT_EQ (rig.published (1).noteCount, heldNotes);
    EXPECT_EQ (rig.published (1).cellKey, CellSnapshot::keyOf (1, 0));
    EXPECT_TRUE (rig.processor->getGridPlaybackInfo()[1].playing);
}

TEST (GridLaunchRead, AReadThatComesBackAfterItsCellChangedIsDropped)
{
    GridRig rig (false);
    rig.putCell (2, 0);
    HeldCellFile held ("held-changed.mid");
    ASSERT_TRUE (held.made);
    putHeldCell (*rig.processor, 0, 0, held.file);

    rig.processor->playStackCell (0, 0);
    rig.putCell (0, 0, 3); // another file in the cell while the first is read
    rig.processor->playStackCell (2, 0);
    held.letThrough();
    // The answers come back in the order of the clicks: once the second plays, the first came back.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rig.published (2).hasNotes != 0; }, failureDeadline));
    EXPECT_TRUE (held.letThroughInTime);
    EXPECT_EQ (rig.published (0).hasNotes, 0) << "the read of the cell's old file launched nothing";
    EXPECT_NE (rig.published (0).noteCount, heldNotes);
    EXPECT_FALSE (rig.processor->getGridPlaybackInfo()[0].playing);
}

TEST (GridLaunchRead, AStopRightAfterAClickActsAfterTheLaunch)
{
    GridRig rig (false);
    rig.putCell (0, 0);
    const quillo::test::EventLog events;
    rig.processor->playStackCell (0, 0);
    rig.processor->stopStack(); // before the read's answer reached the message loop
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (rig.processor->getGridPlayback().cellLaunchesReading(), 0);
    EXPECT_EQ (events.count ("midistack.stop"), 1) << "the stop found the cell launched";
    EXPECT_EQ (rig.published (0).hasNotes, 0);
    EXPECT_FALSE (rig.processor->getGridPlaybackInfo()[0].playing);
}

TEST (GridLaunchRead, AReadThatComesBackAfterTheDoruvuWentIsDropped)
{
    auto processor = std::make_unique<QuilloMasterProcessor>();
    processor->prepareToPlay (48000.0, 480);
    HeldCellFile held ("held-gone.mid");
    ASSERT_TRUE (held.made);
    putHeldCell (*processor, 0, 0, held.file);

    processor->playStackCell (0, 0);
    held.letThrough();
    // It waits for the read under way; the read's answer reaches the message loop only after.
    processor.reset();
    quillo::test::drainQueuedMessages();
    EXPECT_TRUE (held.letThroughInTime);
}
} // namespace
