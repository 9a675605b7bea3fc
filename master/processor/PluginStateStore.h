#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <memory>

class QuilloMasterProcessor;

namespace quillo::master
{
struct ParsedPluginState;

// The Doruvu's plug-in state in the host's project: gathers the processor's values
// for the block, and applies a restored block in one step, followed by a check of
// the cells' files and a republish of all sixteen rows on the message thread.
//
// Threads: write and restore on whatever thread the host uses; each holds the
// processor lock (recursive) only while copying or applying. The follow-up runs
// on the message thread; of overlapping restores only the latest one's runs.
class PluginStateStore
{
public:
    explicit PluginStateStore (QuilloMasterProcessor& processor);
    ~PluginStateStore();

    void getStateInformation (juce::MemoryBlock& destination);
    void setStateInformation (const void* data, int sizeInBytes);

    // A deep copy of the last restored tree (invalid before the first restore).
    juce::ValueTree restoredTree() const;

private:
    void applyLocked (const ParsedPluginState& parsed);
    void adoptSessionId (const juce::String& restoredId);
    void runFollowUp (const ParsedPluginState& parsed, uint64_t generation);

    QuilloMasterProcessor& processor;
    // Written by a restore under the processor lock, read by the writer under it.
    juce::ValueTree restoredStateTree;
    // The latest restore; a follow-up of an earlier one does nothing.
    std::atomic<uint64_t> restoreGeneration { 0 };
};
} // namespace quillo::master
