#include "library/db/LibraryConnectionSlot.h"

LibraryConnectionSlot::LibraryConnectionSlot (const juce::File& file)
    : databaseFile (file), registration (file, [this] { close(); })
{
}

void LibraryConnectionSlot::close()
{
    const std::lock_guard<std::mutex> guard (inUse);
    connection.close();
}

LibraryConnectionSlot::Use::Use (LibraryConnectionSlot& slot) : hold (slot.inUse), db (slot.connection)
{
    // A file replaced by another process is followed too; one that cannot be told about
    // (gone for the moment) keeps the connection rather than create an empty library.
    if (db.isOpen() && db.stillSameFile() == 1)
        db.close();
    if (! db.isOpen())
        db.open (slot.databaseFile);
}
