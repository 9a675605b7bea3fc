#include "library/db/LibraryConnectionSlot.h"

#include "app/text/CaseMapping.h"

#include <utility>

LibraryConnectionSlot::LibraryConnectionSlot (const juce::File& file, Access accessMode)
    : databaseFile (file), access (accessMode), registration (file, [this] { close(); })
{
}

bool LibraryConnectionSlot::isOn (const juce::File& file) const
{
    return quillo::text::equalsIgnoringCase (databaseFile.getFullPathName(), file.getFullPathName());
}

void LibraryConnectionSlot::close()
{
    const std::lock_guard<std::mutex> guard (inUse);
    connection.close();
}

LibraryConnectionSlot::Use::Use (LibraryConnectionSlot& slot, const std::atomic<bool>* cancel)
    : hold (slot.inUse), db (slot.connection), ownsCancel (cancel != nullptr)
{
    if (ownsCancel)
        db.setCancelFlag (cancel);
    // A file replaced by another process is followed too; one that cannot be told about
    // (gone for the moment) keeps the connection rather than create an empty library.
    if (db.isOpen() && db.stillSameFile() == 1)
        db.close();
    if (! db.isOpen())
    {
        if (slot.access == Access::readOnly)
            db.openReadOnly (slot.databaseFile);
        else
            db.open (slot.databaseFile);
    }
    // Set again on the open connection, where it installs its handlers.
    if (ownsCancel)
        db.setCancelFlag (cancel);
}

LibraryConnectionSlot::Use::Use (Use&& other) noexcept
    : hold (std::move (other.hold)), db (other.db), ownsCancel (std::exchange (other.ownsCancel, false))
{
}

LibraryConnectionSlot::Use::~Use()
{
    if (ownsCancel && hold.owns_lock())
        db.setCancelFlag (nullptr);
}
