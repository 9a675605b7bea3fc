#pragma once

#include "library/db/LibraryConnectionRegistry.h"
#include "library/db/QuilloDatabase.h"

#include <juce_core/juce_core.h>

#include <mutex>

// A long-lived library connection of this process (the scanner's, the browse pages' and
// query workers'),
// registered with LibraryConnectionRegistry: the legacy import's swap closes it, and it
// opens again on its next use, also when another process put a different file under the
// path. The owner's thread works on it through Use; the swap closes it from the
// importing thread, waiting for a running Use to end. An owner that takes the library
// lock takes it before its Use, in the order the import takes them.
class LibraryConnectionSlot
{
public:
    enum class Access
    {
        readWrite, // a full open: schema steps and log checkpoint
        readOnly
    };

    explicit LibraryConnectionSlot (const juce::File& databaseFile, Access access = Access::readWrite);

    LibraryConnectionSlot (const LibraryConnectionSlot&) = delete;
    LibraryConnectionSlot& operator= (const LibraryConnectionSlot&) = delete;

    const juce::File& getDatabaseFile() const noexcept { return databaseFile; }
    Access getAccess() const noexcept { return access; }
    // Whether this is the slot of that file (path compared without case).
    bool isOn (const juce::File& file) const;

    // Closes the connection once no Use holds it; the next Use opens it again.
    void close();

    // The connection itself, for an owner that keeps a reference to it: to be touched
    // only inside a Use.
    QuilloDatabase& database() noexcept { return connection; }

    // Holds the connection for one piece of work, opened on the file now under the path.
    // A cancel flag (when given) stops the work's waits, the open's included, and is
    // taken off the connection again when the Use ends.
    class Use
    {
    public:
        explicit Use (LibraryConnectionSlot& slot, const std::atomic<bool>* cancel = nullptr);
        ~Use();

        Use (Use&& other) noexcept;
        Use (const Use&) = delete;
        Use& operator= (const Use&) = delete;

        // Open unless the library could not be opened.
        bool isOpen() const { return db.isOpen(); }
        QuilloDatabase& operator*() const noexcept { return db; }
        QuilloDatabase* operator->() const noexcept { return &db; }

    private:
        std::unique_lock<std::mutex> hold;
        QuilloDatabase& db;
        bool ownsCancel = false;
    };

private:
    juce::File databaseFile;
    Access access;
    std::mutex inUse;
    QuilloDatabase connection;
    // Last, so it goes first: no swap can close the connection while it is destroyed.
    LibraryConnectionRegistry::Registration registration;
};
