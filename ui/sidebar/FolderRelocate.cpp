/*
 * Moves a missing watched folder to where it lives now, as a chain of asynchronous steps on the
 * message thread. beginFolderRelocate either searches other volumes or opens the chooser; either
 * can lead to proposeFolderRelocate, which samples files at the new place and then at the places
 * other missing folders would get from the same path change. confirmFolderRelocate picks a dialog
 * from those counts, and runFolderRelocate hands the accepted moves to hooks.relocate. The steps
 * share chooserOpen, volumeLookupPending and the lookup generation, and late answers first check
 * that the window and this object still exist.
 */
#include "ui/sidebar/FolderRelocate.h"

#include "app/log/QuilloLog.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileSystem.h"
#include "ui/sidebar/FolderQuestions.h"
#include "ui/toolkit/CountText.h"

namespace quillo::ui
{
namespace
{
// The sample of the folder being repaired decides whether a move is offered; the smaller sample of
// another folder sorts it into fitting() or rest().
constexpr int ownSamples = 20;
constexpr int otherSamples = 5;
constexpr int listedFolders = 8;

// At most listedFolders lines: 11 folders give 8 lines and then "... and 3 more".
juce::String folderList (const std::vector<BulkRelocateFolder>& folders)
{
    juce::String text;
    for (size_t i = 0; i < folders.size() && i < (size_t) listedFolders; ++i)
    {
        const auto& f = folders[i];
        text << f.displayName;
        // Counts stay out when nothing was sampled, as for a folder the path change does not fit,
        // which is not probed.
        if (f.sampled > 0 || f.found > 0)
            text << " (" << f.found << "/" << f.sampled << ")";
        text << "\n";
    }
    if (folders.size() > (size_t) listedFolders)
        text << TRANS ("... and %d more").replace ("%d", juce::String ((int) (folders.size() - listedFolders))) << "\n";
    return text;
}
} // namespace

std::vector<BulkRelocateFolder> BulkRelocatePlan::fitting() const
{
    std::vector<BulkRelocateFolder> out;
    // With counts of zero or more this is the exact opposite of the test in rest(), so a folder
    // lands in one list only; change the two together. An empty sample says nothing against the
    // new path and still fits, while 0 of 5 goes to rest().
    for (const auto& f : folders)
        if (f.fitsPathChange && (f.found > 0 || f.sampled == 0))
            out.push_back (f);
    return out;
}

std::vector<BulkRelocateFolder> BulkRelocatePlan::rest() const
{
    std::vector<BulkRelocateFolder> out;
    for (const auto& f : folders)
        if (! f.fitsPathChange || (f.sampled > 0 && f.found == 0))
            out.push_back (f);
    return out;
}

namespace RelocateTexts
{
juce::String folderRelocateFailureText (const juce::String& code)
{
    if (code == "maintenance-busy")
        return TRANS ("Quillo is working on the library right now. Please try again in a moment.");
    if (code == "target-exists" || code == "duplicate-folder" || code == "file-path-collision")
        return TRANS ("Another folder in your library already uses that location. Nothing was changed.");
    if (code == "stack-overlap")
        return TRANS ("That location overlaps another folder being moved. Nothing was changed.");
    // These codes arrive after the folder itself has moved, so their text must not say that
    // nothing was changed.
    if (code.startsWith ("loop-regions-") || code.startsWith ("set-"))
        return TRANS ("The folder was moved, but some loop regions or saved sets could not be updated.");
    // Codes without a branch of their own end here, such as the "db-open-failed" that
    // proposeFolderRelocate passes for a failed probe.
    return TRANS ("The folder could not be moved. Nothing was changed.");
}

// folderCount includes the folder being repaired: with two others it is 3, giving "Move 3 folders"
// while the box is ticked and "Change location" once it is cleared.
juce::String relocateRunButtonText (int folderCount, bool alsoMoveOthers)
{
    if (folderCount > 1 && alsoMoveOthers)
        return TRANS ("Move %d folders").replace ("%d", juce::String (folderCount));
    return TRANS ("Change location");
}

// Walks both paths upwards together while their last names match: /Volumes/A/Music/Loops and
// /Volumes/B/Music/Loops lose Loops and Music, leaving /Volumes/A and /Volumes/B, so folders
// elsewhere below /Volumes/A can fit the change too. When the last names differ from the start,
// the full paths come back unshortened.
PathPrefixRelocation sharedPathChange (const juce::String& oldPath, const juce::String& newPath)
{
    auto from = oldPath, to = newPath;
    if (from.isEmpty() || to.isEmpty() || from == to)
        return {};
    for (;;)
    {
        const juce::File a (from), b (to);
        const auto nameA = a.getFileName(), nameB = b.getFileName();
        if (nameA.isEmpty() || nameB.isEmpty() || nameA != nameB)
            break;
        const auto parentA = a.getParentDirectory().getFullPathName();
        const auto parentB = b.getParentDirectory().getFullPathName();
        // A parent equal to its own path means the root is reached; without this stop the loop
        // would repeat the same pair forever.
        if (parentA == from || parentB == to)
            break;
        from = parentA;
        to = parentB;
    }
    return { from, to };
}

BulkRelocatePlan planFor (juce::int64 folderId, const PathPrefixRelocation& change,
                          const std::vector<LibraryBrowse::WatchedFolder>& watchedFolders)
{
    BulkRelocatePlan plan;
    if (change.oldPrefix.isEmpty() || change.newPrefix.isEmpty())
        return plan;
    plan.fromPrefix = change.oldPrefix;
    plan.toPrefix = change.newPrefix;
    for (const auto& folder : watchedFolders)
    {
        // The folder being repaired is added to the move separately by confirmFolderRelocate, so
        // listing it here would move it twice.
        if (folder.id == folderId || folder.isOnline || ! folder.enabled)
            continue;
        BulkRelocateFolder entry;
        entry.folderId = folder.id;
        entry.displayName = folder.displayName;
        entry.oldPath = folder.folderPath;
        // A result equal to the old path would be a move onto itself, so it does not count as
        // fitting. Such a folder is still listed, with an empty newPath, and ends up in rest().
        if (const auto moved = PathPrefixRelocator::relocatePathByPrefix (folder.folderPath, { change }); moved && *moved != folder.folderPath)
        {
            entry.newPath = *moved;
            entry.fitsPathChange = true;
        }
        plan.folders.push_back (entry);
    }
    return plan;
}

// An empty sample is not foreign: 0 of 0 gives no evidence either way, while 0 of 20 is a clear
// mismatch.
bool looksForeign (const master::RelocateProbeOutcome& probe) { return probe.sampled >= 1 && probe.found == 0; }

juce::String confirmationTitle (const juce::File& oldFolder)
{
    return TRANS ("Change location - {name}").replace ("{name}", oldFolder.getFileName());
}

// Follows the same decisions as confirmFolderRelocate and has to stay in step with it: a foreign
// probe ends the text early, because that dialog offers no move, and the path change is explained
// just when the dialog has a checkbox for the other folders.
juce::String confirmationBody (const juce::File& oldFolder, const juce::File& newFolder, const master::RelocateProbeOutcome& probe,
                               const BulkRelocatePlan& plan, bool foundOnAnotherDrive)
{
    juce::String body;
    if (foundOnAnotherDrive)
        body << TRANS ("This folder was found on another drive:") << "\n";
    body << oldFolder.getFullPathName() << "\n" << "-> " << newFolder.getFullPathName() << "\n\n";
    if (looksForeign (probe))
        return body + TRANS ("None of the sampled files are in this folder.") + "\n" + TRANS ("This does not look like the same folder.");

    body << countOfText (probe.found, probe.sampled, NEEDS_TRANS ("Sample: %d of %n file found."), NEEDS_TRANS ("Sample: %d of %n files found."))
         << "\n"
         << countText (probe.total, NEEDS_TRANS ("%d file is re-linked, not scanned again."), NEEDS_TRANS ("%d files are re-linked, not scanned again.")) << "\n\n";
    // A sample with no hit has already returned above, so this is a partial one such as 17 of 20.
    if (probe.sampled > 0 && probe.found < probe.sampled)
        body << TRANS ("Some files are not at the new location. They stay in the library and are marked as missing.") << "\n\n";
    body << TRANS ("Ratings, comments, genres, collections, loop regions and saved set files are kept.") << "\n"
         << TRANS ("A project you already saved in your DAW still points at the old location.");

    const auto fits = plan.fitting();
    // Folders in rest() are named only beside fitting ones; without a fitting folder they go
    // unmentioned.
    if (fits.empty())
        return body;
    body << "\n\n" << TRANS ("Shared path change:") << "\n" << plan.fromPrefix << " -> " << plan.toPrefix << "\n\n"
         << TRANS ("These other missing folders fit the same path change:") << "\n" << folderList (fits);
    if (const auto others = plan.rest(); ! others.empty())
        body << "\n" << TRANS ("These missing folders need their own repair:") << "\n" << folderList (others);
    return body;
}

// The file count picks the singular or plural text and the folder count goes into %n afterwards: 3
// and 120 give "Moved 3 folders, 120 files re-linked".
juce::String doneReceipt (int folders, int movedFiles)
{
    if (folders > 1)
        return countText (movedFiles, NEEDS_TRANS ("Moved %n folders, %d file re-linked"), NEEDS_TRANS ("Moved %n folders, %d files re-linked")).replace ("%n", juce::String (folders));
    return countText (movedFiles, NEEDS_TRANS ("Moved folder, %d file re-linked"), NEEDS_TRANS ("Moved folder, %d files re-linked"));
}

// Entries of unknown status are skipped, and so are names that are not valid UTF-8, because
// String::fromUTF8 needs valid bytes to build the path.
juce::StringArray mountedVolumes (const juce::StringArray& mountFolders)
{
    juce::StringArray volumes;
    for (const auto& mountFolder : mountFolders)
        for (const auto& entry : platform::readFolder (mountFolder.toStdString()))
        {
            // A link there is an alias of a volume, never a volume of its own.
            if (entry.isLink || ! entry.isDirectory || ! entry.statusKnown
                || ! juce::CharPointer_UTF8::isValidString (entry.name.c_str(), (int) entry.name.size()))
                continue;
            volumes.add (platform::fileBelow (juce::File (mountFolder), juce::String::fromUTF8 (entry.name.c_str(), (int) entry.name.size()))
                             .getFullPathName());
        }
    return volumes;
}

juce::String findVolumeCandidate (const juce::String& oldPath, const juce::StringArray& mountFolders)
{
    // The folder is back at its old place, so no other volume is offered.
    if (oldPath.isNotEmpty() && juce::File (oldPath).isDirectory())
        return {};
    juce::StringArray existing;
    // Each check goes to the disk and may block on a slow volume, so this belongs on the probe
    // lane and not on the message thread.
    for (const auto& candidate : PathPrefixRelocator::deriveVolumeSwapCandidates (oldPath, mountedVolumes (mountFolders), mountFolders))
        if (juce::File (candidate).isDirectory())
            existing.add (candidate);
    if (existing.size() >= 2)
        QuilloLog::write ("Relocate: " + juce::String (existing.size()) + " volumes hold " + oldPath + " -- asking instead of guessing");
    // A hit on one volume is returned; hits on two give the same empty result as no hit, and the
    // caller then opens the chooser.
    return existing.size() == 1 ? existing[0] : juce::String();
}
} // namespace RelocateTexts

void FolderRelocator::TimeOut::timerCallback()
{
    // A juce::Timer repeats until stopped. Stopping it before the call makes this a one-shot and
    // leaves alone a timer that the call itself starts.
    stopTimer();
    if (call)
        call();
}

// The questions object is held by reference and must outlive this one. The flag is shared, so a
// job on the probe lane can still read it after the window has gone.
FolderRelocator::FolderRelocator (Hooks h, FolderQuestions& q, std::shared_ptr<std::atomic<bool>> flag)
    : hooks (std::move (h)), questions (q), goneFlag (std::move (flag))
{
}

FolderRelocator::~FolderRelocator()
{
    timeOut.stopTimer();
    // Pending closures own a share of this flag and can see the end of the object without touching
    // it.
    destroyed->store (true);
}

std::function<bool()> FolderRelocator::stillHere() const
{
    // Captures the two flags and not this, so the check may be called after the object is gone.
    // Callbacks holding a raw this must ask it before they use a member.
    return [flag = goneFlag, gone = destroyed] { return ! flag->load() && ! gone->load(); };
}

void FolderRelocator::beginFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, bool tryVolumeCandidate)
{
    // One chooser or one lookup at a time. The dialogs' "Choose another folder..." comes back
    // through here too, so both flags must be clear by then.
    if (folderId <= 0 || chooserOpen || volumeLookupPending)
        return;
    // A folder that was already offered a candidate goes straight to the chooser; one whose search
    // found nothing is searched again.
    if (tryVolumeCandidate && volumeCandidateOfferedIds.count (folderId) == 0)
        return findRelocateVolumeCandidate (folderId, oldFolder);
    openChooser (folderId, oldFolder);
}

void FolderRelocator::openChooser (juce::int64 folderId, const juce::File& oldFolder)
{
    const auto oldPath = oldFolder.getFullPathName();
    // For /Volumes/A/Loops the chooser starts in /Volumes/A. If that is missing too, or the folder
    // sits directly below the root, it starts in the music folder.
    const auto parentPath = oldPath.upToLastOccurrenceOf ("/", false, false);
    auto start = juce::File::isAbsolutePath (parentPath) ? juce::File (parentPath) : juce::File();
    if (parentPath.isEmpty() || ! start.isDirectory())
        start = hooks.musicFolder ? hooks.musicFolder() : juce::File();

    chooserOpen = true;
    questions.chooseFolder (TRANS ("Select the new location of this folder"), start,
                            [this, here = stillHere(), folderId, oldFolder] (juce::File chosen)
                            {
                                if (! here())
                                    return;
                                // Cleared on cancel as well, or beginFolderRelocate would refuse
                                // from then on.
                                chooserOpen = false;
                                if (hooks.updateLeftButtons)
                                    hooks.updateLeftButtons();
                                // Choosing the old path again leaves nothing to move, so it is
                                // treated like a cancel.
                                if (chosen != juce::File() && chosen.getFullPathName() != oldFolder.getFullPathName())
                                    proposeFolderRelocate (folderId, oldFolder, chosen, false);
                            });
    if (hooks.updateLeftButtons)
        hooks.updateLeftButtons();
}

// Lets the search job race the time-out. Whichever reaches applyRelocateVolumeCandidate first
// clears volumeLookupPending, and the loser is dropped. hooks.probes must be set.
void FolderRelocator::findRelocateVolumeCandidate (juce::int64 folderId, const juce::File& oldFolder)
{
    volumeLookupPending = true;
    // Tells a late job from the current one: if lookup 1 times out and lookup 2 is running when
    // job 1 finishes, 1 does not match 2 and its result is ignored.
    const auto generation = ++volumeLookupGeneration;
    const auto oldPath = oldFolder.getFullPathName();
    // The job works on copies of the path and mount folders and reads no member on its own thread;
    // this is used only inside the posted closure.
    hooks.probes->addJob ([this, flag = goneFlag, gone = destroyed, folderId, oldFolder, oldPath, generation, mounts = hooks.mountFolders]
    {
        const auto candidate = RelocateTexts::findVolumeCandidate (oldPath, mounts);
        if (flag->load())
            return;
        WindowWorkers::postIfAlive ({ flag, gone }, [this, folderId, oldFolder, generation, candidate]
                                    { applyRelocateVolumeCandidate (folderId, oldFolder, generation, candidate); });
    });
    // The time-out does not stop the job, which may still hang on a volume; it only lets the user
    // go on with the chooser.
    timeOut.call = [this, here = stillHere(), folderId, oldFolder, oldPath, generation]
    {
        if (! here() || ! volumeLookupPending || volumeLookupGeneration != generation)
            return;
        QuilloLog::write ("Relocate: volume lookup timed out, asking instead: " + oldPath);
        applyRelocateVolumeCandidate (folderId, oldFolder, generation, {});
    };
    timeOut.startTimer (volumeLookupTimeoutMs);
}

void FolderRelocator::applyRelocateVolumeCandidate (juce::int64 folderId, const juce::File& oldFolder, juce::int64 generation,
                                                    const juce::String& candidate)
{
    if (! volumeLookupPending || generation != volumeLookupGeneration)
        return;
    // Must be cleared before beginFolderRelocate, which returns at once while a lookup is pending.
    volumeLookupPending = false;
    timeOut.stopTimer();
    // Passing false skips the search; with true an empty result would start the same lookup again.
    if (candidate.isEmpty())
        return beginFolderRelocate (folderId, oldFolder, false);
    volumeCandidateOfferedIds.insert (folderId);
    QuilloLog::write ("Relocate: found on another volume " + oldFolder.getFullPathName() + " -> " + candidate);
    proposeFolderRelocate (folderId, oldFolder, juce::File (candidate), true);
}

void FolderRelocator::proposeFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, const juce::File& newFolder,
                                             bool foundOnAnotherDrive)
{
    QuilloLog::write ("Relocate: probing " + oldFolder.getFullPathName() + " -> " + newFolder.getFullPathName());
    if (! hooks.probe)
        return;
    hooks.probe (folderId, newFolder.getFullPathName(), ownSamples,
                 [this, here = stillHere(), folderId, oldFolder, newFolder, foundOnAnotherDrive] (master::RelocateProbeOutcome result)
    {
        if (! here())
            return;
        if (! result.ok)
            return questions.tell (TRANS ("Change location"), RelocateTexts::folderRelocateFailureText ("db-open-failed"));

        const auto change = RelocateTexts::sharedPathChange (oldFolder.getFullPathName(), newFolder.getFullPathName());
        auto plan = RelocateTexts::planFor (folderId, change, hooks.watchedFolders ? hooks.watchedFolders()
                                                                                    : std::vector<LibraryBrowse::WatchedFolder>());
        // Counts by path alone, since the other folders have not been probed yet; fitting() later
        // takes their samples into account.
        const auto fits = (int) std::count_if (plan.folders.begin(), plan.folders.end(), [] (const auto& f) { return f.fitsPathChange; });
        if (fits == 0)
            return confirmFolderRelocate (folderId, oldFolder, newFolder, result, {}, foundOnAnotherDrive);

        struct Pending
        {
            BulkRelocatePlan plan;
            int remaining = 0;
            bool failed = false;
        };
        // Shared by the callbacks of the other probes and freed with the last of them. They run on
        // the message thread, so the counter needs no lock.
        auto pending = std::make_shared<Pending>();
        pending->plan = std::move (plan);
        // Set in full before the first probe goes out, so an early answer cannot reach zero too
        // soon: 3 folders count 2, 1, 0 and the last answer opens the dialog.
        pending->remaining = fits;
        for (size_t i = 0; i < pending->plan.folders.size(); ++i)
        {
            const auto& folder = pending->plan.folders[i];
            if (! folder.fitsPathChange)
                continue;
            hooks.probe (folder.folderId, folder.newPath, otherSamples,
                         [this, here, pending, i, folderId, oldFolder, newFolder, result, foundOnAnotherDrive] (master::RelocateProbeOutcome other)
            {
                if (! here())
                    return;
                auto& entry = pending->plan.folders[i];
                if (other.ok)
                {
                    entry.sampled = other.sampled;
                    entry.found = other.found;
                    entry.total = other.total;
                }
                else
                    pending->failed = true;
                if (--pending->remaining > 0)
                    return;
                // One failed probe ends the whole proposal, but only once the other answers are
                // in, so the user gets a single message.
                if (pending->failed)
                    return questions.tell (TRANS ("Change location"), RelocateTexts::folderRelocateFailureText ("db-open-failed"));
                confirmFolderRelocate (folderId, oldFolder, newFolder, result, pending->plan, foundOnAnotherDrive);
            });
        }
    });
}

void FolderRelocator::confirmFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, const juce::File& newFolder,
                                             const master::RelocateProbeOutcome& probe, const BulkRelocatePlan& plan,
                                             bool foundOnAnotherDrive)
{
    QuilloLog::write ("Relocate: probe " + juce::String (probe.found) + "/" + juce::String (probe.sampled) + " of "
                      + juce::String (probe.total) + " files");
    const auto title = RelocateTexts::confirmationTitle (oldFolder);
    const auto body = RelocateTexts::confirmationBody (oldFolder, newFolder, probe, plan, foundOnAnotherDrive);
    const auto chooseAnother = TRANS ("Choose another folder...");
    const auto cancel = TRANS ("Cancel");
    const auto here = stillHere();

    // With no sampled file found, the dialog leads back to the chooser and offers no way to move
    // anyway.
    if (RelocateTexts::looksForeign (probe))
        return questions.askOkCancel (title, body, chooseAnother, cancel, [this, here, folderId, oldFolder] (bool again)
        {
            if (here() && again)
                beginFolderRelocate (folderId, oldFolder, false);
        });

    const auto fits = plan.fitting();
    const int k = (int) fits.size();
    // The search picked this folder, not the user, so the dialog adds a way to the chooser. The
    // third button or closing it changes nothing.
    if (k == 0 && foundOnAnotherDrive)
        return questions.askThree (title, body, TRANS ("Change location"), chooseAnother, cancel,
                                   [this, here, folderId, oldFolder, newFolder] (int answer)
        {
            if (! here())
                return;
            if (answer == 1)
                runFolderRelocate (folderId, oldFolder, newFolder, {});
            else if (answer == 2)
                beginFolderRelocate (folderId, oldFolder, false);
        });
    if (k == 0)
        return questions.askOkCancel (title, body, TRANS ("Change location"), cancel, [this, here, folderId, oldFolder, newFolder] (bool ok)
        {
            if (here() && ok)
                runFolderRelocate (folderId, oldFolder, newFolder, {});
        });

    // The repaired folder goes first because runFolderRelocate logs the front item as the primary
    // one.
    std::vector<LibraryBrowse::RelocateItem> all { { folderId, oldFolder.getFullPathName(), newFolder.getFullPathName() } };
    for (const auto& f : fits)
        all.push_back ({ f.folderId, f.oldPath, f.newPath });
    // The button text given here must match the box's initial state, so both start from true.
    questions.askWithCheckbox (title, body, RelocateTexts::relocateRunButtonText (k + 1, true), cancel,
                               countText (k, NEEDS_TRANS ("Also move the %d other folder"), NEEDS_TRANS ("Also move the %d other folders")), true,
                               [k] (bool ticked) { return RelocateTexts::relocateRunButtonText (k + 1, ticked); },
                               [this, here, folderId, oldFolder, newFolder, all] (bool ok, bool ticked)
    {
        if (! here() || ! ok)
            return;
        // An empty list stands for the repaired folder alone, which runFolderRelocate then fills
        // in.
        runFolderRelocate (folderId, oldFolder, newFolder, ticked ? all : std::vector<LibraryBrowse::RelocateItem>());
    });
}

void FolderRelocator::runFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, const juce::File& newFolder,
                                         std::vector<LibraryBrowse::RelocateItem> items)
{
    if (items.empty())
        items.push_back ({ folderId, oldFolder.getFullPathName(), newFolder.getFullPathName() });
    QuilloLog::write ("Relocate: starting " + juce::String ((int) items.size()) + " folder move(s), primary=" + items.front().oldPath
                      + " -> " + items.front().newPath);
    // Taken before items is moved away, as the receipt needs the count when the answer arrives.
    const int folders = (int) items.size();
    if (! hooks.relocate)
        return;
    hooks.relocate (std::move (items), [this, here = stillHere(), folders] (master::RelocateFoldersResult result)
    {
        if (! here())
            return;
        if (result.ok)
        {
            QuilloLog::write ("Relocate: done, " + juce::String (result.movedFiles) + " files re-linked");
            if (hooks.showReceipt)
                hooks.showReceipt (RelocateTexts::doneReceipt (folders, result.movedFiles));
            return;
        }
        QuilloLog::write ("Relocate: failed reason=" + result.reason + " detail=" + result.detail);
        // The user sees the text for the reason; the detail goes to the log only.
        questions.tell (TRANS ("Change location"), RelocateTexts::folderRelocateFailureText (result.reason));
    });
}
} // namespace quillo::ui
