/*
 * Finds out whether watched folders are reachable and updates their tree rows, without touching
 * slow volumes on the message thread. Two kinds of job share one lane: a presence check over many
 * roots, and a probe of a single path that may start an automount and look again later. Jobs only
 * read the disk; their answers are posted back, where the rows and the stored online state change.
 * A generation number guards the checks and a token per path guards the probes, so an answer that
 * comes after its timeout is ignored.
 */
#include "ui/sidebar/RootPresence.h"

#include "app/log/QuilloLog.h"
#include "app/platform/AutomountLauncher.h"
#include "ui/session/CardCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/sidebar/FolderTreeRefresh.h"

namespace quillo::ui
{
namespace
{
struct RootToCheck
{
    juce::int64 folderId = 0;
    juce::String path;
    // On an external or network volume with library files under it: an empty folder
    // there is the mount point of a share that is not mounted.
    bool emptyMeansMissing = false;
};

// Hidden files do not count, so a mount point holding nothing else is still empty. The scan is not
// recursive, and comparing the first position with the end iterator means one entry is enough to
// call the folder present.
bool isPresent (const RootToCheck& root)
{
    const juce::File folder (root.path);
    if (root.path.isEmpty() || ! folder.isDirectory())
        return false;
    if (! root.emptyMeansMissing)
        return true;
    return juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles)
           != juce::RangedDirectoryIterator();
}

// The listing is thrown away; it is made because a folder can appear to exist while its volume
// fails to answer. An empty folder still passes. This may block for long, so it belongs on the
// lane.
bool canList (const juce::String& path)
{
    const juce::File folder (path);
    if (path.isEmpty() || ! folder.exists() || ! folder.isDirectory())
        return false;
    try
    {
        (void) folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::yes);
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

RootPresence::RootPresence (WindowCommands& c, WindowWorkers& workers, Hooks h, std::shared_ptr<std::atomic<bool>> editorGoneFlag)
    : commands (c),
      hooks (std::move (h)),
      gone (std::move (editorGoneFlag)),
      probes (workers, 2, juce::Thread::Priority::normal, WindowWorkers::Lane::Going::leavesItsJobs)
{
}

RootPresence::~RootPresence()
{
    // The lane leaves its jobs running, so they may outlive this object. They use only captured
    // values, and this flag stops their posted answers and the delayed calls from reaching it.
    destroyed->store (true);
}

void RootPresence::after (int ms, std::function<void()> f)
{
    if (hooks.timing.callAfterDelay)
        return hooks.timing.callAfterDelay (ms, std::move (f));
    delayedCalls.push_back (std::make_unique<DelayedCall> (*this, std::move (f)));
    delayedCalls.back()->startTimer (ms);
}

void RootPresence::DelayedCall::timerCallback()
{
    stopTimer();
    auto f = std::move (call);
    auto& calls = owner.delayedCalls;
    // Taken out first: the call may schedule another.
    const auto it = std::find_if (calls.begin(), calls.end(), [this] (const auto& c) { return c.get() == this; });
    // Holds this timer until the function returns, since erasing it from the list would otherwise
    // delete the object whose method is running.
    std::unique_ptr<DelayedCall> self;
    if (it != calls.end())
    {
        self = std::move (*it);
        calls.erase (it);
    }
    if (f)
        f();
}

// The flags are captured as shared copies, so they can be read even after this object is gone; the
// object itself is touched only once both are clear.
std::function<void()> RootPresence::guarded (std::function<void (RootPresence&)> f)
{
    return [this, f = std::move (f), goneFlag = gone, here = destroyed]
    {
        if (! goneFlag->load() && ! here->load())
            f (*this);
    };
}

// Both flags must be lowered with the rows, or the node would go on counting its children as
// loaded. An open row is filled again at once, a closed one later.
void RootPresence::resetChildren (FolderTreeNode& row)
{
    row.clearSubItems();
    row.childrenLoaded = false;
    row.childrenChecked = false;
    if (row.isOpen())
        row.loadSubItems();
}

void RootPresence::periodicStart()
{
    const auto now = hooks.timing.nowMs();
    if (now - lastRootPresenceCheckMs < periodMs)
        return;
    // Stamped before the check is attempted, so one that is skipped or dropped also waits a full
    // period.
    lastRootPresenceCheckMs = now;
    std::vector<std::pair<juce::int64, juce::String>> roots;
    if (auto* root = hooks.rootNode ? hooks.rootNode() : nullptr)
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* row = root->childNode (i))
                roots.emplace_back (row->folderId, row->path.getFullPathName());
    startWatchedRootPresenceCheck (roots);
}

void RootPresence::startWatchedRootPresenceCheck (const std::vector<std::pair<juce::int64, juce::String>>& roots)
{
    if (rootPresenceInFlight)
        return;
    std::vector<RootToCheck> kept;
    for (const auto& [id, path] : roots)
        if (id >= 1 && path.isNotEmpty() && networkProbeTokens.count (path) == 0)
        {
            const bool external = hooks.isExternalOrNetwork && hooks.isExternalOrNetwork (path);
            // The hooks are asked here, before the job starts, so the job needs nothing but plain
            // values. The library is queried only for external or network paths.
            kept.push_back ({ id, path, external && hooks.hasFilesUnderPath && hooks.hasFilesUnderPath (path) });
        }
    if (kept.empty())
        return;
    // Both kinds of job count towards the cap, which keeps volumes that hang from piling up work.
    if (probes.getNumJobs() >= netProbeJobCap)
    {
        QuilloLog::write ("Root presence check dropped (job cap reached)");
        return;
    }
    rootPresenceInFlight = true;
    const auto generation = ++rootPresenceGeneration;
    probes.addJob ([this, kept, generation, goneFlag = gone, here = destroyed]
    {
        std::vector<Result> results;
        for (const auto& root : kept)
            results.push_back ({ root.folderId, root.path, isPresent (root) });
        if (goneFlag->load())
            return;
        WindowWorkers::postIfAlive ({ goneFlag, here }, [this, results, generation] { applyPresenceResults (generation, results); });
    });
    after (timeoutMs, guarded ([generation] (RootPresence& self)
    {
        if (! self.rootPresenceInFlight || generation != self.rootPresenceGeneration)
            return;
        // Raising the generation disowns the late job: if check 5 times out, the counter becomes 6
        // and an answer carrying 5 is dropped. Lowering the in-flight flag lets a new check start.
        ++self.rootPresenceGeneration;
        self.rootPresenceInFlight = false;
        QuilloLog::write ("Root presence check timed out, retrying on the next folder refresh");
    }));
}

void RootPresence::applyPresenceResults (juce::int64 generation, const std::vector<Result>& results)
{
    if (generation != rootPresenceGeneration)
        return;
    rootPresenceInFlight = false;
    auto* root = hooks.rootNode ? hooks.rootNode() : nullptr;
    if (root == nullptr || results.empty())
        return;
    bool changed = false;
    for (const auto& result : results)
    {
        // A probe of this path began after the check did, and its result decides instead.
        if (networkProbeTokens.count (result.path) > 0)
            continue;
        FolderTreeNode* row = nullptr;
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* candidate = root->childNode (i); candidate != nullptr && candidate->folderId == result.folderId
                                                       && candidate->path.getFullPathName() == result.path)
                row = candidate;
        // The tree may have been rebuilt meanwhile, so the row must match by id and path. A row
        // whose state is unchanged keeps its children.
        if (row == nullptr || row->isOnline == result.present)
            continue;
        row->isOnline = result.present;
        if (hooks.setWatchedFolderOnline)
            hooks.setWatchedFolderOnline (result.folderId, result.present);
        resetChildren (*row);
        row->repaintItem();
        QuilloLog::write ((result.present ? "Watched root back: " : "Watched root missing: ") + result.path);
        changed = true;
    }
    if (changed && hooks.repaintTree)
        hooks.repaintTree();
}

// A first probe, with reconnect false, launches the automounter when the path cannot be listed.
// Its offline result schedules a second probe with reconnect true, which only looks again and ends
// the sequence either way. One probe per path runs at a time.
void RootPresence::startNetworkFolderProbe (const juce::String& path, juce::int64 folderId, bool reconnect)
{
    if (networkProbeTokens.count (path) > 0)
        return;
    if (probes.getNumJobs() >= netProbeJobCap)
    {
        QuilloLog::write ("Network folder probe dropped (job cap reached): " + path);
        return;
    }
    const auto token = ++networkProbeSequence;
    networkProbeTokens[path] = token;
    probes.addJob ([this, path, folderId, token, reconnect, goneFlag = gone, here = destroyed]
    {
        const bool accessible = canList (path);
        QuilloLog::write ("Network folder access check: '" + path + "' exists=" + (accessible ? "1" : "0"));
        if (! reconnect && ! accessible)
            QuilloLog::write ((platform::AutomountLauncher::launch (path) ? "Network folder automount probe started: "
                                                                          : "Network folder automount probe failed to start: ")
                              + path);
        if (goneFlag->load())
            return;
        WindowWorkers::postIfAlive ({ goneFlag, here },
                                    [this, path, folderId, token, accessible, reconnect]
                                    { applyNetworkProbeResult (path, folderId, token, accessible, reconnect); });
    });
    after (timeoutMs, guarded ([path, folderId, token, reconnect] (RootPresence& self)
    {
        const auto it = self.networkProbeTokens.find (path);
        if (it == self.networkProbeTokens.end() || it->second != token)
            return;
        QuilloLog::write ("Network folder probe timed out (assuming offline): " + path);
        // Goes through the normal result path, so a first probe that hangs still marks the row
        // offline and gets its later retry.
        self.applyNetworkProbeResult (path, folderId, token, false, reconnect);
    }));
}

void RootPresence::applyNetworkProbeResult (const juce::String& path, juce::int64 folderId, juce::int64 token, bool online, bool reconnect)
{
    const auto it = networkProbeTokens.find (path);
    if (it == networkProbeTokens.end() || it->second != token)
        return;
    // Erased before the row is looked up, so the path can be probed again even if its row has
    // gone, and a second answer with this token finds nothing.
    networkProbeTokens.erase (it);
    auto* root = hooks.rootNode ? hooks.rootNode() : nullptr;
    if (root == nullptr)
        return;
    auto* row = FolderTreeRefresh::findRealizedFolderNodeByPath (root, path);
    if (row == nullptr || row->folderId != folderId)
        return;

    if (online)
    {
        const bool wasOnline = row->isOnline;
        row->isOnline = true;
        if (folderId >= 1 && hooks.setWatchedFolderOnline)
            hooks.setWatchedFolderOnline (folderId, true);
        resetChildren (*row);
        if (! wasOnline)
            commands.perform (command::ClearNotePatternCache {});
        row->repaintItem();
        if (reconnect)
        {
            if (hooks.repaintTree)
                hooks.repaintTree();
            QuilloLog::write ("Network folder reconnect succeeded: " + path);
        }
        else
            QuilloLog::write ("Network folder online: " + path);
        return;
    }
    if (reconnect)
    {
        QuilloLog::write ("Network folder reconnect check still offline: " + path);
        return;
    }
    if (row->isOnline)
    {
        row->isOnline = false;
        if (folderId >= 1 && hooks.setWatchedFolderOnline)
            hooks.setWatchedFolderOnline (folderId, false);
        // Unlike resetChildren, this does not load an open row again, which would read the folder
        // just found unreachable.
        row->clearSubItems();
        row->childrenLoaded = false;
        row->childrenChecked = false;
        row->repaintItem();
        if (hooks.repaintTree)
            hooks.repaintTree();
        QuilloLog::write ("Network folder marked offline: " + path);
    }
    // Reached also when the row was already offline, so each failed first probe gets one retry,
    // leaving the automounter time to mount the volume.
    after (reconnectDelayMs, guarded ([path, folderId] (RootPresence& self) { self.startNetworkFolderProbe (path, folderId, true); }));
}
} // namespace quillo::ui
