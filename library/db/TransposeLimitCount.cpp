/*
 * Counts the listed files whose stored pitch offset is at or beyond one limit, by adding up one
 * COUNT query per chunk of ids. An empty list runs no query and gives 0.
 */
#include "library/db/TransposeLimitCount.h"

#include "library/db/LibraryConnection.h"

#include <algorithm>

namespace TransposeLimitCount
{
int count (const LibraryConnection& db, const std::vector<std::int64_t>& ids, bool octave, bool up)
{
    if (db.connection() == nullptr)
        return 0;
    const int limit = octave ? octaveOffsetLimit : semitoneOffsetLimit;
    // A missing offset counts as 0. With a limit of 3, the lower end would read "<= -3" and the
    // upper ">= 3".
    const juce::String condition = juce::String (") AND COALESCE(") + (octave ? "octave_offset" : "semitone_offset") + ", 0) "
                                   + (up ? ">= " : "<= -") + juce::String (limit);
    constexpr size_t chunkSize = 500;
    int count = 0;
    // 1,200 ids become chunks of 500, 500 and 200; an id repeated within a chunk counts once.
    for (size_t start = 0; start < ids.size(); start += chunkSize)
    {
        // Only integers go into the text, so nothing needs binding.
        juce::String sql ("SELECT COUNT(*) FROM midi_files WHERE id IN (");
        const size_t end = std::min (ids.size(), start + chunkSize);
        for (size_t i = start; i < end; ++i)
            sql << (i == start ? "" : ",") << juce::String ((juce::int64) ids[i]);
        sql << condition;
        LibraryStatement statement (db.connection(), sql.toRawUTF8());
        if (statement && statement.stepRow())
            count += statement.columnInt (0);
    }
    return count;
}
} // namespace TransposeLimitCount
