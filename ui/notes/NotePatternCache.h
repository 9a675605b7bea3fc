#pragma once

#include "app/threads/ThreadRole.h"
#include "core/midi/NotePattern.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

class PatternWorker;

namespace quillo::ui
{
class WindowWorkers;
}

// The note patterns of library files for every view that draws file pictures,
// extracted in the background so that no MIDI file is read on the message
// thread. Keyed by library id, valid until a newer stamp (the file's modification
// time in milliseconds) is asked for.
//
// Threads: request, getReady, clear, the completions and the destructor run on
// the message thread. Extraction jobs run one at a time on the cache's own
// low-priority lane of the window's workers; they carry copies of what they need
// and reach the cache only through a completion posted to the message thread,
// which checks the shared `destroyed` flag and the generation first.
class NotePatternCache
{
public:
    using Extractor = std::function<NotePattern (const juce::File&)>;

    struct Entry
    {
        int state = 0;         // 0 idle, 1 loading, 2 ready, 3 ready but empty
        int64_t stamp = 0;
        std::shared_ptr<const NotePattern> pattern; // only in state 2
    };

    // The extractor runs on a lane of the window's workers; by default NotePatternExtractor::extract.
    explicit NotePatternCache (quillo::ui::WindowWorkers& workers, Extractor extractor = {});
    // Waits at most stallTimeoutMs for a running extraction, then leaves it to
    // finish on its own thread; its completion is dropped.
    ~NotePatternCache();

    NotePatternCache (const NotePatternCache&) = delete;
    NotePatternCache& operator= (const NotePatternCache&) = delete;

    // Cheap enough for paint routines: one lock, two lookups, at most one job.
    void request (int64_t id, const juce::String& path, int64_t stamp);
    // Valid until a request with a newer stamp, clear or destruction (all on the
    // message thread): use it within the same call.
    const NotePattern* getReady (int64_t id) const;
    // Forgets everything; results still in flight are dropped.
    void clear();
    // Grows by one with every clear, so a view can tell it must ask again.
    int getGeneration() const;
    // The entry's state (see Entry); 0 for a key never asked for.
    int getEntryState (int64_t id) const;

    static constexpr int stallTimeoutMs = 2000;

    std::function<void()> onPatternReady;

private:
    void complete (int64_t id, int64_t stamp, int jobGeneration, std::shared_ptr<const NotePattern> result);

    juce::CriticalSection lock;
    std::map<int64_t, Entry> entries;
    std::set<int64_t> pending;
    int generation = 0;
    Extractor extractor;
    std::unique_ptr<PatternWorker> pool;
    std::shared_ptr<std::atomic<bool>> destroyed;
    quillo::ThreadRole messageThread { "NotePatternCache message thread" };
};
