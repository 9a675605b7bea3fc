// The Doruvu's registry poll against a registry file shared with real processes:
// adoption after a Doruvu died, route and audition heals by name, row sync, the
// Receiver-local audition handshake and the several-Doruvus warning.
#include "master/processor/MasterProcessor.h"

#include "app/settings/QuilloSettings.h"
#include "master/routing/AuditionReceiverLink.h"
#include "master/routing/MasterConflictWarning.h"
#include "master/routing/ReceiverAdoptionPoll.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/master/routing/RoutingTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillo::test;
using quillo::master::MasterConflictWarning;
using quillo::master::Route;
using quillo::master::Routes;
using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;

namespace
{
// Runs a full processor in the test's own process, with short readers for its registry slots and
// routes. Registry and session id both come from the processor, so a Receiver claimed through
// named() meets the same polls as one claimed by a child process.
struct Doruvu
{
    // The adopt timer never fires here (no message loop runs): the tests poll by hand.
    Doruvu() { processor.prepareToPlay (48000.0, 512); }
    // Receivers of this process that a later fixture must not find: reaped as dead.
    void retire (const std::vector<AdoptedReceiver>& receivers)
    {
        // These slots carry the pid of the test itself, which is still running, so without the
        // zero a later case in the same loop could still count them as live. The pid is written
        // straight into the layout; the slot is not released through the registry.
        for (const auto& r : receivers)
            atomicStore (registry().layout()->receivers[r.slot].pid, 0);
    }
    SessionRegistry& registry() { return *processor.getSessionRegistry(); }
    juce::String session() { return processor.getSessionId(); }
    const SessionRegistry::ReceiverSlot& slot (int index) { return registry().layout()->receivers[index]; }
    // Gives -99 for a uuid that has no route, which keeps it apart from -1, a route that exists
    // but points at no row. Several tests depend on that difference.
    int routeRow (const juce::String& uuid)
    {
        const auto routes = processor.getRoutingSnapshot();
        const auto found = routes.find (uuid);
        return found != routes.end() ? found->second : -99;
    }
    // Fills the row and then publishes it. The publish gives the row a snapshot id, which
    // holdsTheRowsSnapshot later compares with the one in the Receiver's slot.
    void putCell (int row)
    {
        putRoutingCell (processor, row);
        processor.publishForRow (row);
    }
    // A Receiver of this process, named, adopted into `sessionId`.
    AdoptedReceiver named (const juce::String& name, const juce::String& sessionId, int row = -1)
    {
        AdoptedReceiver r;
        r.ownerToken = juce::Uuid().toString();
        const auto claim = registry().claimReceiverSlot ({}, r.ownerToken, name);
        r.slot = claim.slot;
        r.uuid = claim.uuid;
        // An empty session leaves the slot claimed but not adopted, which is how a test sets up a
        // Receiver that is still waiting for a Doruvu.
        if (sessionId.isNotEmpty())
            registry().adoptReceiver (claim.slot, claim.uuid, r.ownerToken, sessionId, row);
        return r;
    }
    // Reads the slot's index word once and decodes it: the bit of value 4 must be set, and the two
    // lowest bits then pick the snapshot. A word of 6 selects snapshots[2], while a word of 2
    // returns false without looking at any snapshot. The match is by snapshot id against the row's
    // last publish.
    bool holdsTheRowsSnapshot (int index, int row)
    {
        const auto& s = slot (index);
        const auto word = atomicLoad (s.snapshotIndexWord);
        if ((word & 4) == 0)
            return false;
        return s.snapshots[word & 3].snapshotId == processor.getRowPublisher().lastPublished (row).snapshotId;
    }

    QuilloMasterProcessor processor;
};

// Expects four words: "claimed", the slot, the uuid and the owner token. Any other reply,
// including the empty string the caller passes after a time-out, returns the AdoptedReceiver as
// constructed, so callers check the slot before they use the rest.
AdoptedReceiver parseClaim (const std::string& reply)
{
    const auto words = juce::StringArray::fromTokens (juce::String (reply), " ", "");
    AdoptedReceiver r;
    if (words.size() == 4 && words[0] == "claimed")
    {
        r.slot = words[1].getIntValue();
        r.uuid = words[2];
        r.ownerToken = words[3];
    }
    return r;
}

// Waits for something another process has to do. It tries 500 times with 10 ms between tries, so a
// condition that stays false costs a little over 5 seconds, and one that turns true ends the wait
// at the next try.
template <typename Condition>
bool eventually (Condition&& condition)
{
    for (int i = 0; i < 500; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    // One more look, for a change that came during the last sleep.
    return condition();
}
} // namespace

// Follows one remote Receiver through its whole life with this Doruvu: left alone while its owner
// lives, adopted once the owner is killed, corrected when its row drifts, then used for a play and
// a stop command. The steps build on each other, so their order matters.
TEST (ReceiverAdoptionPoll, ReceiversOfAKilledDoruvuAreAdoptedWithTheirRoutedRowsAndPlayLocally)
{
    // Two separate children, so that the Doruvu can be killed while the Receiver's process keeps
    // running.
    ChildTestProcess doruvu, receiverProcess;
    ASSERT_TRUE (doruvu.start (registryChildTest, "master", { "QUILLO_TEST_SESSION=killed-session", "QUILLO_TEST_OWNER=killed-owner" }));
    // Waits for the reply so that the other session is registered before anything here polls.
    // Otherwise the first poll could find its Receivers without a living owner.
    ASSERT_TRUE (juce::String (doruvu.nextReply (20s).value_or ("")).startsWith ("registered "));
    ASSERT_TRUE (receiverProcess.start (registryChildTest, "acknowledging-receiver"));
    const auto remote = parseClaim (receiverProcess.nextReply (20s).value_or (""));
    ASSERT_GE (remote.slot, 0);

    Doruvu d;
    auto& registry = d.registry();
    // Puts the remote Receiver into the child's session on row 0, using the owner token from its
    // claim reply.
    ASSERT_TRUE (registry.adoptReceiver (remote.slot, remote.uuid, remote.ownerToken, "killed-session", 0));
    // This one sits on row 1 but gets no route in the processor. After adoption its row must
    // therefore become -1 and not stay at 1.
    const auto local = d.named ("Local", "killed-session", 1);
    d.putCell (2);
    // The route is stored, yet the slot keeps row 0, because the Receiver still belongs to the
    // other session. Row 2 reaches the slot only with the adoption below.
    EXPECT_TRUE (d.processor.setRowForReceiver (remote.uuid, 2)) << "a route kept for a Receiver not live here";
    EXPECT_EQ (atomicLoad (d.slot (remote.slot).rowId), 0);

    d.processor.pollOnce();
    EXPECT_EQ (SessionRegistry::readStr (d.slot (remote.slot).masterSessionId), "killed-session") << "its Doruvu still lives";

    doruvu.kill();
    // Read before the adopting poll, so that the check below can show that the adoption itself
    // raised the stream generation.
    const auto generation = registry.streamGeneration (remote.slot);
    d.processor.pollOnce();
    EXPECT_EQ (SessionRegistry::readStr (d.slot (remote.slot).masterSessionId), d.session());
    EXPECT_EQ (atomicLoad (d.slot (remote.slot).rowId), 2);
    EXPECT_GT (registry.streamGeneration (remote.slot), generation);
    EXPECT_TRUE (d.holdsTheRowsSnapshot (remote.slot, 2)) << "the row's snapshot republished to it";
    EXPECT_EQ (SessionRegistry::readStr (d.slot (local.slot).masterSessionId), d.session());
    EXPECT_EQ (atomicLoad (d.slot (local.slot).rowId), -1) << "no route: no row";
    // Counts the Receiver in the child process and the local one, now that both belong to this
    // session.
    EXPECT_EQ (d.processor.getAdoptionPoll().liveReceiverCount, 2);

    // A row id that fell out of step (a write lost to a lock time-out) is put back.
    atomicStore (d.registry().layout()->receivers[remote.slot].rowId, (int32_t) 3);
    d.processor.pollOnce();
    EXPECT_EQ (atomicLoad (d.slot (remote.slot).rowId), 2);

    // The browser audition, played by the Receiver itself: published, loaded by the
    // Receiver process, activated by the Doruvu; then stopped through the same block.
    auto& link = d.processor.getAuditionReceiverLink();
    d.processor.applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::receiver, false);
    d.processor.resolveAuditionReceiverLocked (remote.uuid);
    const auto target = link.auditionStreamTargetNow();
    ASSERT_EQ (target.slot, remote.slot);
    // One number ties the handshake together: it is published with the command, reported back by
    // the Receiver as loaded, and then set as activated by the tick.
    const auto play = link.nextCommandGeneration();
    SessionRegistry::ReceiverAuditionCommand command;
    command.commandKind = command.kindPlay;
    command.launchMode = 0;
    // The publish names the slot, its stream generation, the uuid and the session, and returns the
    // generation it was given when it went through.
    ASSERT_EQ (registry.publishReceiverAuditionCommandIfMatches (target.slot, target.streamGeneration, remote.uuid, d.session(),
                                                                 play, command),
               play);
    // The command went straight to the registry, so the link has to be told about it. The tick
    // below needs this record to know which generation it is waiting for.
    link.recordStagedAudition (play, target, remote.uuid, d.session(), {}, 0);
    // Loading happens in the Receiver's process at its own pace, so the tick must not run before
    // the loaded generation has arrived.
    ASSERT_TRUE (eventually ([&] { return registry.loadedAuditionGeneration (remote.slot) == play; }));
    uint32_t blocks = 0;
    double changed = 0.0;
    // This tick turns a loaded command into an activated one. No timer runs in the test, so it is
    // called by hand.
    d.processor.transportFollowTick (blocks, changed);
    EXPECT_EQ (registry.activatedAuditionGeneration (remote.slot), play);
    EXPECT_TRUE (link.localAuditionActivated);

    // A stop is a command as well and takes a higher generation than the play. The link stays
    // active until the Receiver has loaded the stop and a further tick has seen it; only then is
    // the pending generation back at 0.
    link.stopReceiverLocalAudition();
    const auto stop = link.pendingStopCommandGen;
    ASSERT_GT (stop, play);
    EXPECT_TRUE (link.localAuditionActive);
    ASSERT_TRUE (eventually ([&] { return registry.loadedAuditionGeneration (remote.slot) == stop; }));
    d.processor.transportFollowTick (blocks, changed);
    EXPECT_FALSE (link.localAuditionActive);
    EXPECT_EQ (link.pendingStopCommandGen, 0u);
    receiverProcess.send ("quit");
}

// The child holds the registry lock during one whole poll. That poll must change nothing and keep
// its old count, and the first poll after the release must do both waiting jobs: row 3 back to 1,
// and the adoption.
TEST (ReceiverAdoptionPoll, ALockHeldByAnotherProcessSkipsEveryStepAndTheNextPollCatchesUp)
{
    Doruvu d;
    const auto receiver = d.named ("Pads", d.session());
    ASSERT_TRUE (d.processor.setRowForReceiver (receiver.uuid, 1));
    d.processor.pollOnce();
    ASSERT_EQ (d.processor.getAdoptionPoll().liveReceiverCount, 1);
    // Kept for comparison after the time-out: the Doruvu must find its own slot again and not take
    // a second one.
    const auto masterSlot = d.processor.getMasterSlotIndex();
    ASSERT_GE (masterSlot, 0);

    // Out of step, as after a row write lost to a time-out; and a second Receiver waiting.
    atomicStore (d.registry().layout()->receivers[receiver.slot].rowId, (int32_t) 3);
    const auto waiting = d.named ("Waiting", {});

    ChildTestProcess holder;
    ASSERT_TRUE (holder.start (registryChildTest, "hold-lock"));
    // The poll may start only after this reply, since before it the lock might still be free.
    ASSERT_EQ (holder.nextReply (20s), "locked");
    LogMark log;
    d.processor.pollOnce();
    EXPECT_EQ (atomicLoad (d.slot (receiver.slot).rowId), 3);
    EXPECT_EQ (SessionRegistry::readStr (d.slot (waiting.slot).masterSessionId), "") << "not adopted";
    EXPECT_EQ (d.processor.getAdoptionPoll().liveReceiverCount, 1) << "kept from the last collect";
    // One line for the whole poll, although it had several steps to skip.
    EXPECT_EQ (log.count ("SessionRegistry lock timeout after 2000ms - operation skipped, retrying next tick"), 1);

    holder.send ("release");
    ASSERT_EQ (holder.nextReply (20s), "released");
    // The waits took longer than a heartbeat may be old; these Receivers have no heartbeat thread.
    for (const auto* r : { &receiver, &waiting })
        d.registry().touchReceiver (r->slot, r->uuid, r->ownerToken);
    d.processor.pollOnce();
    EXPECT_EQ (log.count ("SessionRegistry lock recovered"), 1);
    EXPECT_EQ (d.processor.getMasterSlotIndex(), masterSlot) << "the slot found again by its owner token";
    EXPECT_EQ (atomicLoad (d.slot (receiver.slot).rowId), 1);
    EXPECT_EQ (SessionRegistry::readStr (d.slot (waiting.slot).masterSessionId), d.session());
    EXPECT_EQ (d.processor.getAdoptionPoll().liveReceiverCount, 2);
    holder.send ("quit");
}

TEST (ReceiverAdoptionPoll, DeadRoutesHealOnlyOntoAUniquelyNamedUnroutedReceiver)
{
    // The healing branch below has fixed expectations: dead route "gone-a", row 1, name "Bass",
    // and the first live Receiver as the heir. A new case that heals has to use the same values or
    // the checks must change with it.
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, Route>> routes; // seeded as a restored state
        std::vector<juce::String> liveNames;                // "*" prefix: routed to row 0 already
        bool heals;
    };
    // Each refusal breaks one condition: the name must fit a single live Receiver, a single dead
    // route may claim it, that Receiver must have no route yet, and the dead route must point at a
    // real row.
    const Case cases[] = {
        { "unique name", { { "gone-a", { 1, "Bass" } } }, { "Bass", "Keys" }, true },
        { "two of that name", { { "gone-a", { 1, "Bass" } } }, { "Bass", "Bass" }, false },
        { "two dead routes, one match", { { "gone-a", { 1, "Bass" } }, { "gone-b", { 2, "Bass" } } }, { "Bass" }, false },
        { "the match is routed already", { { "gone-a", { 1, "Bass" } } }, { "*Bass" }, false },
        { "a route of row -1", { { "gone-a", { -1, "Bass" } } }, { "Bass" }, false },
    };
    for (const auto& c : cases)
    {
        Doruvu d;
        Routes seeded;
        for (const auto& [uuid, route] : c.routes)
            seeded[uuid] = route;
        std::vector<AdoptedReceiver> live;
        for (const auto& name : c.liveNames)
        {
            // The star is only a mark in the table and is cut off, so the slot carries the plain
            // name "Bass".
            live.push_back (d.named (name.trimCharactersAtStart ("*"), d.session()));
            // The live route is stored under another name, so "Bass" can match only through the
            // Receiver's own name in its slot.
            if (name.startsWith ("*"))
                seeded[live.back().uuid] = { 0, "Elsewhere" };
        }
        // Replaces the whole route table at once, without going through setRowForReceiver, so no
        // slot row is written before the poll.
        d.processor.getReceiverRoutes().replaceRoutes (seeded);

        LogMark log;
        d.processor.pollOnce();
        const auto& first = live.front();
        if (c.heals)
        {
            EXPECT_EQ (d.routeRow (first.uuid), 1) << c.what;
            // The dead route stays in the table with row -1. Had it been erased, routeRow would
            // return -99.
            EXPECT_EQ (d.routeRow ("gone-a"), -1) << c.what;
            EXPECT_EQ (atomicLoad (d.slot (first.slot).rowId), 1) << c.what;
            EXPECT_EQ (log.count ("Routing self-heal: row=1 name=Bass gone-a -> " + first.uuid), 1) << c.what;
        }
        else
        {
            EXPECT_EQ (log.count ("Routing self-heal"), 0) << c.what;
            for (const auto& [uuid, route] : c.routes)
                EXPECT_EQ (d.routeRow (uuid), route.row) << c.what;
            // A starred Receiver keeps row 0, and one without a route must still have none.
            EXPECT_EQ (d.routeRow (first.uuid), c.liveNames.front().startsWith ("*") ? 0 : -99) << c.what;
        }
        d.retire (live);
    }
}

// Both runs start from an audition Receiver whose uuid no slot has, only its name. With one "Keys"
// the link moves to it; with two the name is ambiguous, and the audition is stopped instead of
// being sent to either.
TEST (ReceiverAdoptionPoll, TheAuditionReceiverHealsByAUniqueNameElseTheAuditionStops)
{
    for (const bool unique : { true, false })
    {
        Doruvu d;
        d.processor.applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::receiver, false);
        const auto keys = d.named ("Keys", d.session());
        std::vector<AdoptedReceiver> live { keys };
        if (! unique)
            live.push_back (d.named ("Keys", d.session()));
        auto& link = d.processor.getAuditionReceiverLink();
        link.auditionReceiverUuid = "0123456789gone";
        link.auditionReceiverName = "Keys";
        // Cleared first, so that a true value afterwards can only come from the polls.
        d.processor.auditionStreamFlushRequested = false;

        LogMark log;
        d.processor.pollOnce();
        // The second poll has a different job in each run: after a heal it resolves the new uuid
        // to a slot, and without one it shows that the same status is not logged again.
        d.processor.pollOnce();
        if (unique)
        {
            EXPECT_EQ (link.auditionReceiverUuid, keys.uuid);
            EXPECT_EQ (link.auditionStreamTargetNow().slot, keys.slot);
            EXPECT_FALSE (link.auditionReceiverMissing);
            EXPECT_EQ (log.count ("Audition self-heal: name=Keys 0123456789gone -> " + keys.uuid), 1);
            // The healing poll still logs "unresolved" with slot -1, but already under the new
            // uuid and with healed=1.
            EXPECT_EQ (log.count ("[AuditionTarget] unresolved uuid=" + keys.uuid.substring (0, 8) + " name=\"\" slot=-1 healed=1 | slots: [slot="), 1);
            EXPECT_EQ (log.count ("[AuditionTarget] resolved uuid=" + keys.uuid.substring (0, 8) + " name=\"Keys\" slot="
                                  + juce::String (keys.slot) + " healed=0"),
                       1) << "the second poll resolves it and logs the change once";
        }
        else
        {
            EXPECT_EQ (link.auditionReceiverUuid, "0123456789gone");
            EXPECT_TRUE (link.auditionReceiverMissing);
            EXPECT_EQ (link.auditionStreamTargetNow().slot, -1);
            EXPECT_TRUE (d.processor.auditionStreamFlushRequested.load()) << "the audition was stopped";
            EXPECT_EQ (log.count ("Audition self-heal"), 0);
            EXPECT_EQ (log.count ("[AuditionTarget] unresolved uuid=01234567 name=\"\" slot=-1 healed=0"), 1) << "logged once";
        }
        d.retire (live);
    }
}

TEST (ReceiverAdoptionPoll, OutsideTheReceiverModeTheStatusIsUnresolvedAndLoggedOnce)
{
    Doruvu d;
    d.processor.applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
    const auto keys = d.named ("Keys", d.session());
    // The uuid belongs to a live, adopted Receiver, so the unresolved status comes from the direct
    // mode and not from a missing Receiver.
    d.processor.getAuditionReceiverLink().auditionReceiverUuid = keys.uuid;
    LogMark log;
    d.processor.pollOnce();
    d.processor.pollOnce();
    EXPECT_EQ (log.count ("[AuditionTarget] unresolved uuid=" + keys.uuid.substring (0, 8) + " name=\"\" slot=-1 healed=0"), 1);
}

TEST (ReceiverAdoptionPoll, ASecondLiveDoruvuStartsTheConflictTiming)
{
    ChildTestProcess other;
    ASSERT_TRUE (other.start (registryChildTest, "master", { "QUILLO_TEST_SESSION=other-session", "QUILLO_TEST_OWNER=other-owner" }));
    ASSERT_TRUE (juce::String (other.nextReply (20s).value_or ("")).startsWith ("registered "));
    Doruvu d;
    d.processor.pollOnce();
    auto& conflict = d.processor.getMasterConflictWarning();
    // A single poll that sees the other Doruvu sets the start time. After the kill the next poll
    // puts it back to 0, which means that no conflict is being timed.
    EXPECT_GT (conflict.masterConflictSinceMs, 0.0);
    EXPECT_TRUE (conflict.requestedDialogs().empty()) << "not before 4000 ms, and never without an editor on screen";
    other.kill();
    d.processor.pollOnce();
    EXPECT_EQ (conflict.masterConflictSinceMs, 0.0);
}

// Time comes from a variable, so the test steps to the exact limit. The conflict starts at 1000;
// at 4999 nothing is shown, and at 5000 the first valid count opens the dialog.
TEST (MasterConflictWarning, WarnsOnceAnEpisode4000MsAfterTheSecondDoruvu)
{
    double now = 1000.0;
    bool editorShowing = true;
    auto shutdown = std::make_shared<std::atomic<bool>> (false);
    MasterConflictWarning warning ({ [&] { return editorShowing; }, {} }, shutdown, [&] { return now; });

    LogMark log;
    warning.update (1);
    now += 3999.0;
    warning.update (1);
    EXPECT_TRUE (warning.requestedDialogs().empty());
    now += 1.0;
    // The failed count arrives just when the dialog is due. It neither opens it nor restarts the
    // timing, as the next update at the same time shows.
    warning.update (-1); // a failed count changes nothing
    EXPECT_TRUE (warning.requestedDialogs().empty());
    warning.update (2);
    ASSERT_EQ (warning.requestedDialogs().size(), 1u);
    const auto& shown = warning.requestedDialogs()[0];
    EXPECT_EQ (shown.title, "Several Masters are open.");
    EXPECT_EQ (shown.message, "You can keep several Masters open. Change genres, smart collections, pinned items, browser tabs "
                              "and folders, and start scans, in only one of them. Otherwise the Doruvu that saved last "
                              "overwrites the others.");
    EXPECT_EQ (shown.button, "OK");
    EXPECT_EQ (shown.checkbox, "Got it - don't show this again");
    EXPECT_EQ (log.count ("MasterConflictWarn: second live master detected -> showing warning"), 1);
    EXPECT_TRUE (warning.masterConflictDialogOpen);

    // Open, then answered without the box: the episode stays handled.
    now += 10000.0;
    // A count of 0 would normally end the episode, but not while the dialog is still waiting for
    // its answer.
    warning.update (0);
    EXPECT_TRUE (warning.masterConflictWarned) << "kept while the dialog is open";
    warning.update (1);
    shown.completion (false);
    EXPECT_FALSE (warning.masterConflictDialogOpen);
    // Far more than 4000 ms have passed, but this is still the episode that was already answered,
    // so no second dialog follows.
    now += 5000.0;
    warning.update (1);
    EXPECT_EQ (warning.requestedDialogs().size(), 1u);

    // The next episode: the count fell to 0 and rose again, 4000 ms later.
    warning.update (0);
    warning.update (1);
    now += 4000.0;
    editorShowing = false;
    warning.update (1);
    EXPECT_EQ (warning.requestedDialogs().size(), 1u) << "no editor on screen: a later poll tries again";
    editorShowing = true;
    // The clock has not moved since the attempt without an editor, so the dialog opens at once:
    // that attempt did not use up the episode or restart its 4000 ms.
    warning.update (1);
    EXPECT_EQ (warning.requestedDialogs().size(), 2u);
}

TEST (MasterConflictWarning, DismissedByTheSettingOnlyLogsAndAnAnswerAfterTheProcessorIsGoneIsSafe)
{
    double now = 0.0;
    auto shutdown = std::make_shared<std::atomic<bool>> (false);
    // Declared outside the inner scope so that the dialog's answer outlives the warning that
    // created it.
    std::function<void (bool)> answer;
    {
        MasterConflictWarning warning ({ [] { return true; }, {} }, shutdown, [&] { return now; });
        // Starts at 1 and not at 0, because a start time of 0 stands for no conflict.
        now = 1.0;
        warning.update (1);
        now = 5001.0;
        warning.update (1);
        ASSERT_EQ (warning.requestedDialogs().size(), 1u);
        answer = warning.requestedDialogs()[0].completion;
        // Raised while the warning still exists. The flag is shared, so the answer can still read
        // it after the warning is destroyed.
        shutdown->store (true);
    }
    answer (true); // the box ticked, after the warning and its processor are gone
    // The ticked box is stored even though the warning is gone. The second half of the test relies
    // on this stored value.
    EXPECT_TRUE ((bool) QuilloSettings().getValue ("masterConflictWarnDismissed", false));

    LogMark log;
    // Gets a new flag, since the first one now says that its processor has shut down.
    MasterConflictWarning silenced ({ [] { return true; }, {} }, std::make_shared<std::atomic<bool>> (false), [&] { return now; });
    now = 1.0;
    silenced.update (1);
    now = 4001.0;
    silenced.update (1);
    // Repeats the update at the same time to show that the silenced episode also counts as handled
    // and is logged once.
    silenced.update (1);
    EXPECT_TRUE (silenced.requestedDialogs().empty());
    EXPECT_TRUE (silenced.masterConflictWarned);
    EXPECT_EQ (log.count ("MasterConflictWarn: second live master detected -> silenced by user setting"), 1);
}
