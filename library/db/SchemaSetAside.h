#pragma once

#include "library/db/LibrarySchema.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class LibraryConnection;

// midi_files' non-unique indexes and one of its full-text triggers set aside inside the
// caller's transaction, and created again from their stored text before it commits: a
// write touching most of the table costs far less without keeping every index current
// row by row. The committed file keeps the same schema text and planner statistics; a
// rollback restores everything.
// The thread that owns the connection, with its transaction open.
class SchemaSetAside
{
public:
    // Whether a write of changedRows rows beside otherRows untouched ones is worth
    // setting the indexes aside for: building an index anew costs about a third of
    // keeping it current per row, plus a fixed cost for the schema change.
    static bool worthSettingIndexesAside (std::int64_t changedRows, std::int64_t otherRows);

    // Sets the indexes (when asked; all but those named in kept) and the trigger aside.
    // The trigger is set aside only while its stored text is the known one; one of other
    // text keeps running. False, with nothing changed, when nothing could be set aside.
    bool setAside (LibraryConnection& db, bool indexes, const LibrarySchema::Trigger& trigger, const juce::StringArray& kept = {});
    // Whether the trigger is set aside, so its work falls to the caller.
    bool triggerIsSetAside() const { return triggerSql.isNotEmpty(); }
    // Creates what was set aside; false on failure (the caller rolls back).
    bool restore (LibraryConnection& db);

private:
    struct Statistics
    {
        juce::String index, stat;
    };

    std::vector<juce::String> indexSql;
    std::vector<Statistics> statistics; // a drop clears its index's planner statistics
    juce::String triggerName, triggerSql;
    bool active = false;
};
