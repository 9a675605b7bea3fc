/*
 * Looks up probable copies of a file by comparing stored columns, never the files' contents. The
 * source file's own record is read first, and its size, note count, duration and, for one
 * strictness, key become the bound values of a single SELECT over midi_files. The strictness picks
 * the condition text and, further down, the matching set of bindings, so the two choices must
 * change together.
 */
#include "library/browse/FileRecordReads.h"
#include "library/browse/SimilarFileReads.h"
#include "library/db/LibraryConnection.h"

#include "library/browse/SuggestionRecordFromRow.h"

#include <cmath>

std::vector<LibraryBrowse::SuggestionRecord> SimilarFileReads::findContentDuplicates (const LibraryConnection& database, std::int64_t fileId, int limit,
                                                                                      DuplicateStrictness strictness)
{
    std::vector<SuggestionRecord> found;
    const auto source = FileRecordReads::getSuggestionRecordById (database, fileId);
    // Id 0 stands for a file that was not found, so there is nothing to compare with.
    if (source.id == 0)
        return found;

    static constexpr const char* columns =
        "SELECT id, file_name, file_path, COALESCE(key, ''), COALESCE(duration, 0), COALESCE(tempo, 0),"
        " COALESCE(note_count, 0), COALESCE(track_count, 0), COALESCE(file_size, 0),"
        " COALESCE(midi_classification, ''), COALESCE(last_modified, 0) FROM midi_files WHERE id != ?1 ";
    // A row with a NULL size, note count or duration is not matched: COALESCE covers the selected
    // columns, not these comparisons.
    const char* conditions = "AND file_size = ?2 AND note_count = ?3 AND ABS(duration - ?4) < 0.01 ORDER BY file_name LIMIT ?5";
    if (strictness == DuplicateStrictness::SizeWithin2Percent)
        conditions = "AND file_size BETWEEN ?2 AND ?3 AND note_count = ?4 AND ABS(duration - ?5) < 0.01 ORDER BY file_name LIMIT ?6";
    else if (strictness == DuplicateStrictness::SameSizeAndKey)
        conditions = "AND file_size = ?2 AND note_count = ?3 AND ABS(duration - ?4) < 0.01 AND COALESCE(key, '') = ?5"
                     " ORDER BY file_name LIMIT ?6";
    LibraryStatement query (database.connection(), (juce::String (columns) + conditions).toRawUTF8());
    if (! query)
        return found;

    query.bind (1, source.id);
    if (strictness == DuplicateStrictness::SizeWithin2Percent)
    {
        // Both ends are rounded and inclusive: 10000 bytes accepts 9800 to 10200, while 20 bytes
        // accepts only 20.
        query.bind (2, (std::int64_t) std::round (0.98 * (double) source.fileSize));
        query.bind (3, (std::int64_t) std::round (1.02 * (double) source.fileSize));
        query.bind (4, source.noteCount);
        query.bind (5, source.duration);
        query.bind (6, limit);
    }
    else
    {
        query.bind (2, source.fileSize);
        query.bind (3, source.noteCount);
        query.bind (4, source.duration);
        if (strictness == DuplicateStrictness::SameSizeAndKey)
        {
            // The SQL turns a missing key into an empty one, so a source with an empty key matches
            // files without a key.
            query.bind (5, source.key);
            query.bind (6, limit);
        }
        else
        {
            query.bind (5, limit);
        }
    }
    // A statement stopped by the cancel flag ends the list.
    while (query.stepRow())
        found.push_back (suggestionRecordFromRow (query));
    return found;
}
