/*
 * Checks how stored collection memberships are kept up to date: which collections qualify, how
 * their token is computed, and how builds are queued, held back, run and cancelled.
 * scheduleMembershipBuild takes a ref, a collection and a token; the build runs on the window's
 * workers through the port, writes to the library file and, on success, stamps the token and
 * reports through the built hook. BuildsFixture replaces clocks, activity times and the content
 * sequence with plain fields, so a test decides when the window counts as idle and when a token
 * goes stale. Tests that need a build to stay pending hold the database's write lock or occupy the
 * workers.
 */
#include "ui/sidebar/MembershipBuilds.h"

#include "app/log/QuilloLog.h"
#include "library/browse/CollectionMembership.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/MessagePump.h"
#include "master/libraryops/WindowLibraryJobs.h"

#include <gtest/gtest.h>

using quillo::ui::MembershipBuilds;

namespace
{
// The id doubles as the name, and everything but the search terms keeps its default, so a test
// states just the setting it is about.
FlexibleCollection terms (const char* id, juce::StringArray words)
{
    return FlexibleCollection (id, id, {}, std::move (words));
}

// A real library, a collection store the test edits and clocks it sets.
struct BuildsFixture
{
    explicit BuildsFixture (const juce::String& name)
    {
        // EXPECT is used because GoogleTest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE (library.build (name));
        kicks.searchTermsUseAnd = true; // not a plain full-text form
        // This is a copy. The lookup hook and token() read the list, so later edits to kicks alone
        // would not reach them.
        collections.push_back (kicks);
        // The port's build is the session's own, over this library file.
        port.membershipBuild = [file = library.db.getDatabaseFile()] (std::int64_t ref, const FlexibleCollection& collection,
                                                                      const juce::String& token, const std::atomic<bool>& cancel)
        { return quillo::master::buildCollectionMembership (file, ref, collection, token, cancel); };
        MembershipBuilds::Hooks hooks;
        hooks.activity.isLibraryScanning = [this] { return scanning; };
        hooks.activity.lastScanActivityMs = [this] { return lastScanMs; };
        hooks.activity.lastForegroundListActivityMs = [this] { return lastListMs; };
        hooks.libraryContentSeq = [this] { return seq; };
        // An id that is not in the list gives nullopt, which is how a deleted collection looks to
        // the builder.
        hooks.getCollection = [this] (const juce::String& id) -> std::optional<FlexibleCollection>
        {
            for (const auto& c : collections)
                if (c.id == id)
                    return c;
            return std::nullopt;
        };
        hooks.built = [this] (const juce::String& id, const juce::String&) { builtIds.add (id); };
        // Both clocks return the same field, so time stands still until a test moves it.
        hooks.activity.nowMs = [this] { return now; };
        hooks.activity.nowHiResMs = [this] { return (double) now; };
        builds = std::make_unique<MembershipBuilds> (port, workers, std::move (hooks), gone);
    }

    // Computed from the present seq on each call, so its value changes as soon as a test changes
    // seq. Keep a copy to refer to an older token.
    juce::String token() const { return computeMembershipToken (seq, collections.front()); }
    // Pumps messages while it waits, so work posted back to the message thread can run. Returns
    // false if the build is still marked as running after 10 seconds.
    bool idle() { return quillo::test::pumpMessagesUntil ([this] { return ! builds->membershipBuildRunning.load(); }, std::chrono::seconds (10)); }

    quillo::test::BrowseLibrary library;
    FlexibleCollection kicks = terms ("kicks", { "kick" });
    std::vector<FlexibleCollection> collections;
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);
    quillo::ui::WindowWorkers workers;
    bool scanning = false;
    // The defaults put the last scan and list activity 100000 ms in the past, beyond every quiet
    // period used here, so a scheduled build starts at once unless a test says otherwise.
    std::int64_t now = 100000, lastScanMs = 0, lastListMs = 0, seq = 1;
    juce::StringArray builtIds;
    quillo::test::FakeLibraryPort port;
    // Declared last and so destroyed first, while the port, the workers and the fields its hooks
    // read still exist.
    std::unique_ptr<MembershipBuilds> builds;
};
} // namespace

TEST (MembershipBuilds, Eligibility)
{
    auto disabled = terms ("a", { "kick" });
    disabled.enabled = false;
    // Requiring all terms would make this collection qualify, so the enabled flag alone must rule
    // it out.
    disabled.searchTermsUseAnd = true;
    auto typed = terms ("b", {});
    typed.aiClassificationTypes = { "Bass" };
    auto inPath = terms ("c", { "kick" });
    inPath.searchInFilePath = true;
    auto odd = terms ("d", { "k-ick" });
    auto off = terms ("e", { "kick" });
    off.useSearchTerms = false;
    struct Case { const char* what; FlexibleCollection collection; bool eligible; };
    // A plain term search is not eligible. It takes classification types, a path search, all terms
    // required or a term the index cannot form to make a stored membership worthwhile.
    for (const auto& c : { Case { "disabled", disabled, false }, Case { "nothing to match", terms ("n", {}), false },
                           Case { "terms switched off", off, false }, Case { "plain full-text", terms ("p", { "kick" }), false },
                           Case { "classification types", typed, true }, Case { "path search", inPath, true },
                           Case { "term the index cannot form", odd, true } })
        EXPECT_EQ (isFlexibleCollectionMembershipEligible (c.collection), c.eligible) << c.what;
    // Letter case is ignored, but the rest must match in full: "chord" is built in and "chords" is
    // not.
    for (const auto* id : { "bass", "chord", "drums", "pad", "melody", "plucks", "arpeggios", "Drums", "ARPEGGIOS" })
        EXPECT_TRUE (quillo::ui::isBuiltInSmartCollectionId (id)) << id;
    for (const auto* id : { "kicks", "chords", "user_1", "" })
        EXPECT_FALSE (quillo::ui::isBuiltInSmartCollectionId (id)) << id;
}

TEST (MembershipBuilds, TokenFollowsDefinitionDrumPathsAndSequence)
{
    auto a = terms ("kicks", { "kick" });
    // Given in reverse order on purpose: the token must depend on the set of folders and not on
    // how they are listed.
    a.drumFolderPaths = { "/b", "/a" };
    auto b = a;
    b.drumFolderPaths = { "/a", "/b" };
    EXPECT_EQ (computeMembershipToken (3, a), computeMembershipToken (3, b));
    EXPECT_NE (computeMembershipToken (3, a), computeMembershipToken (4, a));
    b.drumFolderPaths = { "/a" };
    EXPECT_NE (computeMembershipToken (3, a), computeMembershipToken (3, b));
    b = a;
    b.searchTerms = { "snare" };
    EXPECT_NE (computeMembershipToken (3, a), computeMembershipToken (3, b));
    // The token is a signed 64-bit number written in decimal, hence the minus sign among the
    // allowed characters.
    EXPECT_TRUE (computeMembershipToken (3, a).containsOnly ("-0123456789"));

    // Stored beside the rows: the rolling hash (h * 101 + code point, wrapping) of four lines,
    // the drum folders sorted and joined with "|".
    const juce::String fc = "{\"name\": \"kicks\", \"icon\": \"\", \"color\": \"ff78909c\", \"enabled\": true, \"use_search_terms\": true, "
                            "\"exclude_drums\": false, \"search_terms_use_and\": false, \"ai_classification_types\": [], \"search_terms\": [\"kick\"]}";
    // Key order, spacing and number format all enter the hash, so a change in how the definition
    // is serialised would change every token and make the stored ones stale.
    EXPECT_EQ (juce::JSON::toString (a.toVar(), true, 15), fc);
    const auto text = "seq=3\nfcId=kicks\nfc=" + fc + "\ndrums=/a|/b";
    // Unsigned, so overflow wraps in a defined way. The text starts with "se": 's' gives 115, then
    // 115 * 101 + 101 = 11716.
    std::uint64_t h = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); )
        h = h * 101u + (std::uint64_t) p.getAndAdvance();
    EXPECT_EQ (computeMembershipToken (3, a), juce::String ((juce::int64) h));
}

TEST (MembershipBuilds, QueueOrderDuplicatesAndTheBusyRules)
{
    BuildsFixture f ("membership-queue");
    f.now = 100000;
    f.lastListMs = f.now - 599; // the list in view was busy a moment ago
    auto other = terms ("other", { "x" });
    // A ref of 0 and an empty token are both refused, even for a foreground request.
    f.builds->scheduleMembershipBuild (0, f.kicks, "t", true);
    f.builds->scheduleMembershipBuild (5, f.kicks, {}, true);
    EXPECT_TRUE (f.builds->membershipQueue.empty());
    // The queue goes from [1] to [1, 2]; the background repeat of 2 changes nothing, and the
    // foreground repeat moves the existing entry, giving [2, 1] and no third entry.
    f.builds->scheduleMembershipBuild (1, f.kicks, "t1", false);
    f.builds->scheduleMembershipBuild (2, other, "t2", false);
    f.builds->scheduleMembershipBuild (2, other, "t2", false);
    f.builds->scheduleMembershipBuild (2, other, "t2", true);
    ASSERT_EQ (f.builds->membershipQueue.size(), 2u);
    EXPECT_EQ (f.builds->membershipQueue.front().ref, 2) << "a foreground request jumps ahead";
    f.builds->scheduleMembershipBuild (1, f.kicks, "t1", false);
    EXPECT_EQ (f.builds->membershipQueue.front().ref, 2) << "a background repeat stays where it is";
    EXPECT_TRUE (f.builds->membershipBuildDeferred);

    // 600 ms of quiet starts directly, a resume needs 2500 ms; a recent scan holds both.
    f.lastScanMs = f.now - 11999;
    // The list has been quiet for 3000 ms, which is enough, so the scan of 11999 ms ago is what
    // holds the resume back.
    f.lastListMs = f.now - 3000;
    f.builds->resumeIfIdle();
    EXPECT_TRUE (f.builds->membershipBuildDeferred);
    f.lastScanMs = f.now - 12000;
    // Now the roles are swapped: the scan is exactly 12000 ms old and no longer counts, while the
    // list is 1 ms short of 2500.
    f.lastListMs = f.now - 2499;
    f.builds->resumeIfIdle();
    EXPECT_TRUE (f.builds->membershipBuildDeferred);
    EXPECT_EQ (f.builds->membershipQueue.size(), 2u);
}

TEST (MembershipBuilds, StaleEntriesAreDroppedAndACurrentOneIsStamped)
{
    BuildsFixture f ("membership-run");
    auto& db = f.library.db;
    const auto ref = CollectionMembership::internCollectionKey (db, f.kicks.id);
    // Taken while seq is 1, so the change to 2 below makes it stale.
    const auto oldToken = f.token();
    f.lastListMs = f.now; // hold the start while the queue fills
    f.builds->scheduleMembershipBuild (ref, f.kicks, oldToken, false);
    f.seq = 2; // a library change
    f.builds->scheduleMembershipBuild (ref, f.kicks, f.token(), false);
    f.builds->scheduleMembershipBuild (ref + 1, terms ("gone", { "x" }), "t", false);
    // Two entries share one ref: a differing token makes a separate request, and nothing is
    // checked for staleness when it is added.
    ASSERT_EQ (f.builds->membershipQueue.size(), 3u);

    // Exactly the quiet time a resume needs after the list activity set above.
    f.now += 2500;
    f.builds->resumeIfIdle();
    // The first entry carries the old token and is skipped, so the second one is running as soon
    // as resumeIfIdle returns.
    EXPECT_EQ (f.builds->runningMembershipToken, f.token());
    ASSERT_TRUE (f.idle());
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (db, ref), f.token());
    EXPECT_EQ (f.builtIds, juce::StringArray { "kicks" });
    EXPECT_TRUE (f.builds->membershipQueue.empty()) << "the deleted collection's entry was drained as stale";
    const auto log = QuilloLog::getLogFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("membership build: dropped stale queued build (ref " + juce::String (ref) + ")"));
    EXPECT_TRUE (log.contains ("membership build: dropped stale queued build (ref " + juce::String (ref + 1) + ")"));
    EXPECT_TRUE (log.contains ("membership build: done (ref " + juce::String (ref) + ")"));
}

TEST (MembershipBuilds, TheRunningBuildIsNotQueuedAgain)
{
    BuildsFixture f ("membership-running");
    const auto ref = CollectionMembership::internCollectionKey (f.library.db, f.kicks.id);
    // The build waits for the write lock the test holds.
    ASSERT_TRUE (f.library.db.beginTransaction());
    f.builds->scheduleMembershipBuild (ref, f.kicks, f.token(), true);
    ASSERT_TRUE (f.builds->membershipBuildRunning.load());
    f.builds->scheduleMembershipBuild (ref, f.kicks, f.token(), true);
    f.builds->scheduleMembershipBuild (ref, f.kicks, f.token(), false);
    EXPECT_TRUE (f.builds->membershipQueue.empty()) << "that very build is under way";
    // A request is the same when both ref and token match, so another token for the running ref is
    // queued.
    f.builds->scheduleMembershipBuild (ref, f.kicks, "another", false);
    ASSERT_EQ (f.builds->membershipQueue.size(), 1u);
    EXPECT_EQ (f.builds->membershipQueue.front().token, "another");
    ASSERT_TRUE (f.library.db.rollbackTransaction());
    ASSERT_TRUE (f.idle());
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (f.library.db, ref), f.token());
    EXPECT_TRUE (f.builds->membershipQueue.empty()) << "the other token was dropped as stale";
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains ("membership build: dropped stale queued build (ref " + juce::String (ref) + ")"));
}

TEST (MembershipBuilds, ABuildAnImportDroppedBeforeItBeganLetsTheNextOneRun)
{
    BuildsFixture f ("membership-import");
    const auto ref = CollectionMembership::internCollectionKey (f.library.db, f.kicks.id);
    // Every place of the window's workers held: the build waits for one.
    juce::WaitableEvent release (true);
    std::atomic<int> holding { 0 };
    quillo::ui::WindowWorkers::Lane holders (f.workers, f.workers.jobsAtOnce());
    // Released however the test ends, before the lane waits for its jobs.
    const std::unique_ptr<juce::WaitableEvent, void (*) (juce::WaitableEvent*)> releaseAtEnd (&release, [] (juce::WaitableEvent* e) { e->signal(); });
    for (int i = 0; i < f.workers.jobsAtOnce(); ++i)
        holders.addJob ([&] { ++holding; release.wait (-1); });
    // Until all places are taken, a scheduled build could still slip into a free one.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return holding.load() == f.workers.jobsAtOnce(); }, quillo::test::failureDeadline));
    f.builds->scheduleMembershipBuild (ref, f.kicks, f.token(), true);
    // The flag is set when the build is handed over, not when a worker picks it up.
    ASSERT_TRUE (f.builds->membershipBuildRunning.load());

    // Cancelled before the workers are released, so the build is dropped without having begun. The
    // running flag must still be cleared, or the next build could not start.
    f.builds->cancelAll();
    release.signal();
    ASSERT_TRUE (holders.waitUntilIdle (30000));
    EXPECT_TRUE (f.idle()) << "the dropped build returns";
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains ("membership build: failed/cancelled (ref " + juce::String (ref) + ")"));

    // A new flag object takes the place of the cancelled one, so anything still sharing the old
    // flag keeps seeing its value.
    f.builds->membershipCancelFlag = std::make_shared<std::atomic<bool>> (false);
    f.builds->scheduleMembershipBuild (ref, f.kicks, f.token(), true);
    ASSERT_TRUE (f.idle());
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (f.library.db, ref), f.token());
}

TEST (MembershipBuilds, AFailedBuildLeavesNoToken)
{
    BuildsFixture f ("membership-fail");
    const auto ref = CollectionMembership::internCollectionKey (f.library.db, f.kicks.id);
    // Gives the collection an earlier membership under another token, so the failed build has
    // something to leave behind.
    ASSERT_TRUE (CollectionMembership::rebuildCollectionMembership (f.library.db, ref, f.kicks, "old"));
    // The build waits for the write lock the test holds until the cancel is raised.
    ASSERT_TRUE (f.library.db.beginTransaction());
    f.builds->scheduleMembershipBuild (ref, f.kicks, f.token(), true);
    // The order matters: the lock keeps the build from finishing, the cancel is raised meanwhile,
    // and then the lock is given up.
    f.builds->membershipCancelFlag->store (true);
    ASSERT_TRUE (f.library.db.rollbackTransaction());
    ASSERT_TRUE (f.idle());
    EXPECT_TRUE (f.builtIds.isEmpty());
    // The stored token may be the earlier one or none, but it must not claim that the cancelled
    // build is current.
    EXPECT_NE (CollectionMembership::getCollectionMembershipToken (f.library.db, ref), f.token());
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains ("membership build: failed/cancelled (ref " + juce::String (ref) + ")"));
}
