#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// The long-lived library connections of this process that must let go of the file
// before it is replaced (the legacy import's swap). An owner registers a closer for
// its database file; the closer is called on the replacing thread, must close the
// owner's connection before it returns (the owner guards its own connection), and the
// owner opens again only when it next needs the library. The closer runs while the
// replacing thread holds the library lock, so it must not wait for a thread that may be
// waiting for that lock. Any thread.
class LibraryConnectionRegistry
{
public:
    using Closer = std::function<void()>;

    // Registered for its lifetime; destroying it waits for a running closer.
    class Registration
    {
    public:
        Registration (const juce::File& databaseFile, Closer closer);
        ~Registration();
        Registration (const Registration&) = delete;
        Registration& operator= (const Registration&) = delete;

        struct Entry;

    private:
        std::shared_ptr<Entry> entry;
    };

    // Calls every registered closer of the file (links followed); how many there were.
    static int closeAll (const juce::File& databaseFile);
};
