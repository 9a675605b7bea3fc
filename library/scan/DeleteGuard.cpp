/*
 * Decides whether a scan's deletions may go ahead, for the whole set at once: a single doubtful
 * candidate holds all of them back. The cheap test, whether a candidate's file exists, runs first.
 * Only a large deletion on a network or removable volume goes on to a second listing of the
 * folder, which must miss exactly the same files as the plan did. Nothing is deleted here; the
 * caller acts on the answer.
 */
#include "library/scan/DeleteGuard.h"

#include "app/log/QuilloLog.h"
#include "app/platform/VolumeClassifier.h"
#include "library/scan/FolderWalk.h"

#include <set>

namespace LibraryScan
{
bool isNetworkOrRemovableFolder (const juce::File& folder)
{
    return quillo::platform::VolumeClassifier::isExternalOrNetwork (folder.getFullPathName());
}

// A folder that now bears the candidate's name does not count as the file, so the row may still
// go. A relative path is resolved against the working directory first, because juce::File expects
// absolute ones.
bool candidateFileExists (const juce::String& path)
{
    if (path.isEmpty())
        return false;
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                       : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    return file.exists() && ! file.isDirectory();
}

bool deleteCandidatesStillMissing (const juce::File& folder, const juce::StringArray& candidates,
                                   const DeleteGuardPolicy& policy, const juce::String& stage)
{
    for (const auto& candidate : candidates)
    {
        const bool exists = policy.candidateExists ? policy.candidateExists (candidate) : candidateFileExists (candidate);
        if (exists)
        {
            QuilloLog::write ("WARNING scan delete guard: suppressed " + juce::String (candidates.size())
                              + " candidate(s); a candidate exists " + stage + " under " + folder.getFullPathName());
            return false;
        }
    }
    return true;
}

// With 10 candidates, 39 existing rows make it large (40 > 39) and 40 rows do not (40 > 40 fails).
// Nine candidates are never large, even when they are all the rows. The 64-bit product cannot
// overflow.
bool isLargeDeletion (int candidateCount, int existingCount)
{
    return candidateCount > 9 && existingCount > 0 && (std::int64_t) candidateCount * 4 > existingCount;
}

// The excluded subfolders must be left out here too: if their files were listed, rows due for
// deletion there would look present and the comparison in deletesAllowed would fail.
juce::StringArray listFolderMidiFiles (const juce::File& folder, const juce::StringArray& excludedFolders)
{
    bool cancelled = false;
    juce::StringArray paths;
    for (const auto& file : collectMidiFiles (folder, {}, cancelled, excludedFolders))
        paths.add (file.getFullPathName());
    return paths;
}

bool deletesAllowed (const ScanPlan& deletes, const DeleteGuardPolicy& policy, const juce::StringArray& excludedFolders)
{
    if (deletes.toDelete.isEmpty())
        return true;
    if (! deleteCandidatesStillMissing (deletes.root, deletes.toDelete, policy, DeleteStage::beforeThreshold))
        return false;

    const bool large = isLargeDeletion (deletes.toDelete.size(), deletes.existingCount);
    // A set hook is asked even for a small deletion.
    const bool network = policy.isNetworkVolume ? policy.isNetworkVolume (deletes.root)
                                                : (large && isNetworkOrRemovableFolder (deletes.root));
    if (! large || ! network)
        return true;

    const auto folderPath = deletes.root.getFullPathName();
    const auto listing = policy.enumerateFolder ? policy.enumerateFolder (deletes.root)
                                                : listFolderMidiFiles (deletes.root, excludedFolders);
    // Paths are matched as exact text, so the listing has to spell them as the plan's existing
    // paths do.
    const std::set<juce::String> listed (listing.begin(), listing.end());
    std::set<juce::String> missingAgain;
    for (const auto& path : deletes.existingPaths)
        if (listed.count (path) == 0)
            missingAgain.insert (path);
    const std::set<juce::String> candidates (deletes.toDelete.begin(), deletes.toDelete.end());
    // Sets, so order and duplicates do not matter. With rows A, B and C and candidate C, a listing
    // without B and C gives {B, C}, and one that shows C again gives an empty set; both differ
    // from {C} and stop the deletion.
    const bool identical = missingAgain == candidates;

    if (! identical)
    {
        QuilloLog::write ("WARNING scan delete guard: suppressed " + juce::String (deletes.toDelete.size())
                          + " network candidate(s); re-enumeration differed under " + folderPath);
        return false;
    }
    // The second listing can take a while, so files that came back during it are looked for once
    // more.
    if (! deleteCandidatesStillMissing (deletes.root, deletes.toDelete, policy, DeleteStage::afterReEnumeration))
        return false;
    QuilloLog::write ("scan delete guard: released " + juce::String (deletes.toDelete.size())
                      + " network candidate(s) after identical re-enumeration under " + folderPath);
    return true;
}
} // namespace LibraryScan
