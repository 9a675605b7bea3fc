#pragma once

#include "library/scan/DeleteGuardPolicy.h"
#include "library/scan/ScanPlan.h"

#include <juce_core/juce_core.h>

// The guard that keeps a scan from deleting rows (with their ratings, keys and
// memberships) because a listing came back incomplete or a file came back meanwhile.
// Scanner worker thread (any thread: it keeps no state).
namespace LibraryScan
{
// The four moments the still-missing test runs at.
namespace DeleteStage
{
inline constexpr const char* beforeThreshold = "before threshold evaluation";
inline constexpr const char* afterReEnumeration = "after re-enumeration";
inline constexpr const char* beforeDelete = "immediately before delete apply";
inline constexpr const char* beforeFallbackDelete = "immediately before fallback delete apply";
} // namespace DeleteStage

// True when no candidate exists (also for none); logs the warning at the first that does.
bool deleteCandidatesStillMissing (const juce::File& folder, const juce::StringArray& candidates,
                                   const DeleteGuardPolicy& policy, const juce::String& stage);

// A deletion this large (more than 9 paths and more than a quarter of the folder's rows)
// is confirmed by a second listing on network and removable volumes.
bool isLargeDeletion (int candidateCount, int existingCount);

// Whether the plan's deletions may go ahead. The built-in second listing leaves out the
// folder's excluded subfolders.
bool deletesAllowed (const ScanPlan& deletes, const DeleteGuardPolicy& policy, const juce::StringArray& excludedFolders);

// Built-in rules of the policy's hooks.
bool isNetworkOrRemovableFolder (const juce::File& folder);
bool candidateFileExists (const juce::String& path);
juce::StringArray listFolderMidiFiles (const juce::File& folder, const juce::StringArray& excludedFolders);
} // namespace LibraryScan
