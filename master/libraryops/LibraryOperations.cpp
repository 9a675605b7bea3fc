#include "master/libraryops/LibraryOperations.h"

#include "library/db/QuilloDatabase.h"

namespace quillo::master
{
LibraryOperations::LibraryOperations (Owner owner) : context (std::move (owner)) {}

LibraryOperations::~LibraryOperations()
{
    // moduleUse goes last and waits for the workers, which by then skip their work.
    shutdown();
}

bool LibraryOperations::openConnection (const juce::File& databaseFile)
{
    auto db = std::make_unique<QuilloDatabase>();
    if (! db->open (databaseFile))
        return false;
    context.connection = std::move (db);
    context.rereadContentSeq();
    return true;
}

void LibraryOperations::closeConnection()
{
    context.connection.reset();
}
} // namespace quillo::master
