// The window's poll over a real processor: each change it reads is raised once, on the
// tick that should see it, however many writes happened in between.
#include "ui/session/SessionPoll.h"

#include "core/stack/MidiStackModel.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/libraryops/LibraryWorkers.h"
#include "master/playback/RowPublisher.h"
#include "master/processor/MasterProcessor.h"
#include "registry/SessionRegistry.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace quillo::ui;

// Drives the window's poll by hand over a real processor and checks which events reach
// subscribers, on which tick and how often. Each test subscribes to the shared events, changes
// state in the processor, its library or the session registry, and then runs a counted number of
// ticks. Nothing runs between those calls, so an exact count can be expected. The poll refers to
// the processor, the events and the clock, so it is the last member and is destroyed before them.
class SessionPollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 512);
        // The backfill that the processor's library open started ends first: its flag is the poll's to read.
        ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (30000));
    }

    void ticks (int count)
    {
        // Each call runs the listeners before it returns, so a test can check its records straight
        // afterwards.
        for (int i = 0; i < count; ++i)
            poll->tick();
    }

    // A grid cell of more notes than a cell holds, published: the processor announces the cut.
    void publishOverLongCell()
    {
        std::vector<quillo::test::TestNote> notes;
        // Pitches cycle through 36 to 83 and notes start 24 ticks apart but last 20, so no two
        // overlap and all 5000 count as separate notes.
        for (int i = 0; i < 5000; ++i)
            notes.push_back ({ 36 + i % 48, i * 24, 20, 100 });
        const auto file = quillo::test::MidiFileBuilder().ticksPerQuarter (480).notes (1, notes).writeTo (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("session-poll-long-cell.mid"));
        MidiStack::Cell cell;
        cell.state = MidiStack::Cell::Filled;
        cell.filePath = file.getFullPathName();
        // Four quarters at the file's 480 ticks each, which makes 1920.
        cell.snappedTicks = 4 * 480.0;
        processor.getStackModel().setCell (1, 2, cell);
        // The filled variation is made the active one before the row is published, so that
        // publishing row 1 meets the long cell.
        processor.getStackModel().setActiveVariation (1, 2);
        processor.publishForRow (1);
    }

    QuilloMasterProcessor processor;
    WindowEvents events;
    double now = 1000.0;
    // Each reading moves the clock on by 20 ms before returning it, so the first tick sees 1020,
    // not 1000.
    std::unique_ptr<SessionPoll> poll = std::make_unique<SessionPoll> (processor, events, SessionPoll::Window { [this] { return now += 20.0; }, {} });
};

// Two slow rounds fit in six ticks. The slow event carries the same time as the tick before it,
// 1060 and then 1120. A second clock reading within one tick would shift these numbers by 20.
TEST_F (SessionPollTest, TheSlowTickIsEveryThirdAfterTheTickOfItsOwn)
{
    std::vector<std::pair<char, double>> seen;
    auto tick = events.tick.subscribe ([&] (const PollTick& t) { seen.push_back ({ 't', t.nowMs }); });
    auto slow = events.slowTick.subscribe ([&] (const PollTick& t) { seen.push_back ({ 's', t.nowMs }); });
    ticks (6);
    const std::vector<std::pair<char, double>> expected { { 't', 1020.0 }, { 't', 1040.0 }, { 't', 1060.0 }, { 's', 1060.0 },
                                                          { 't', 1080.0 }, { 't', 1100.0 }, { 't', 1120.0 }, { 's', 1120.0 } };
    EXPECT_EQ (seen, expected);
}

// One loop covers three settings through pointers to members. Each case uses 3 + 2 + 1 + 6 = 12
// ticks, a multiple of three, so the next case starts at the beginning of a slow round again.
TEST_F (SessionPollTest, EachToolSettingChangeIsRaisedOnceOnTheNextSlowTick)
{
    struct Case
    {
        const char* what;
        WindowEvent<ToolSettingChange> WindowEvents::*event;
        std::atomic<std::uint32_t> QuilloMasterProcessor::*counter;
    };
    const Case cases[] { { "groove", &WindowEvents::grooveChanged, &QuilloMasterProcessor::grooveChangeCounter },
                         { "drum map", &WindowEvents::drumMapChanged, &QuilloMasterProcessor::drumMapChangeCounter },
                         { "key shift", &WindowEvents::keyShiftChanged, &QuilloMasterProcessor::keyShiftChangeCounter } };
    ticks (3); // the next tick starts a slow round
    for (const auto& c : cases)
    {
        std::vector<std::uint32_t> raised;
        auto listening = (events.*c.event).subscribe ([&] (ToolSettingChange& change)
        {
            raised.push_back (change.counter);
            // Marks the change as dealt with; left false, it would be raised again on the next
            // slow tick and the count of one below would fail.
            change.taken = true;
        });
        auto& counter = processor.*c.counter;
        ticks (3);
        EXPECT_TRUE (raised.empty()) << c.what << ": a change made before the poll";

        ++counter;
        ++counter; // two loopback commands between two slow ticks
        ticks (2);
        EXPECT_TRUE (raised.empty()) << c.what << ": only the slow tick reads it";
        ticks (1);
        // Two increments give one event, and it carries the counter's latest value: starting from
        // 0, the list is a single 2.
        EXPECT_EQ (raised, std::vector<std::uint32_t> { counter.load() }) << c.what;
        ticks (6);
        EXPECT_EQ (raised.size(), 1u) << c.what;
    }
}

TEST_F (SessionPollTest, AToolSettingChangeNotTakenIsRaisedAgainUntilAListenerTakesIt)
{
    int raised = 0;
    bool panelFree = false; // no mouse button holds the panel
    auto listening = events.keyShiftChanged.subscribe ([&] (ToolSettingChange& change)
    {
        ++raised;
        change.taken = panelFree;
    });
    ++processor.keyShiftChangeCounter;
    ticks (6);
    // Six ticks hold two slow ticks, and the refused change is raised on both. The third raise,
    // after the panel is free, is taken and ends the repeats.
    EXPECT_EQ (raised, 2);
    panelFree = true;
    ticks (3);
    EXPECT_EQ (raised, 3);
    ticks (6);
    EXPECT_EQ (raised, 3);
}

TEST_F (SessionPollTest, AGroovePanelBuiltLaterSeesNoEarlierChange)
{
    int raised = 0;
    auto listening = events.grooveChanged.subscribe ([&] (ToolSettingChange& change)
    {
        ++raised;
        change.taken = true;
    });
    ++processor.grooveChangeCounter;
    // Marks the counter's present value as seen, so the increment just before it stays silent
    // although a listener is already subscribed.
    poll->grooveChangeSeen();
    ticks (6);
    EXPECT_EQ (raised, 0);
}

// Needs a mapped registry and is skipped without one. Unlike the tool settings, a library change
// doesn't wait for the slow tick: three ticks complete a round, and the very next one raises it.
TEST_F (SessionPollTest, AnotherHandleBumpingTheRegistryCounterIsRaisedOncePerChangeOnTheNextTick)
{
    auto* own = processor.getSessionRegistry();
    if (own == nullptr || ! own->isMapped())
        GTEST_SKIP() << "no session registry here";
    poll->start(); // takes the counter in; the test drives the ticks
    poll->stop();
    SessionRegistry other; // a second handle on the same registry file, as another Doruvu holds it
    ASSERT_TRUE (other.isMapped());
    std::vector<std::uint32_t> raised;
    auto listening = events.libraryChanged.subscribe ([&] (const LibraryChange& change)
    {
        raised.push_back (change.counter);
        poll->libraryChangeSeen(); // as the window's reload does
    });
    ticks (3);
    EXPECT_TRUE (raised.empty());

    other.notifyLibraryChanged();
    other.notifyLibraryChanged();
    ticks (1);
    EXPECT_EQ (raised, std::vector<std::uint32_t> { (std::uint32_t) other.libraryChangeCounter() });
    ticks (5);
    EXPECT_EQ (raised.size(), 1u);
    // The poll's remembered value must match the shared counter after both notifications, not just
    // the first.
    EXPECT_EQ (poll->lastSeenLibraryCounter(), (std::uint32_t) other.libraryChangeCounter());
}

TEST_F (SessionPollTest, TheConnectionClosingAndOpeningIsRaisedOnceEachWithTheLibrarysSequence)
{
    poll->start(); // takes the connection's state in; the test drives the ticks
    poll->stop();
    auto& library = processor.getLibraryOperations();
    struct Seen
    {
        bool open;
        std::int64_t cachedSeq;
    };
    std::vector<Seen> raised;
    auto listening = events.libraryChanged.subscribe ([&] (const LibraryChange& change)
    {
        // The cached sequence is read inside the listener, which shows what a subscriber finds at
        // the moment of the event, not after the tick.
        raised.push_back ({ change.libraryOpen, library.getCachedContentSeq() });
        poll->libraryChangeSeen();
    });
    // The processor may have no connection open at this point. Closing then changes nothing, and
    // no event is expected.
    const bool openedByTheProcessor = library.getConnection() != nullptr;
    library.closeConnection();
    ticks (3);
    ASSERT_EQ (raised.size(), openedByTheProcessor ? 1u : 0u);
    if (openedByTheProcessor)
    {
        EXPECT_FALSE (raised.back().open);
    }
    raised.clear();

    ASSERT_TRUE (library.openConnection (processor.getDatabaseFile()));
    {
        // Another program's write: the connection's sequence moves past the cached copy.
        QuilloDatabase writer;
        ASSERT_TRUE (writer.open (processor.getDatabaseFile()));
        ASSERT_TRUE (LibraryCounts::bumpLibraryContentSeq (writer));
    }
    const auto sequence = LibraryCounts::getLibraryContentSeq (*library.getConnection());
    ticks (3);
    // Opening and the other writer's change fall before the same ticks and arrive as one event.
    ASSERT_EQ (raised.size(), 1u);
    EXPECT_TRUE (raised[0].open);
    // The cached copy must already equal the database's sequence when listeners run, so they don't
    // work from an older number.
    EXPECT_EQ (raised[0].cachedSeq, sequence);

    library.closeConnection();
    ticks (3);
    // The list wasn't cleared after the reopening, so this counts that event plus the closing.
    ASSERT_EQ (raised.size(), 2u);
    EXPECT_FALSE (raised[1].open);
}

TEST_F (SessionPollTest, ACellCutIsRaisedOnceWithItsNoteCountAndOneBeforeThePollNever)
{
    publishOverLongCell(); // before the window: no notice
    // Built after the first cut, the new poll must take that report as already known. The clock
    // carries on from where it was.
    poll = std::make_unique<SessionPoll> (processor, events, SessionPoll::Window { [this] { return now += 20.0; }, {} });
    std::vector<CellTruncation> raised;
    auto listening = events.cellTruncated.subscribe ([&] (const CellTruncation& cut) { raised.push_back (cut); });
    ticks (3);
    EXPECT_TRUE (raised.empty());

    // The same cell, file and note count as before, yet publishing again counts as a new cut.
    publishOverLongCell();
    ticks (3);
    ASSERT_EQ (raised.size(), 1u);
    EXPECT_EQ (raised[0].totalNotes, 5000);
    // The report packs two values into one number, with the sequence in the upper 32 bits; the
    // shift drops the lower half.
    EXPECT_EQ (raised[0].sequence, (std::uint32_t) (processor.getRowPublisher().truncationReport() >> 32));
    ticks (6);
    EXPECT_EQ (raised.size(), 1u);
}

TEST_F (SessionPollTest, TheBackfillStartingAndEndingIsRaisedOnceEach)
{
    std::vector<std::pair<bool, bool>> raised;
    auto listening = events.libraryWorkChanged.subscribe ([&] (const LibraryWork& work) { raised.push_back ({ work.scanning, work.busy }); });
    // The test sets the flag itself without starting a worker, which is why the setup first waits
    // for the real ones to finish.
    auto& running = processor.getLibraryOperations().libraryOpen().backfillProgress->running;
    ticks (3);
    EXPECT_TRUE (raised.empty());
    running = true;
    // The poll has to run while the flag is up; raised and lowered between two polls, it would
    // look unchanged.
    ticks (6);
    running = false;
    ticks (6);
    const std::vector<std::pair<bool, bool>> expected { { false, true }, { false, false } };
    EXPECT_EQ (raised, expected);
}

TEST_F (SessionPollTest, AListenerEndingItsOwnSubscriptionWhileRaisedIsNotCalledAgain)
{
    int calls = 0, others = 0;
    // Declared before the listener, which captures it by reference and resets it during the call.
    WindowEventSubscription once;
    once = events.tick.subscribe ([&] (const PollTick&)
    {
        ++calls;
        once.reset();
    });
    auto other = events.tick.subscribe ([&] (const PollTick&) { ++others; });
    ticks (3);
    EXPECT_EQ (calls, 1);
    // The second listener hears all three ticks, including the one on which the first left.
    EXPECT_EQ (others, 3);
}
} // namespace
