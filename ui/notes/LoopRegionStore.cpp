/*
 * Keeps loop regions by key in memory and merges them into a JSON file that others may write too.
 * Each edit changes the map, records the key's new state in changes and restarts a timer. A save
 * takes the lock, reads the file again, lays the changes over it, trims and writes it, and adopts
 * the result. The changes are cleared only after a successful write, so a failed save or a reload
 * keeps pending edits.
 */
#include "ui/notes/LoopRegionStore.h"

#include "app/json/FiniteNumber.h"
#include "app/json/JsonFile.h"
#include "app/json/JsonReader.h"
#include "app/locks/NamedLock.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/text/Utf8Text.h"

#include <algorithm>
#include <vector>

namespace quillo::ui
{
namespace
{
constexpr int lockTimeoutMs = 2000;

std::int64_t nowSeconds()
{
    return juce::Time::currentTimeMillis() / 1000;
}

NamedLock& lockFor (const juce::File& file)
{
    return NamedLock::forFile (NamedLock::lockFileFor (file.getParentDirectory(), PathProvider::loopRegionsLockName));
}

// Sorts by last use, newest first, and cuts the tail. Regions read without a time carry 0 and so
// are among the first to go.
void evictIfNeeded (LoopRegionStore::Map& regions)
{
    if ((int) regions.size() <= LoopRegionStore::maxEntries)
        return;
    std::vector<std::pair<juce::String, LoopRegionStore::Region>> all (regions.begin(), regions.end());
    std::sort (all.begin(), all.end(), [] (const auto& a, const auto& b) { return a.second.lastUsedSec > b.second.lastUsedSec; });
    all.resize ((size_t) LoopRegionStore::maxEntries);
    regions.clear();
    regions.insert (all.begin(), all.end());
    QuilloLog::write ("LoopRegionStore: Evicted to " + juce::String (LoopRegionStore::maxEntries) + " entries");
}
} // namespace

LoopRegionStore::LoopRegionStore (juce::File f) : file (std::move (f))
{
    regions = readFile();
}

LoopRegionStore::~LoopRegionStore()
{
    stopTimer();
    // The timer may still have been waiting, so pending edits are written now.
    if (dirty && ! saveNow())
        QuilloLog::write ("LoopRegionStore: Final save failed");
}

LoopRegionStore::Map LoopRegionStore::parse (const juce::String& text)
{
    Map result;
    const auto parsed = quillo::json::parse (text);
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return result;
    for (const auto& member : object->getProperties())
    {
        // A malformed entry is skipped without losing the others; an array of two numbers is
        // accepted, with 0 as its time.
        const auto* values = member.value.getArray();
        if (values == nullptr || values->size() < 2)
            continue;
        Region region;
        region.start = juce::jlimit (0.0f, 1.0f, (float) quillo::json::numberOf (values->getReference (0)));
        region.end = juce::jlimit (0.0f, 1.0f, (float) quillo::json::numberOf (values->getReference (1)));
        // Drops empty and reversed regions, such as 0.5 to 0.5. The negated form also rejects a
        // NaN, for which every comparison is false.
        if (! (region.start < region.end))
            continue;
        // A time no int64 holds (1e300) is no time: the region counts as never used.
        region.lastUsedSec = values->size() >= 3 ? quillo::json::wholeNumberOr<juce::int64> (values->getReference (2), 0) : 0;
        result[member.name.toString()] = region;
    }
    return result;
}

LoopRegionStore::Map LoopRegionStore::readFile() const
{
    if (! file.existsAsFile())
        return {};
    return parse (quillo::text::loadTextFile (file));
}

void LoopRegionStore::setRegion (const juce::String& key, float start, float end)
{
    // Start is limited first because it is the lower bound for end, and jlimit needs its lower
    // bound to be no greater than the upper.
    start = juce::jlimit (0.0f, 1.0f, start);
    end = juce::jlimit (start, 1.0f, end);
    // A region that covers practically the whole file, such as 0.0005 to 0.9995, is stored as no
    // region at all.
    if (start <= 0.001f && end >= 0.999f)
    {
        const auto found = regions.find (key);
        if (found == regions.end())
            return;
        regions.erase (found);
    }
    else
    {
        regions[key] = { start, end, nowSeconds() };
    }
    // Has to follow the edit, since touched copies the key's state out of the map.
    touched (key);
    scheduleSave();
}

void LoopRegionStore::removeRegion (const juce::String& key)
{
    if (regions.erase (key) == 0)
        return;
    touched (key);
    scheduleSave();
}

std::optional<LoopRegionStore::Region> LoopRegionStore::findRegion (const juce::String& key) const
{
    const auto found = regions.find (key);
    if (found == regions.end())
        return std::nullopt;
    return found->second;
}

void LoopRegionStore::moveRegions (const juce::Array<std::pair<juce::String, juce::String>>& moves)
{
    // Every erase before any insert, so chains (a to b, b to c) and swaps move correctly.
    std::vector<std::pair<juce::String, Region>> moved;
    for (const auto& [from, to] : moves)
    {
        const auto found = regions.find (from);
        if (found == regions.end())
            continue;
        moved.emplace_back (to, found->second);
        regions.erase (found);
        // Records a removal for now; if the key is also a target in this batch, the second loop
        // replaces it with the region moved there.
        touched (from);
    }
    for (const auto& [to, region] : moved)
    {
        regions[to] = region;
        touched (to);
    }
    if (! moved.empty())
        scheduleSave();
}

void LoopRegionStore::applyChangesTo (Map& map) const
{
    // An empty state stands for a removed key, so a deletion also wins over an entry that is still
    // in the file.
    for (const auto& [key, state] : changes)
    {
        if (state.has_value())
            map[key] = *state;
        else
            map.erase (key);
    }
}

void LoopRegionStore::touched (const juce::String& key)
{
    changes[key] = findRegion (key);
}

void LoopRegionStore::scheduleSave()
{
    dirty = true;
    // Restarting the countdown on each edit gathers a burst of edits, such as a dragged edge, into
    // one save.
    startTimer (saveDelayMs);
}

void LoopRegionStore::timerCallback()
{
    // JUCE timers repeat, so it is stopped first and started again only to retry a failed save.
    stopTimer();
    if (dirty && ! saveNow())
        startTimer (saveDelayMs);
}

bool LoopRegionStore::saveNow()
{
    const auto failed = [this]
    {
        QuilloLog::write ("LoopRegionStore: Failed to save " + file.getFullPathName());
        return false;
    };

    file.getParentDirectory().createDirectory();
    // Held from the read to the write. Otherwise another holder of this lock could write in
    // between and have its entries overwritten.
    const ScopedNamedLock held (lockFor (file), lockTimeoutMs);
    if (! held.isEntered())
        return failed();

    // What others wrote since, with this store's own changes on top.
    auto merged = readFile();
    applyChangesTo (merged);
    evictIfNeeded (merged);

    auto* object = new juce::DynamicObject();
    // The var shares ownership of the object, so the raw pointer stays valid for as long as root
    // lives.
    const juce::var root (object);
    for (const auto& [key, region] : merged)
        object->setProperty (key, juce::Array<juce::var> { (double) region.start, (double) region.end, (double) region.lastUsedSec });
    if (! quillo::JsonFile::write (file, root))
        return failed();

    regions = std::move (merged);
    changes.clear();
    dirty = false;
    return true;
}

// Leaves the changes and the dirty flag alone, so a save that is due still writes the pending
// edits.
void LoopRegionStore::reload()
{
    auto fresh = readFile();
    applyChangesTo (fresh);
    regions = std::move (fresh);
}
} // namespace quillo::ui
