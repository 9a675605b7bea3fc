/*
 * Checks how single transpose steps are gathered before they are written, and the texts that ask
 * about a bulk change. Two write callbacks log into one list, so a test can compare what was
 * written and in which order. A step returns the new value at once and starts the timer; the write
 * follows on the timer's tick, on a step for another file or on commitNow.
 */
#include "ui/fileops/StoredTranspose.h"

#include <gtest/gtest.h>

using quillo::ui::TransposeAction;
using quillo::ui::TransposeCoalescer;

namespace
{
struct Writes
{
    juce::StringArray log;
    // Shared with the coalescer, so a test can raise the flag after make() and the coalescer sees
    // it.
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>> (false);

    // The callbacks hold a pointer to this object, so it has to outlive the coalescer; the tests
    // declare it first. A step with true ends in an o entry, one with false in an s entry: "o4=-1"
    // is the value -1 for file 4.
    std::unique_ptr<TransposeCoalescer> make()
    {
        return std::make_unique<TransposeCoalescer> ([this] (std::int64_t id, int v) { log.add ("o" + juce::String (id) + "=" + juce::String (v)); },
                                                     [this] (std::int64_t id, int v) { log.add ("s" + juce::String (id) + "=" + juce::String (v)); },
                                                     closing);
    }
};
} // namespace

// The timer is driven by hand: the test plays the 150 ms tick.
TEST (TransposeCoalescer, QuickStepsShowEachValueAndWriteTheLastOnce)
{
    Writes writes;
    auto coalescer = writes.make();
    int shown = 0;
    for (int expected : { 1, 2, 3 })
    {
        // The step is added to the value the caller passes as shown, so the result is fed back: 0,
        // 1 and 2 give 1, 2 and 3.
        const auto value = coalescer->step (7, false, 1, shown);
        ASSERT_TRUE (value.has_value());
        EXPECT_EQ (*value, expected);
        shown = *value;
        EXPECT_TRUE (coalescer->isTimerRunning());
        EXPECT_EQ (coalescer->getTimerInterval(), TransposeCoalescer::delayMs);
    }
    EXPECT_TRUE (writes.log.isEmpty());
    coalescer->timerCallback();
    EXPECT_EQ (writes.log, juce::StringArray ({ "s7=3" }));
    EXPECT_FALSE (coalescer->isTimerRunning());
    EXPECT_EQ (coalescer->pendingFileId, 0);
}

TEST (TransposeCoalescer, AStepOnAnotherFileWritesThePendingOneAtOnce)
{
    Writes writes;
    auto coalescer = writes.make();
    ASSERT_TRUE (coalescer->step (1, true, 1, 0));
    // The values of just one file can wait, so file 1 is written here, before any tick, and file 2
    // takes its place.
    ASSERT_TRUE (coalescer->step (2, false, -1, 0));
    EXPECT_EQ (writes.log, juce::StringArray ({ "o1=1" }));
    coalescer->timerCallback();
    EXPECT_EQ (writes.log, juce::StringArray ({ "o1=1", "s2=-1" }));
}

TEST (TransposeCoalescer, BothKindsOfOneFileWaitTogether)
{
    Writes writes;
    auto coalescer = writes.make();
    ASSERT_TRUE (coalescer->step (4, true, -1, 0));
    // 5 + 1 = 6 waits beside the -1 of the other kind; the file is the same, so nothing is written
    // early.
    ASSERT_TRUE (coalescer->step (4, false, 1, 5));
    EXPECT_TRUE (writes.log.isEmpty());
    coalescer->timerCallback();
    EXPECT_EQ (writes.log, juce::StringArray ({ "o4=-1", "s4=6" }));
}

TEST (TransposeCoalescer, ADiscardOrTheClosingDropsThePendingValues)
{
    Writes writes;
    auto coalescer = writes.make();
    ASSERT_TRUE (coalescer->step (3, false, 1, 0));
    coalescer->discardIfPending ({ 9 });
    EXPECT_EQ (coalescer->pendingFileId, 3);
    coalescer->discardIfPending ({ 9, 3 });
    EXPECT_FALSE (coalescer->isTimerRunning());
    coalescer->timerCallback();
    EXPECT_TRUE (writes.log.isEmpty());

    ASSERT_TRUE (coalescer->step (3, true, 1, 0));
    // With the flag raised the tick writes nothing but still clears the pending file, whereas
    // commitNow writes in spite of the flag.
    writes.closing->store (true);
    coalescer->timerCallback();
    EXPECT_TRUE (writes.log.isEmpty());
    EXPECT_EQ (coalescer->pendingFileId, 0);
}

// The window's close writes what waits at once, though the closing flag is already set.
TEST (TransposeCoalescer, ACommitNowWritesThePendingValuesEvenWhileClosing)
{
    Writes writes;
    auto coalescer = writes.make();
    ASSERT_TRUE (coalescer->step (5, true, 1, 0));
    ASSERT_TRUE (coalescer->step (5, false, -1, 0));
    writes.closing->store (true);
    coalescer->commitNow();
    EXPECT_EQ (writes.log, juce::StringArray ({ "o5=1", "s5=-1" }));
    EXPECT_FALSE (coalescer->isTimerRunning());
    EXPECT_EQ (coalescer->pendingFileId, 0);
    coalescer->commitNow();
    EXPECT_EQ (writes.log.size(), 2) << "nothing waits any more";
}

TEST (TransposeCoalescer, AStepAtTheLimitChangesNothing)
{
    Writes writes;
    auto coalescer = writes.make();
    // An empty optional means no change: 4 is the top for the first kind and -11 the bottom for
    // the second, and a refused step starts no timer.
    EXPECT_FALSE (coalescer->step (5, true, 1, 4));
    EXPECT_FALSE (coalescer->step (5, false, -1, -11));
    EXPECT_FALSE (coalescer->isTimerRunning());
    EXPECT_EQ (coalescer->pendingFileId, 0);
    // A shown value outside the range counts as the limit.
    EXPECT_FALSE (coalescer->step (5, true, 1, 9));
    coalescer->timerCallback();
    EXPECT_TRUE (writes.log.isEmpty());
}

TEST (StoredTranspose, IdsBelowOneAreDroppedInOrder)
{
    // The ids that are kept stay in the order given; they are not sorted.
    EXPECT_EQ (quillo::ui::validFileIds ({ 3, 0, -5, 1, 2 }), (std::vector<std::int64_t> { 3, 1, 2 }));
}

TEST (StoredTranspose, QuestionTexts)
{
    const auto folder = quillo::ui::describeBulkTranspose (250, TransposeAction::OctaveUp, "Beats", 12);
    EXPECT_EQ (folder.title, "Octave Up for 250 files?");
    EXPECT_EQ (folder.okText, "Octave Up");
    EXPECT_EQ (folder.message, "The folder \"Beats\" and its subfolders contain 250 files. Playback and drag use the new value.\n\n"
                               "Files already at the limit stay as they are: 12\n\nThe MIDI files themselves stay unchanged.");

    // An empty folder name selects the wording for plain files, and a count of 0 at the limit
    // drops that paragraph.
    const auto files = quillo::ui::describeBulkTranspose (100, TransposeAction::ResetSemitone, {}, 0);
    EXPECT_EQ (files.title, "Reset the semitone of 100 files to 0?");
    EXPECT_EQ (files.okText, "Reset Semitone to 0");
    EXPECT_EQ (files.message, "Quillo changes the stored pitch of 100 files. Playback and drag use the new value.\n\n"
                              "The MIDI files themselves stay unchanged.");
    EXPECT_EQ (quillo::ui::describeBulkTranspose (300, TransposeAction::ResetOctave, {}, 0).title, "Reset the octave of 300 files to 0?");
}
