#pragma once

#include "core/midi/NotePattern.h"
#include "core/rhythm/SkeletonTransform.h"
#include "library/records/FileRecord.h"
#include "ui/rhythm/RhythmPanelState.h"
#include "ui/rhythm/RhythmRuns.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

// What the Rhythm Transform tool shows and what is pending, apart from its window:
// the stored choices (filter, collapsed groups, options, channel, amounts), the
// inspected file and the run generation its results must carry, the slider
// recomputes waiting their turn, and which row is selected and playing.
// Message thread only; QuilloRhythmTransformPanel draws it.
class RhythmTransformModel
{
public:
    using Status = SkeletonTransform::TransformOutcome::Status;

    struct Group
    {
        juce::String id, name;
    };

    // A slider's amount waiting for its run; the newest sequence is the row's.
    struct Recompute
    {
        juce::String key;
        int amount = 0;
        int sequence = 0;
        bool preview = true;
    };

    RhythmTransformModel();

    //==== Groups and the stored choices ========================================
    // "rework" first, then every style family.
    const std::vector<Group>& groups() const noexcept { return groupList; }
    juce::StringArray groupIds() const;
    void restore (const RhythmPanelState& state);

    RhythmRuns::Options options() const;
    bool keepsGhosts() const noexcept { return keepGhosts; }
    bool protectsAccents() const noexcept { return protectAccents; }
    bool keepsSource() const noexcept { return keepSource; }
    bool withCompanions() const noexcept { return companions; }
    void setKeepGhosts (bool on) noexcept { keepGhosts = on; }
    void setProtectAccents (bool on) noexcept { protectAccents = on; }
    void setKeepSource (bool on) noexcept { keepSource = on; }
    void setWithCompanions (bool on) noexcept { companions = on; }

    // 0 Auto, else 1-16.
    int outputChannel() const noexcept { return channel; }
    // A channel menu result (100 Auto, 1-16, 0 dismissed); false when it changes nothing.
    bool chooseChannel (int itemId);
    juce::String channelLabel() const;
    // The channel the run reported for its results.
    int effectiveChannel() const noexcept { return runChannel; }
    void setEffectiveChannel (int c) noexcept { runChannel = c; }
    // The original plays on the chosen channel, or on 10 when the results went there.
    std::optional<int> originalForcedChannel() const;

    const std::map<juce::String, int>& amounts() const noexcept { return storedAmounts; }
    // False when the rework already stores this amount.
    bool storeAmount (const juce::String& reworkId, int amount);
    juce::var amountsAsVar() const;

    //==== Filter and collapsed groups ===========================================
    // Empty: All.
    const juce::String& filterFamily() const noexcept { return filter; }
    void setFilter (const juce::String& groupId) { filter = groupId; }
    // A filter on a group without rows shows All; the stored choice is the caller's to keep.
    bool showAllUnlessFilterHasRows (const std::set<juce::String>& groupsWithRows);
    bool isGroupShown (const juce::String& groupId) const { return filter.isEmpty() || filter == groupId; }
    bool isGroupCollapsed (const juce::String& groupId) const { return collapsed.count (groupId) > 0; }
    bool isGroupHidden (const juce::String& groupId) const { return ! isGroupShown (groupId) || isGroupCollapsed (groupId); }
    // Returns whether the group is collapsed now.
    bool toggleGroupCollapsed (const juce::String& groupId);
    juce::Array<juce::var> collapsedGroupIds() const;

    //==== The file and its runs =================================================
    // Takes the inspected file; true when its path or modification time differ, which
    // moves the generation on and forgets the last dispatch.
    bool setFile (const LibraryBrowse::FileRecord& record);
    const LibraryBrowse::FileRecord& file() const noexcept { return currentFile; }
    bool hasFile() const noexcept { return fileShown; }
    bool isActive() const noexcept { return tabActive; }
    // Returns whether the tab just became the shown one.
    bool setActive (bool nowActive);
    // True when the tab shows a file whose options differ from the last run's; notes them.
    bool takeDispatch();
    int generation() const noexcept { return runGeneration; }
    int nextGeneration() noexcept { return ++runGeneration; }
    bool isCurrentGeneration (int g) const noexcept { return g == runGeneration; }

    // The results go: pending recomputes, selection and the source pattern.
    void clearResults();
    void setSourcePattern (NotePattern pattern);
    const NotePattern& sourcePattern() const noexcept { return source; }
    bool hasSourcePattern() const noexcept { return ! source.notes.empty(); }

    void clearFamilyStatus() { familyStatus.clear(); }
    void noteFamilyWithoutResult (const juce::String& groupId, Status status) { familyStatus[groupId] = status; }
    std::optional<Status> familyStatusOf (const juce::String& groupId) const;

    bool isListVisible() const noexcept { return listShown; }
    void setListVisible (bool shown) noexcept { listShown = shown; }

    //==== Slider recomputes =====================================================
    // A burst on one row is one entry: its newest amount and sequence, a preview
    // only while every queued change was one. Returns the sequence.
    int queueRecompute (const juce::String& key, int amount, bool preview);
    // The oldest entry, taken off the queue.
    std::optional<Recompute> takeNextRecompute();
    bool hasPendingRecomputes() const noexcept { return ! recomputes.empty(); }
    bool isRecomputePending (const juce::String& key) const { return recomputes.count (key) > 0; }
    size_t pendingRecomputeCount() const noexcept { return recomputes.size(); }

    //==== Selection and audition ================================================
    const juce::String& selectedRowKey() const noexcept { return selectedKey; }
    void select (const juce::String& key) { selectedKey = key; }
    void clearSelection() { selectedKey.clear(); }

    const juce::String& playingRowKey() const noexcept { return playingKey; }
    const juce::String& playingPath() const noexcept { return playingFile; }
    bool isPlayingOriginal() const noexcept { return playingSource; }
    bool isPlaying() const noexcept { return playingKey.isNotEmpty(); }
    // The audition asked for; pending until the audition reports it.
    void startPlaying (const juce::String& key, const juce::String& path, bool original);
    // The playing row switches files (result or original) where it stands.
    void switchPlaying (const juce::String& path, bool original);
    void stopPlaying();
    // The file the playing row's audition is on.
    juce::String expectedAuditionPath() const;
    bool isAuditionOf (const juce::String& key, bool auditionActive, const juce::String& auditionPath) const;
    // Whether the row of this key and result plays in the audition as it stands.
    bool rowPlays (const juce::String& key, const juce::String& resultPath, bool auditionActive,
                   const juce::String& auditionPath) const;
    // The poll: an active audition ends the pending state; an ended one forgets the playing row.
    void followAudition (bool auditionActive);
    bool isAuditionPending() const noexcept { return auditionPending; }
    // True when the poll's audition signature differs from the last one, which it replaces.
    bool auditionSignatureChanged (const juce::String& signature);

private:
    std::vector<Group> groupList;
    bool keepGhosts = true, protectAccents = false, keepSource = true, companions = true;
    int channel = 0, runChannel = 10;
    std::map<juce::String, int> storedAmounts;
    juce::String filter;
    std::set<juce::String> collapsed;

    LibraryBrowse::FileRecord currentFile;
    bool fileShown = false, tabActive = false, listShown = false;
    juce::String sourceKey, dispatchKey;
    int runGeneration = 0;
    NotePattern source;
    std::map<juce::String, Status> familyStatus;

    struct PendingRecompute
    {
        int amount = 0;
        int sequence = 0;
        bool preview = true;
    };
    std::map<juce::String, PendingRecompute> recomputes;
    int recomputeSequence = 0;

    juce::String selectedKey, playingKey, playingFile;
    bool playingSource = false, auditionPending = false;
    juce::String lastAuditionSignature;
};
