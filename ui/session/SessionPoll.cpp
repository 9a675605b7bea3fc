/*
 * Turns counters and flags that change elsewhere into window events by comparing them with the
 * last values seen. The constructor and start() take the baselines, then the timer drives tick(),
 * which checks the library each time and the rest on every third call. Tool setting and library
 * counters count as seen once a listener takes the change in, while truncation and library work
 * are marked seen before their event is raised.
 */
#include "ui/session/SessionPoll.h"

#include "ui/session/ProcessorLibraryPort.h"

#include "app/log/QuilloLog.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/RowPublisher.h"
#include "master/playback/BlockClock.h"
#include "master/processor/MasterProcessor.h"
#include "registry/SessionRegistry.h"

namespace quillo::ui
{
namespace
{
// The report packs two 32-bit values, the sequence in the high half: 0x0000000500000003 gives 5,
// and the low half, 3, goes out with the event.
std::uint32_t truncationSequence (std::uint64_t report) { return (std::uint32_t) (report >> 32); }
} // namespace

SessionPoll::SessionPoll (QuilloMasterProcessor& p, WindowEvents& e, Window windowToAsk)
    : processor (p), events (e), window (std::move (windowToAsk))
{
    // Starting from the present counts keeps earlier changes from being raised on the first slow
    // tick.
    seenGrooveChanges = processor.grooveChangeCounter.load();
    seenDrumMapChanges = processor.drumMapChangeCounter.load();
    seenKeyShiftChanges = processor.keyShiftChangeCounter.load();
    // A cell cut before the window opened shows no notice.
    seenTruncationSequence = truncationSequence (processor.getRowPublisher().truncationReport());
}

// The timer base is destroyed after the members, so it is stopped here, before the state tick()
// uses goes away.
SessionPoll::~SessionPoll() { stopTimer(); }

void SessionPoll::start()
{
    // The window's first refreshes already read this library.
    libraryChangeSeen();
    // Both library baselines are set before the timer starts. If there is no connection yet, the
    // tick after it opens raises the change even with an unmoved counter.
    sawLibraryOpen = processor.getLibraryOperations().getConnection() != nullptr;
    startTimer (20);
}

void SessionPoll::stop() { stopTimer(); }

std::uint32_t SessionPoll::readLibraryChangeCounter() const
{
    return ProcessorLibraryPort::libraryChangeCounterOf (processor);
}

void SessionPoll::libraryChangeSeen() { seenLibraryCounter = readLibraryChangeCounter(); }

void SessionPoll::grooveChangeSeen() { seenGrooveChanges = processor.grooveChangeCounter.load(); }

void SessionPoll::tick()
{
    // Counted before the test, so calls 1 and 2 are fast and 3, 6, 9 are slow: about every 60 ms.
    const bool slow = ++ticks % 3 == 0;
    const PollTick now { window.clock() };
    auto& libraryOpen = processor.getLibraryOperations().libraryOpen();
    juce::StringArray lines;
    diagnostics.tick (now.nowMs,
                      { libraryOpen.isLibraryScanning(), libraryOpen.backfillProgress->running.load(),
                        window.dragActive != nullptr && window.dragActive() },
                      lines);
    for (const auto& line : lines)
        QuilloLog::write (line);

    // Raises a copy because a handler may write to its event, as the taken flag below shows;
    // slowTick then still gets the original time.
    events.tick.raise (PollTick (now));
    // Two loads of a word: cheap enough for every tick, so a write shows within 20 ms.
    raiseLibraryChange();
    if (! slow)
        return;

    raiseToolSettingChanges();
    raiseCellTruncation();
    raiseLibraryWork();
    events.slowTick.raise (PollTick (now));

    if (const auto line = diagnostics.noteHostTempo (processor.getBlockClock().lastHostBpm.load()); line.isNotEmpty())
        QuilloLog::write (line);
}

void SessionPoll::raiseLibraryChange()
{
    const auto counter = readLibraryChangeCounter();
    auto& library = processor.getLibraryOperations();
    const bool open = library.getConnection() != nullptr;
    if (counter == seenLibraryCounter && open == sawLibraryOpen)
        return;
    // The connection state is marked seen at once, the counter is not: with 7 seen and 8 read,
    // each tick raises again until libraryChangeSeen() runs.
    sawLibraryOpen = open;
    // The window's listeners see the content sequence of the write that moved the counter.
    library.rereadContentSeq();
    // A listener that takes the change in calls libraryChangeSeen; the poll's own view
    // moves on only through it, as for a change announced by a callback.
    events.libraryChanged.raise (LibraryChange { counter, open });
}

void SessionPoll::raiseToolSettingChanges()
{
    const auto raise = [] (WindowEvent<ToolSettingChange>& event, const std::atomic<std::uint32_t>& counter, std::uint32_t& seen)
    {
        // Loaded once for both the comparison and the update. If 5 is raised and the counter
        // reaches 6 during the handler, 5 is stored and the next slow tick raises 6.
        const auto changes = counter.load();
        if (changes == seen)
            return;
        ToolSettingChange change { changes };
        event.raise (change);
        // With no taker, such as when no panel is there to listen, seen stays behind and the
        // change is offered again on the next slow tick.
        if (change.taken)
            seen = changes;
    };
    raise (events.grooveChanged, processor.grooveChangeCounter, seenGrooveChanges);
    raise (events.drumMapChanged, processor.drumMapChangeCounter, seenDrumMapChanges);
    raise (events.keyShiftChanged, processor.keyShiftChangeCounter, seenKeyShiftChanges);
}

void SessionPoll::raiseCellTruncation()
{
    // One read supplies both halves, so the sequence and the low value belong to the same report.
    // Several reports between two slow ticks show as one event, the latest.
    const auto report = processor.getRowPublisher().truncationReport();
    const auto sequence = truncationSequence (report);
    if (sequence == seenTruncationSequence)
        return;
    seenTruncationSequence = sequence;
    events.cellTruncated.raise (CellTruncation { sequence, (int) (report & 0xffffffffu) });
}

void SessionPoll::raiseLibraryWork()
{
    auto& libraryOpen = processor.getLibraryOperations().libraryOpen();
    const bool scanning = libraryOpen.isLibraryScanning();
    // A scan alone makes the work busy; a backfill without a scan gives scanning false and busy
    // true.
    const LibraryWork work { scanning, scanning || libraryOpen.backfillProgress->running.load() };
    if (work.scanning == seenWork.scanning && work.busy == seenWork.busy)
        return;
    seenWork = work;
    events.libraryWorkChanged.raise (LibraryWork (work));
}
} // namespace quillo::ui
