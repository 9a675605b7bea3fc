#pragma once

#include "library/db/QuilloDatabase.h"

#include <vector>

namespace LibraryScan
{
// A large folder of new files written into a library of fewer rows: inside the folder's
// transaction, midi_files' own indexes and the full-text insert trigger are set aside,
// and at its end the full text of the new rows is added in one statement and the
// indexes and trigger are created again from their stored text. Building an index from
// the finished table is far cheaper than inserting each row into every index, and the
// full-text table otherwise writes a segment per row. The committed file has the same
// schema text, rows and planner statistics as a row-by-row write; a rollback restores
// everything.
// The thread that owns the connection, with its transaction open.
class FolderBulkLoad
{
public:
    // Whether newFiles new rows are worth setting the indexes aside for.
    static bool worthwhile (QuilloDatabase& db, int newFiles);

    // Sets the indexes and trigger aside; false, with nothing changed, when it cannot.
    bool setAside (QuilloDatabase& db);
    // Adds the new rows' full text and creates what was set aside; false on failure (the
    // caller rolls the transaction back). Does nothing when nothing was set aside.
    bool rebuild (QuilloDatabase& db);

private:
    struct Statistics
    {
        juce::String index, stat;
    };

    std::vector<juce::String> indexSql;
    std::vector<Statistics> statistics; // a drop clears its index's planner statistics
    juce::String triggerSql;
    std::int64_t lastIdBefore = 0;
    bool active = false;
};
} // namespace LibraryScan
