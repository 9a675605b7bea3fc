/*
 * Holds the rhythm tool's choices and pending work as plain state that the panel queries and
 * changes. A new file or run moves the generation on, and a result carrying an older number no
 * longer counts as current. takeDispatch compares a key of file and options with the last one to
 * decide whether a run is due. Slider changes wait in a queue with one entry per row, ordered by a
 * running sequence. The playing row is tracked as the audition that was asked for, and
 * followAudition reconciles it with what the audition reports.
 */
#include "ui/rhythm/RhythmTransformModel.h"

#include "app/platform/FileTimes.h"
#include "core/rhythm/RhythmStyleLibrary.h"

#include <algorithm>

RhythmTransformModel::RhythmTransformModel()
{
    groupList.push_back ({ "rework", NEEDS_TRANS ("Rework") });
    for (const auto& family : RhythmStyleLibrary::allFamilies())
        groupList.push_back ({ family.id, family.name });
}

juce::StringArray RhythmTransformModel::groupIds() const
{
    juce::StringArray ids;
    for (const auto& group : groupList)
        ids.add (group.id);
    return ids;
}

void RhythmTransformModel::restore (const RhythmPanelState& state)
{
    collapsed = state.collapsedGroups;
    filter = state.filterFamily;
    keepGhosts = state.keepGhosts;
    protectAccents = state.protectAccents;
    keepSource = state.keepSource;
    companions = state.withCompanions;
    channel = state.outputChannel;
    storedAmounts = state.amounts;
}

RhythmRuns::Options RhythmTransformModel::options() const
{
    return { keepGhosts, protectAccents, keepSource, companions };
}

bool RhythmTransformModel::chooseChannel (int itemId)
{
    if (itemId == 0)
        return false;
    // Auto travels as menu id 100 because 0 already means the menu was dismissed; here it becomes
    // the stored 0.
    const int chosen = clampRhythmOutputChannel (itemId == 100 ? 0 : itemId);
    if (chosen == channel)
        return false;
    channel = chosen;
    return true;
}

juce::String RhythmTransformModel::channelLabel() const
{
    return channel < 1 ? TRANS ("Channel: Auto") : TRANS ("Channel %d").replace ("%d", juce::String (channel));
}

std::optional<int> RhythmTransformModel::originalForcedChannel() const
{
    if (channel >= 1)
        return channel;
    if (runChannel == 10)
        return 10;
    return std::nullopt;
}

bool RhythmTransformModel::storeAmount (const juce::String& reworkId, int amount)
{
    const auto stored = storedAmounts.find (reworkId);
    if (stored != storedAmounts.end() && stored->second == amount)
        return false;
    storedAmounts[reworkId] = amount;
    return true;
}

juce::var RhythmTransformModel::amountsAsVar() const
{
    auto* object = new juce::DynamicObject();
    for (const auto& [id, amount] : storedAmounts)
        object->setProperty (id, amount);
    return juce::var (object);
}

bool RhythmTransformModel::showAllUnlessFilterHasRows (const std::set<juce::String>& groupsWithRows)
{
    // An empty filter already shows everything, so it never counts as a change.
    if (filter.isEmpty() || groupsWithRows.count (filter) > 0)
        return false;
    filter.clear();
    return true;
}

bool RhythmTransformModel::toggleGroupCollapsed (const juce::String& groupId)
{
    if (collapsed.erase (groupId) > 0)
        return false;
    collapsed.insert (groupId);
    return true;
}

juce::Array<juce::var> RhythmTransformModel::collapsedGroupIds() const
{
    juce::Array<juce::var> ids;
    for (const auto& id : collapsed)
        if (id.isNotEmpty())
            ids.add (id);
    return ids;
}

bool RhythmTransformModel::setFile (const LibraryBrowse::FileRecord& record)
{
    juce::String key;
    // The modification time is part of the key, so the same path saved again counts as a new file.
    // Without a path the key stays empty, and clearing an already empty selection changes nothing.
    if (record.filePath.isNotEmpty())
        key = record.filePath + "|" + juce::String (quillo::platform::modificationTimeMs (juce::File (record.filePath)));
    const bool changed = key != sourceKey;
    if (changed)
    {
        sourceKey = key;
        ++runGeneration;
        dispatchKey.clear();
    }
    currentFile = record;
    fileShown = record.filePath.isNotEmpty();
    return changed;
}

bool RhythmTransformModel::setActive (bool nowActive)
{
    // Only the step from inactive to active reports true; repeated calls with true do not.
    const bool became = nowActive && ! tabActive;
    tabActive = nowActive;
    return became;
}

bool RhythmTransformModel::takeDispatch()
{
    if (! tabActive || ! fileShown)
        return false;
    const auto key = RhythmRuns::dispatchKey (currentFile.filePath, quillo::platform::modificationTimeMs (juce::File (currentFile.filePath)),
                                              options(), channel, currentFile.midiClassification);
    if (key == dispatchKey)
        return false;
    // Noted before the run has produced anything, so asking again with the same choices starts no
    // second run, even while the first is still working.
    dispatchKey = key;
    return true;
}

void RhythmTransformModel::clearResults()
{
    recomputes.clear();
    selectedKey.clear();
    source = NotePattern {};
}

void RhythmTransformModel::setSourcePattern (NotePattern pattern)
{
    source = std::move (pattern);
}

std::optional<RhythmTransformModel::Status> RhythmTransformModel::familyStatusOf (const juce::String& groupId) const
{
    const auto found = familyStatus.find (groupId);
    if (found == familyStatus.end())
        return std::nullopt;
    return found->second;
}

int RhythmTransformModel::queueRecompute (const juce::String& key, int amount, bool preview)
{
    // Amounts 30, 40 and 50 queued on one row with sequences 1, 2 and 3 leave a single entry:
    // amount 50, sequence 3.
    auto [entry, fresh] = recomputes.try_emplace (key);
    entry->second.amount = amount;
    entry->second.sequence = ++recomputeSequence;
    // Once a final change has joined the entry it stays final: preview, final, preview gives true,
    // false, false.
    entry->second.preview = (fresh ? true : entry->second.preview) && preview;
    return entry->second.sequence;
}

std::optional<RhythmTransformModel::Recompute> RhythmTransformModel::takeNextRecompute()
{
    if (recomputes.empty())
        return std::nullopt;
    // The map is sorted by row key, not by age, so the lowest sequence has to be searched for. A
    // row changed again gets a higher number and moves behind the others.
    const auto next = std::min_element (recomputes.begin(), recomputes.end(),
                                        [] (const auto& a, const auto& b) { return a.second.sequence < b.second.sequence; });
    // Copied out before the erase, which invalidates the iterator.
    Recompute taken { next->first, next->second.amount, next->second.sequence, next->second.preview };
    recomputes.erase (next);
    return taken;
}

void RhythmTransformModel::startPlaying (const juce::String& key, const juce::String& path, bool original)
{
    playingKey = key;
    playingFile = path;
    playingSource = original;
    auditionPending = true;
}

void RhythmTransformModel::switchPlaying (const juce::String& path, bool original)
{
    playingFile = path;
    playingSource = original;
    auditionPending = true;
}

void RhythmTransformModel::stopPlaying()
{
    playingKey.clear();
    playingFile.clear();
    playingSource = false;
}

juce::String RhythmTransformModel::expectedAuditionPath() const
{
    return playingSource ? currentFile.filePath : playingFile;
}

bool RhythmTransformModel::isAuditionOf (const juce::String& key, bool auditionActive, const juce::String& auditionPath) const
{
    // The path must match too: another audition may have taken over while this row is still noted
    // as playing.
    return key == playingKey && auditionActive && auditionPath == expectedAuditionPath();
}

bool RhythmTransformModel::rowPlays (const juce::String& key, const juce::String& resultPath, bool auditionActive,
                                     const juce::String& auditionPath) const
{
    // While the original plays, the row counts as playing on either path, its own result or the
    // source file.
    return key == playingKey && auditionActive
           && (auditionPath == resultPath || (playingSource && auditionPath == currentFile.filePath));
}

void RhythmTransformModel::followAudition (bool auditionActive)
{
    if (auditionActive)
        auditionPending = false;
    // An inactive audition ends the playing row only after it was once seen active. Between the
    // request and the first active report, the pending flag keeps the row from being forgotten.
    if (! auditionActive && ! auditionPending)
        stopPlaying();
}

bool RhythmTransformModel::auditionSignatureChanged (const juce::String& signature)
{
    if (signature == lastAuditionSignature)
        return false;
    lastAuditionSignature = signature;
    return true;
}
