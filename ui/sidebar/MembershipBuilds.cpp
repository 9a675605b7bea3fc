/*
 * Runs queued membership builds one at a time and tells the window about those that succeed. A
 * request enters through scheduleMembershipBuild and waits in the queue until
 * maybeStartMembershipBuild checks its token again and hands it to the library port. The answer
 * arrives in finished, which clears the running flag and pulls the next entry. While the
 * foreground is busy the queue is kept and marked deferred, and resumeIfIdle takes it up again.
 */
#include "ui/sidebar/MembershipBuilds.h"

#include "app/log/QuilloLog.h"
#include "ui/session/LibraryPort.h"
#include "library/browse/CollectionMembershipTokens.h"

#include <algorithm>

namespace quillo::ui
{
bool isBuiltInSmartCollectionId (const juce::String& id)
{
    return juce::StringArray { "bass", "chord", "drums", "pad", "melody", "plucks", "arpeggios" }.contains (id.toLowerCase());
}

MembershipBuilds::MembershipBuilds (LibraryPort& l, WindowWorkers& workers, Hooks h, std::shared_ptr<std::atomic<bool>> editorGoneFlag)
    : membershipPool (workers, 1), library (l), hooks (std::move (h)), gone (std::move (editorGoneFlag))
{
}

MembershipBuilds::~MembershipBuilds()
{
    // Set before the lane stops, so an answer still on its way, or one raised by a dropped job,
    // cannot call into this object.
    destroyed->store (true);
    membershipCancelFlag->store (true);
    membershipPool.stop (2000);
}

void MembershipBuilds::scheduleMembershipBuild (std::int64_t ref, FlexibleCollection collection, juce::String token, bool front)
{
    if (ref < 1 || token.isEmpty())
        return;
    // The ref and token stay set after a build ends, so they count only together with the running
    // flag. The same ref with another token is a different build and is queued.
    if (membershipBuildRunning.load() && runningMembershipRef == ref && runningMembershipToken == token)
        return;
    const auto it = std::find_if (membershipQueue.begin(), membershipQueue.end(),
                                  [&] (const PendingMembershipBuild& p) { return p.ref == ref && p.token == token; });
    if (it == membershipQueue.end())
    {
        PendingMembershipBuild entry { ref, std::move (collection), std::move (token) };
        if (front)
            membershipQueue.push_front (std::move (entry));
        else
            membershipQueue.push_back (std::move (entry));
    }
    else if (front && it != membershipQueue.begin())
    {
        auto entry = std::move (*it);
        membershipQueue.erase (it);
        membershipQueue.push_front (std::move (entry));
    }
    maybeStartMembershipBuild();
}

void MembershipBuilds::maybeStartMembershipBuild()
{
    for (;;)
    {
        if ((hooks.legacyImportRunning && hooks.legacyImportRunning()) || membershipQueue.empty() || membershipBuildRunning.load())
            return;
        if (hooks.activity.busy (600.0))
        {
            membershipBuildDeferred = true;
            return;
        }
        auto entry = std::move (membershipQueue.front());
        membershipQueue.pop_front();
        const auto current = hooks.getCollection ? hooks.getCollection (entry.collection.id) : std::nullopt;
        const auto seq = hooks.libraryContentSeq ? hooks.libraryContentSeq() : 0;
        // The collection may have been edited or deleted while the entry waited, so the token is
        // computed afresh from the present state. On a mismatch the loop goes on to the next
        // entry.
        if (! current.has_value() || computeMembershipToken (seq, *current) != entry.token)
        {
            QuilloLog::write ("membership build: dropped stale queued build (ref " + juce::String (entry.ref) + ")");
            continue;
        }
        membershipBuildDeferred = false;
        runningMembershipRef = entry.ref;
        runningMembershipToken = entry.token;
        // One flag serves every build and cancelAll leaves it raised, so it is lowered before the
        // next job receives it.
        membershipCancelFlag->store (false);
        membershipBuildRunning.store (true);
        QuilloLog::write ("membership build: start (ref " + juce::String (entry.ref) + ")");
        // A job dropped before it ran (a legacy import empties the lane) still returns, as a
        // failed build, or no build would start again.
        const auto ref = entry.ref;
        const auto id = entry.collection.id;
        const auto answered = answerWhenDropped ({ gone, destroyed }, [this, ref, token = entry.token, id] { finished (false, ref, token, id); });
        library.buildCollectionMembership (membershipPool, ref, entry.collection, entry.token, membershipCancelFlag, { gone, destroyed },
                                           [this, ref, built = entry.token, id, answered] (bool ok)
                                           {
                                               // Marked before finished runs, so the drop callback
                                               // does not report this build a second time as
                                               // failed.
                                               answered->store (true);
                                               finished (ok, ref, built, id);
                                           });
        return;
    }
}

void MembershipBuilds::finished (bool ok, std::int64_t ref, const juce::String& token, const juce::String& collectionId)
{
    // Must come before maybeStartMembershipBuild below, which returns at once while a build counts
    // as running. A failed build is not queued again here.
    membershipBuildRunning.store (false);
    QuilloLog::write ("membership build: " + juce::String (ok ? "done" : "failed/cancelled") + " (ref " + juce::String (ref) + ")");
    if (ok && hooks.built)
        hooks.built (collectionId, token);
    maybeStartMembershipBuild();
}

void MembershipBuilds::resumeIfIdle()
{
    // Passes 2500 where the start check passes 600, so a deferred build waits for a longer quiet
    // spell.
    if (! membershipBuildDeferred || membershipBuildRunning.load() || hooks.activity.busy (2500.0))
        return;
    membershipBuildDeferred = false;
    QuilloLog::write ("membership build: RESUMED (foreground idle)");
    maybeStartMembershipBuild();
}

void MembershipBuilds::cancelAll()
{
    membershipCancelFlag->store (true);
    membershipPool.stop (2000);
    // Emptied so that the stopped build's failed answer, which calls maybeStartMembershipBuild,
    // finds nothing to start.
    membershipQueue.clear();
}
} // namespace quillo::ui
