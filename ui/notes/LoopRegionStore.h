#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace quillo::ui
{
// The window's per-file loop regions, keyed by the file's absolute path as the library
// stores it, kept in loop_regions.json and written back 2000 ms after the last change.
//
// Several windows (and the library's relocation) write the same file, so a save never
// rewrites it from memory alone: under the file's named lock it reads the file again,
// applies only the keys this store changed since its last save, evicts and writes, and
// memory takes the merged result.
//
// Threads: message thread only (the timer too); no lock of its own.
class LoopRegionStore : private juce::Timer
{
public:
    struct Region
    {
        float start = 0.0f;
        float end = 1.0f;
        std::int64_t lastUsedSec = 0;

        // A region over the whole file is no loop.
        bool coversWholeFile() const noexcept { return start <= 0.0001f && end >= 0.9999f; }
    };

    static constexpr int maxEntries = 500;
    static constexpr int saveDelayMs = 2000;

    explicit LoopRegionStore (juce::File file);
    ~LoopRegionStore() override;

    // Covering the whole file removes the key's entry.
    void setRegion (const juce::String& key, float start, float end);
    void removeRegion (const juce::String& key);
    std::optional<Region> findRegion (const juce::String& key) const;
    void moveRegions (const juce::Array<std::pair<juce::String, juce::String>>& moves);
    bool saveNow();
    // Reads the file again (another writer rewrote it), keeping this store's unsaved changes.
    void reload();

    bool isDirty() const noexcept { return dirty; }
    bool isSavePending() const { return isTimerRunning(); }
    int getSaveDelay() const { return getTimerInterval(); }
    std::size_t size() const noexcept { return regions.size(); }
    const juce::File& getFile() const noexcept { return file; }
    void timerCallback() override;

    using Map = std::unordered_map<juce::String, Region>;
    // The tolerant read of the file's text: members that are arrays of at least two
    // numbers with start below end after clamping; anything else is skipped.
    static Map parse (const juce::String& text);

private:
    void touched (const juce::String& key);
    void scheduleSave();
    Map readFile() const;
    // This store's changes since its last save, put over another copy of the entries.
    void applyChangesTo (Map& map) const;

    juce::File file;
    Map regions;
    // Each key changed since the last good save, with its state now (none: removed).
    std::unordered_map<juce::String, std::optional<Region>> changes;
    bool dirty = false;
};
} // namespace quillo::ui
