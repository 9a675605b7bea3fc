/*
 * Answers paint-time lookups from a map and fills that map in the background. A request marks its
 * entry as loading and queues a job; the result returns to complete, which takes it only if the
 * entry still waits for it and then calls onPatternReady so that views look again. The lock guards
 * entries, pending and generation, and is released before a job is posted or the callback runs.
 */
#include "ui/notes/NotePatternCache.h"

#include "core/midi/NotePatternExtractor.h"
#include "ui/notes/PatternWorker.h"
#include "ui/session/WindowWorkers.h"

NotePatternCache::NotePatternCache (quillo::ui::WindowWorkers& workers, Extractor extractorToUse)
    : extractor (extractorToUse ? std::move (extractorToUse) : Extractor ([] (const juce::File& file)
                                                                           { return NotePatternExtractor::extract (file); })),
      pool (std::make_unique<PatternWorker> (workers)),
      destroyed (std::make_shared<std::atomic<bool>> (false))
{
}

NotePatternCache::~NotePatternCache()
{
    messageThread.assertCurrentThread();
    // Set before the lane shuts down: a completion that is already posted finds the flag and does
    // not touch this object.
    destroyed->store (true);
    onPatternReady = nullptr;
    // A read stalled on a dead network volume must not hang the window's close.
    pool->shutDown (stallTimeoutMs);
}

void NotePatternCache::request (int64_t id, const juce::String& path, int64_t stamp)
{
    messageThread.assertCurrentThread();
    if (id == 0 || path.isEmpty())
        return;

    int jobGeneration = 0;
    {
        const juce::ScopedLock hold (lock);
        auto& entry = entries[id];
        // Only a newer stamp means the file changed. Views that read the time from
        // different places (a row stored at the scan, the file on disk now) must not
        // take the entry from each other: each taking it back reloads the pattern, and
        // each arrival makes every view ask again, for ever.
        if (entry.state != 0 && stamp > entry.stamp)
        {
            entry = Entry {};
            pending.erase (id);
        }
        if (entry.state == 2 || entry.state == 3 || pending.count (id) != 0)
            return;

        // State, stamp and pending change under the same lock as the test above, so repeated
        // paints queue only one job.
        entry.state = 1;
        entry.stamp = stamp;
        pending.insert (id);
        jobGeneration = generation;
    }

    // The extractor and the flag are copied because a stalled job can outlive the cache. The job
    // itself does not use this; it only hands it to the completion.
    pool->post ([this, id, path, stamp, jobGeneration, flag = destroyed, extract = extractor]
    {
        auto result = std::make_shared<const NotePattern> (extract (juce::File (path)));
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr || manager->hasStopMessageBeenSent())
            return;
        quillo::ui::WindowWorkers::postIfAlive ({ flag }, [this, id, stamp, jobGeneration, result]() mutable
                                                { complete (id, stamp, jobGeneration, std::move (result)); });
    });
}

void NotePatternCache::complete (int64_t id, int64_t stamp, int jobGeneration, std::shared_ptr<const NotePattern> result)
{
    messageThread.assertCurrentThread();
    {
        const juce::ScopedLock hold (lock);
        // After a clear the same id and stamp may be loading again, and only the generation tells
        // the old result from the new one.
        if (jobGeneration != generation)
            return;
        auto found = entries.find (id);
        if (found == entries.end() || found->second.state != 1 || found->second.stamp != stamp)
            return;

        if (result != nullptr && ! result->notes.empty())
        {
            found->second.pattern = std::move (result);
            found->second.state = 2;
        }
        else
        {
            // A file without notes is remembered as state 3, so request does not extract it again
            // until a newer stamp comes.
            found->second.pattern.reset();
            found->second.state = 3;
        }
        pending.erase (id);
    }
    if (onPatternReady)
        onPatternReady();
}

const NotePattern* NotePatternCache::getReady (int64_t id) const
{
    messageThread.assertCurrentThread();
    const juce::ScopedLock hold (lock);
    auto found = entries.find (id);
    if (found == entries.end() || found->second.state != 2)
        return nullptr;
    return found->second.pattern.get();
}

int NotePatternCache::getGeneration() const
{
    const juce::ScopedLock hold (lock);
    return generation;
}

int NotePatternCache::getEntryState (int64_t id) const
{
    const juce::ScopedLock hold (lock);
    const auto found = entries.find (id);
    return found == entries.end() ? 0 : found->second.state;
}

void NotePatternCache::clear()
{
    messageThread.assertCurrentThread();
    const juce::ScopedLock hold (lock);
    entries.clear();
    pending.clear();
    ++generation;
}
