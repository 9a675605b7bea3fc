/*
 * Checks how RootPresence finds out whether watched folders can be reached and passes that on to
 * the tree rows, the library and the log. It has two routes: a presence check over a list of
 * roots, and a probe of one network folder that may wake the share and try once more. Both do
 * their file access on a worker lane and apply the answer on the message thread, so the tests pump
 * messages before they look at a result. A generation number for checks and a token per path for
 * probes keep late answers out. PresenceRig holds back the clock and the delayed calls, so a
 * time-out happens just when a test runs it.
 */
#include "ui/sidebar/RootPresence.h"

#include "app/log/QuilloLog.h"
#include "app/platform/AutomountLauncher.h"
#include "ui/session/CardCommands.h"
#include "ui/session/WindowCommands.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <unistd.h>

using quillo::ui::FolderTreeNode;
using quillo::ui::RootPresence;

namespace
{
int occurrences (const juce::String& text)
{
    const auto log = QuilloLog::getLogFile().loadFileAsString();
    int n = 0;
    // The search resumes one character after the last hit, so the loop ends when indexOf returns
    // -1.
    for (int at = log.indexOf (text); at >= 0; at = log.indexOf (at + 1, text))
        ++n;
    return n;
}

// Two watched roots on real folders below an invisible root; delayed calls are kept
// for the test to run, library writes and launches recorded.
struct PresenceRig
{
    explicit PresenceRig (const juce::String& name) : base (quillo::test::freshFolder (name))
    {
        for (const char* folder : { "one/sub", "two" })
            EXPECT_TRUE (base.getChildFile (folder).createDirectory());
        // The temporary folders are reported as local to the tree; whether RootPresence takes a
        // root for a network one is set separately, through the external flag.
        context.folders.isNetworkPath = [] (const juce::String&) { return false; };
        for (int i = 0; i < 2; ++i)
        {
            auto row = std::make_unique<FolderTreeNode> (context);
            row->path = base.getChildFile (i == 0 ? "one" : "two");
            // Ids start at 1 because 0 is not a checkable root: row 0 is "one" with id 1, row 1 is
            // "two" with id 2.
            row->folderId = i + 1;
            // The tree item takes ownership of the released row and deletes it with its parent.
            root.addSubItem (row.release());
        }
        RootPresence::Hooks hooks;
        hooks.rootNode = [this] { return &root; };
        hooks.setWatchedFolderOnline = [this] (juce::int64 id, bool online) { writes.push_back ({ id, online }); };
        hooks.repaintTree = [this] { ++treeRepaints; };
        hooks.hasFilesUnderPath = [this] (const juce::String&) { return libraryHasFiles; };
        hooks.isExternalOrNetwork = [this] (const juce::String&) { return external; };
        // Nothing here runs by itself. Time-outs and retries wait in the list until runDelayed is
        // called with their delay.
        hooks.timing.callAfterDelay = [this] (int ms, std::function<void()> f) { delayed.push_back ({ ms, std::move (f) }); };
        hooks.timing.nowMs = [this] { return now; };
        cacheClear = commands.handle<quillo::ui::command::ClearNotePatternCache> ([this] (const auto&) { ++cacheClears; });
        presence = std::make_unique<RootPresence> (commands, workers, std::move (hooks), gone);
        // The launcher is set for the whole process and captures this rig, so the destructor has
        // to take it out again.
        quillo::platform::AutomountLauncher::setLauncherForTesting ([this] (const juce::StringArray& argv)
        {
            const std::lock_guard<std::mutex> guard (launchLock);
            launches.add (argv.joinIntoString ("|"));
            return true;
        });
    }

    // The launcher goes first, so that no launch can reach a rig that is being destroyed; then the
    // presence, whose hooks point at the rig's members.
    ~PresenceRig()
    {
        quillo::platform::AutomountLauncher::setLauncherForTesting ({});
        presence.reset();
    }

    FolderTreeNode& row (int i) { return *root.childNode (i); }
    juce::String path (int i) { return row (i).path.getFullPathName(); }
    std::vector<std::pair<juce::int64, juce::String>> roots() { return { { 1, path (0) }, { 2, path (1) } }; }
    // The flag falls when the answer is applied on the message thread, or when the check times
    // out, so waiting without pumping would never end. False means ten seconds went by.
    bool checkDone() { return quillo::test::pumpMessagesUntil ([this] { return ! presence->rootPresenceInFlight; }, std::chrono::seconds (10)); }
    bool probeDone (const juce::String& p)
    {
        // A probe owns the token of its path until it is answered or timed out. The condition also
        // holds before any probe has begun, so start one first.
        return quillo::test::pumpMessagesUntil ([this, p] { return presence->networkProbeTokens.count (p) == 0; }, std::chrono::seconds (10));
    }
    // Runs the delayed calls of one delay, in order, and forgets them.
    void runDelayed (int ms)
    {
        // The list is moved out before the calls run, because a call may schedule another one and
        // would otherwise grow the vector being walked. A call added this way waits for the next
        // runDelayed, even with the same delay.
        auto calls = std::move (delayed);
        delayed.clear();
        for (auto& [delay, f] : calls)
            if (delay == ms)
                f();
            else
                delayed.push_back ({ delay, std::move (f) });
    }

    juce::File base;
    bool suppress = false;
    // The context is built from suppress and the root from the context, so these three members
    // must stay in this order.
    quillo::ui::FolderTreeContext context { suppress };
    FolderTreeNode root { context };
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);
    std::vector<std::pair<juce::int64, bool>> writes;
    std::vector<std::pair<int, std::function<void()>>> delayed;
    int cacheClears = 0, treeRepaints = 0;
    bool libraryHasFiles = true, external = false;
    std::int64_t now = 100000;
    std::mutex launchLock;
    juce::StringArray launches;
    quillo::ui::WindowCommands commands;
    quillo::ui::WindowWorkers workers;
    quillo::ui::WindowEventSubscription cacheClear;
    // Declared last and therefore destroyed before the commands and workers it was given.
    std::unique_ptr<RootPresence> presence;
};
} // namespace

// A row's state is written, logged and repainted when it changes, not at each check.
TEST (RootPresence, AMissingRootGoesOfflineOnceAndComesBack)
{
    PresenceRig rig ("presence-missing");
    // Loads the child "sub", so that its removal can be seen when the root goes offline.
    rig.row (0).loadSubItems();
    ASSERT_EQ (rig.row (0).getNumSubItems(), 1);
    const auto one = rig.path (0);
    ASSERT_TRUE (rig.row (0).path.deleteRecursively());

    rig.presence->startWatchedRootPresenceCheck (rig.roots());
    rig.presence->startWatchedRootPresenceCheck (rig.roots()); // in flight: ignored
    // The generation counts the checks that really started; the refused second call leaves it at
    // 1.
    EXPECT_EQ (rig.presence->rootPresenceGeneration, 1);
    ASSERT_TRUE (rig.checkDone());
    EXPECT_FALSE (rig.row (0).isOnline);
    EXPECT_TRUE (rig.row (1).isOnline);
    EXPECT_EQ (rig.row (0).getNumSubItems(), 0);
    // Root 2 was online before and still is, so it gets no write.
    EXPECT_EQ (rig.writes, (std::vector<std::pair<juce::int64, bool>> { { 1, false } }));
    EXPECT_EQ (occurrences ("Watched root missing: " + one), 1);
    EXPECT_EQ (rig.treeRepaints, 1);

    // The same state again: no write, no line, no repaint.
    rig.presence->startWatchedRootPresenceCheck (rig.roots());
    ASSERT_TRUE (rig.checkDone());
    EXPECT_EQ (rig.writes.size(), 1u);
    EXPECT_EQ (occurrences ("Watched root missing: " + one), 1);
    EXPECT_EQ (rig.treeRepaints, 1);

    // Creating "sub" brings the deleted root back as well, since missing parents are made.
    ASSERT_TRUE (rig.row (0).path.getChildFile ("sub").createDirectory());
    rig.presence->startWatchedRootPresenceCheck (rig.roots());
    ASSERT_TRUE (rig.checkDone());
    EXPECT_TRUE (rig.row (0).isOnline);
    EXPECT_EQ (occurrences ("Watched root back: " + one), 1);
    EXPECT_EQ (rig.writes.back(), (std::pair<juce::int64, bool> { 1, true }));
}

TEST (RootPresence, RootsThatAreNotCheckedAndLateResults)
{
    PresenceRig rig ("presence-skip");
    // Id 0, an empty path and a root with a probe in flight are never tested.
    rig.presence->networkProbeTokens[rig.path (1)] = 5;
    rig.presence->startWatchedRootPresenceCheck ({ { 0, rig.path (0) }, { 3, {} }, { 2, rig.path (1) } });
    // With all three roots left out there is nothing to test, so no check is started at all.
    EXPECT_FALSE (rig.presence->rootPresenceInFlight);
    rig.presence->networkProbeTokens.clear();

    // A result after its time-out is ignored, even when it would change a row.
    ASSERT_TRUE (rig.row (1).path.deleteRecursively());
    rig.presence->startWatchedRootPresenceCheck (rig.roots());
    const auto generation = rig.presence->rootPresenceGeneration;
    // No messages have been pumped since the start, so the worker's answer cannot have been
    // applied yet. The time-out clears the flag, which lets a later check begin.
    rig.runDelayed (RootPresence::timeoutMs);
    EXPECT_FALSE (rig.presence->rootPresenceInFlight);
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains ("Root presence check timed out, retrying on the next folder refresh"));
    // The answer carries the very generation that timed out and says root 2 is gone, which is true
    // on disk. It must still be refused; draining the queue also gives the worker's own answer its
    // chance to do harm.
    rig.presence->applyPresenceResults (generation, { { 2, rig.path (1), false } });
    quillo::test::drainQueuedMessages();
    EXPECT_TRUE (rig.row (1).isOnline);
    EXPECT_TRUE (rig.writes.empty());

    // The timer's start: at most every 10 s, with the rows below the root.
    rig.presence->lastRootPresenceCheckMs = rig.now - 9999;
    // With the clock at 100000 the last check was at 90001, 9999 ms ago, which is one too few. One
    // more millisecond makes it 10000 and the check starts.
    rig.presence->periodicStart();
    EXPECT_FALSE (rig.presence->rootPresenceInFlight);
    rig.now += 1;
    rig.presence->periodicStart();
    EXPECT_TRUE (rig.presence->rootPresenceInFlight);
    ASSERT_TRUE (rig.checkDone());
    // The folder deleted earlier is noticed now, by a check that is still current.
    EXPECT_FALSE (rig.row (1).isOnline);
}

TEST (RootPresence, AnEmptyMountPointOfANetworkRootCountsAsMissing)
{
    PresenceRig rig ("presence-mount");
    ASSERT_TRUE (rig.row (1).isOnline);
    struct Case { bool external, libraryHasFiles, online; };
    // The folder "two" exists and is empty in all three cases. Empty is normal for a local root,
    // and for an external one the library knows no files under; only an external root with known
    // files is taken for an unmounted share. The offline case comes last because the row keeps its
    // state from one case to the next.
    for (const auto& c : { Case { false, true, true }, Case { true, false, true }, Case { true, true, false } })
    {
        rig.external = c.external;
        rig.libraryHasFiles = c.libraryHasFiles;
        rig.presence->startWatchedRootPresenceCheck ({ { 2, rig.path (1) } });
        ASSERT_TRUE (rig.checkDone());
        EXPECT_EQ (rig.row (1).isOnline, c.online) << c.external << c.libraryHasFiles;
    }
}

TEST (RootPresence, AnUnreachableNetworkRootIsWokenAndTriedOnceMore)
{
    PresenceRig rig ("presence-probe");
    const auto two = rig.path (1);
    ASSERT_TRUE (rig.row (1).path.deleteRecursively());
    rig.presence->startNetworkFolderProbe (two, 2, false);
    rig.presence->startNetworkFolderProbe (two, 2, false); // one probe per path
    // The sequence numbers the probes, so two calls for the same path that leave it at 1 show that
    // the second was refused.
    EXPECT_EQ (rig.presence->networkProbeSequence, 1);
    ASSERT_TRUE (rig.probeDone (two));
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains ("Network folder access check: '" + two + "' exists=0"));
    // The rig joins the arguments with "|": the program, its option and the path are three
    // separate arguments. Listing the folder is what prompts an automounter to mount the share.
    EXPECT_EQ (rig.launches, juce::StringArray { "/bin/ls|-la|" + two });
    EXPECT_FALSE (rig.row (1).isOnline);
    EXPECT_EQ (occurrences ("Network folder marked offline: " + two), 1);

    // The probe's own time-out came after its answer: nothing more happens.
    rig.runDelayed (RootPresence::timeoutMs);
    EXPECT_EQ (occurrences ("Network folder probe timed out"), 0);

    // The share came up meanwhile: the one retry finds it and rereads its files.
    ASSERT_TRUE (rig.row (1).path.createDirectory());
    // Runs the retry that the offline answer scheduled; it starts a second probe for the same
    // path.
    rig.runDelayed (RootPresence::reconnectDelayMs);
    ASSERT_TRUE (rig.probeDone (two));
    EXPECT_TRUE (rig.row (1).isOnline);
    // Coming back from offline clears the note pattern cache, whereas an online answer for a row
    // that was online leaves it alone.
    EXPECT_EQ (rig.cacheClears, 1);
    EXPECT_EQ (occurrences ("Network folder reconnect succeeded: " + two), 1);
    EXPECT_EQ (rig.launches.size(), 1); // a retry never wakes the share again
    // The one call left is the retry's own time-out. Its probe has been answered, so it does
    // nothing, and the empty list proves that no second retry was planned.
    rig.runDelayed (RootPresence::timeoutMs);
    EXPECT_TRUE (rig.delayed.empty()); // and schedules nothing further
}

TEST (RootPresence, LateAndSupersededProbeAnswers)
{
    PresenceRig rig ("presence-hang");
    const auto one = rig.path (0);
    rig.presence->networkProbeTokens[one] = 42;
    // Token 41 does not match the 42 held for the path, so the answer is dropped and the token
    // stays for the probe that is still awaited.
    rig.presence->applyNetworkProbeResult (one, 1, 41, true, false); // a superseded probe
    EXPECT_EQ (rig.presence->networkProbeTokens.count (one), 1u);
    // The token matches now, and the last argument marks a retry: its failure is logged, but it
    // neither changes the row nor schedules another attempt.
    rig.presence->applyNetworkProbeResult (one, 1, 42, false, true);
    EXPECT_EQ (occurrences ("Network folder reconnect check still offline: " + one), 1);
    EXPECT_TRUE (rig.row (0).isOnline); // a retry's offline answer leaves the row
    EXPECT_TRUE (rig.delayed.empty());
}

TEST (RootPresence, AFullPoolDropsTheCheck)
{
    PresenceRig rig ("presence-cap");
    // The event is manual-reset, so one signal frees every waiting job and also those that start
    // afterwards.
    juce::WaitableEvent release (true);
    auto& pool = rig.presence->probeLane();
    for (int i = 0; i < quillo::ui::netProbeJobCap; ++i)
        pool.addJob ([&release] { release.wait (10000); });
    // With the lane at its cap both calls give up at once. They must leave no flag or token
    // behind, or later checks and probes of these roots would be refused as still running.
    rig.presence->startWatchedRootPresenceCheck (rig.roots());
    rig.presence->startNetworkFolderProbe (rig.path (0), 1, false);
    release.signal();
    EXPECT_FALSE (rig.presence->rootPresenceInFlight);
    EXPECT_TRUE (rig.presence->networkProbeTokens.empty());
    const auto log = QuilloLog::getLogFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("Root presence check dropped (job cap reached)"));
    EXPECT_TRUE (log.contains ("Network folder probe dropped (job cap reached): " + rig.path (0)));
    // The jobs hold a reference to the local event, so they have to end before the test returns.
    quillo::test::pumpMessagesUntil ([&pool] { return pool.getNumJobs() == 0; }, quillo::test::failureDeadline);
}

TEST (RootPresence, ItsGoingNeverWaitsForAHungCheck)
{
    PresenceRig rig ("presence-going");
    juce::WaitableEvent release (true);
    // Atomic because the lane's workers change them while the test thread reads them.
    std::atomic<int> started { 0 }, ended { 0 };
    std::atomic<bool> releasedInTime { true };
    const auto hung = [&]
    {
        ++started;
        // The wait returns false when the deadline passes without a signal. That happens if
        // destroying the presence blocks, since the signal is given only after it.
        if (! release.wait ((int) quillo::test::failureDeadline.count()))
            releasedInTime = false;
        ++ended;
    };
    // Both of the lane's workers hang; the presence check waits behind them.
    rig.presence->probeLane().addJob (hung);
    rig.presence->probeLane().addJob (hung);
    rig.presence->startWatchedRootPresenceCheck (rig.roots());
    ASSERT_TRUE (rig.presence->rootPresenceInFlight);
    // Both jobs must be running before the presence is destroyed; otherwise it might merely drop
    // queued work and the test would show nothing about hung checks.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&started] { return started.load() == 2; }, quillo::test::failureDeadline));
    rig.presence.reset();
    release.signal();
    // The jobs refer to locals of this test, so it waits for both to end.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&ended] { return ended.load() == 2; }, quillo::test::failureDeadline));
    EXPECT_TRUE (releasedInTime.load()) << "the owner's going waited for the hung checks";
    // The check behind them still runs; its answer finds the owner gone.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([] { return quillo::master::LibraryWorkers::live() == 0; }, quillo::test::failureDeadline));
    // An answer posted by the late check would be delivered here, and must not lead to a write.
    quillo::test::drainQueuedMessages();
    EXPECT_TRUE (rig.writes.empty());
}

TEST (RootPresence, TheWakeUpListingIsReaped)
{
    const auto missing = quillo::test::freshFolder ("presence-reap").getChildFile ("no share").getFullPathName();
    // The folder does not exist, and the launch still answers true: the result says that the
    // listing was started, not that it found anything.
    ASSERT_TRUE (quillo::platform::AutomountLauncher::launch (missing));
    // No child of this process is left a zombie once the listing ended.
    quillo::test::drainQueuedMessages();
    const auto zombies = []
    {
        int found = 0;
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
            if (fields.size() > 2 && fields[1].getIntValue() == (int) getpid() && fields[0] == "Z")
                ++found;
        }
        return found;
    };
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return zombies() == 0; }, quillo::test::failureDeadline));
}

TEST (RootPresence, AProbeThatTimesOutGoesOfflineAndItsLateAnswerIsIgnored)
{
    PresenceRig rig ("presence-timeout");
    const auto one = rig.path (0);
    juce::WaitableEvent release (true);
    // The wait has a limit, so a failing test cannot leave the workers hanging for good.
    const auto hung = [&release] { release.wait ((int) quillo::test::failureDeadline.count()); };
    // Both workers of the lane hang: the probe waits behind them past its time-out.
    rig.presence->probeLane().addJob (hung);
    rig.presence->probeLane().addJob (hung);
    rig.presence->startNetworkFolderProbe (one, 1, false);
    // The time-out runs on this thread, so its effects can be checked at once, without pumping.
    rig.runDelayed (RootPresence::timeoutMs);
    EXPECT_EQ (occurrences ("Network folder probe timed out (assuming offline): " + one), 1);
    EXPECT_FALSE (rig.row (0).isOnline);
    EXPECT_EQ (rig.writes, (std::vector<std::pair<juce::int64, bool>> { { 1, false } }));
    EXPECT_EQ (occurrences ("Network folder marked offline: " + one), 1);
    EXPECT_TRUE (rig.presence->networkProbeTokens.empty());
    // The time-out call itself has been used up; what remains was added while it ran.
    ASSERT_EQ (rig.delayed.size(), 1u);
    EXPECT_EQ (rig.delayed[0].first, RootPresence::reconnectDelayMs) << "one retry is scheduled";

    // The probe's own answer (the folder is there) arrives later and changes nothing.
    release.signal();
    auto& lane = rig.presence->probeLane();
    // The lane has to be empty before the queue is drained, since the late answer is posted by the
    // job and could otherwise arrive after the checks below.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&lane] { return lane.getNumJobs() == 0; }, quillo::test::failureDeadline));
    quillo::test::drainQueuedMessages();
    EXPECT_FALSE (rig.row (0).isOnline);
    EXPECT_EQ (occurrences ("Network folder online: " + one), 0);
    EXPECT_EQ (rig.writes.size(), 1u);

    // Online for a row already online: its children are read again, the note patterns stay.
    const auto two = rig.path (1);
    // A token planted by hand makes the direct call below count as the answer of the current
    // probe.
    rig.presence->networkProbeTokens[two] = 99;
    rig.presence->applyNetworkProbeResult (two, 2, 99, true, false);
    EXPECT_EQ (occurrences ("Network folder online: " + two), 1);
    EXPECT_EQ (rig.cacheClears, 0);
    EXPECT_EQ (rig.writes.back(), (std::pair<juce::int64, bool> { 2, true }));

    // A root gone from the tree meanwhile: only its token goes.
    const auto elsewhere = rig.base.getChildFile ("elsewhere").getFullPathName();
    // Neither this path nor id 9 belongs to a row, as when a root is removed while its probe runs.
    rig.presence->networkProbeTokens[elsewhere] = 7;
    const auto writes = rig.writes.size();
    rig.presence->applyNetworkProbeResult (elsewhere, 9, 7, false, false);
    EXPECT_TRUE (rig.presence->networkProbeTokens.empty());
    EXPECT_EQ (rig.writes.size(), writes);
    EXPECT_EQ (rig.delayed.size(), 1u) << "no retry for a root that is not shown";
}
