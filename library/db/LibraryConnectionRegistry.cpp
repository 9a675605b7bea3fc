/*
 * Keeps a process-wide list of closers, each filed under the canonical key of its database file. A
 * Registration owns its entry and the list holds only weak references. closeAll copies the
 * matching entries under the list's lock, lets go of it, then calls each closer under that entry's
 * own mutex. No code here waits for an entry's mutex while holding the list's lock, so the two
 * cannot block each other.
 */
#include "library/db/LibraryConnectionRegistry.h"

#include "library/db/ScopedLibraryDbLock.h"

#include <mutex>
#include <vector>

struct LibraryConnectionRegistry::Registration::Entry
{
    juce::String key;
    Closer closer;
    std::recursive_mutex running; // held while the closer runs; recursive so a closer may unregister itself
    bool alive = true;
};

namespace
{
using Entry = LibraryConnectionRegistry::Registration::Entry;

struct Registry
{
    std::mutex lock;
    std::vector<std::weak_ptr<Entry>> entries;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}
} // namespace

LibraryConnectionRegistry::Registration::Registration (const juce::File& databaseFile, Closer closer)
    : entry (std::make_shared<Entry>())
{
    // Key and closer are set before the entry joins the list, where other threads can find it.
    entry->key = ScopedLibraryDbLock::canonicalKeyFor (databaseFile);
    entry->closer = std::move (closer);
    auto& all = registry();
    const std::lock_guard<std::mutex> guard (all.lock);
    all.entries.push_back (entry);
}

LibraryConnectionRegistry::Registration::~Registration()
{
    {
        // Waits for a closer running on another thread; once alive is false, a closeAll that
        // already copied this entry skips it.
        const std::lock_guard<std::recursive_mutex> guard (entry->running);
        entry->alive = false;
    }
    auto& all = registry();
    const std::lock_guard<std::mutex> guard (all.lock);
    std::erase_if (all.entries, [this] (const std::weak_ptr<Entry>& e) { return e.expired() || e.lock() == entry; });
}

int LibraryConnectionRegistry::closeAll (const juce::File& databaseFile)
{
    const auto key = ScopedLibraryDbLock::canonicalKeyFor (databaseFile);
    std::vector<std::shared_ptr<Entry>> matching;
    {
        auto& all = registry();
        const std::lock_guard<std::mutex> guard (all.lock);
        for (const auto& weak : all.entries)
            if (auto e = weak.lock(); e != nullptr && e->key == key)
                matching.push_back (std::move (e));
    }

    // Called outside the registry's lock, so a closer may take its time or register anew.
    int closed = 0;
    for (const auto& e : matching)
    {
        const std::lock_guard<std::recursive_mutex> guard (e->running);
        // An owner may have unregistered since the copy was made: with two entries copied and one
        // gone by its turn, the result is 1.
        if (e->alive && e->closer)
        {
            e->closer();
            ++closed;
        }
    }
    return closed;
}
