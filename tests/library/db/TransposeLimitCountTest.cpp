/*
 * Counts, in a library of 1200 files, how many of the given ids already stand at the octave or
 * semitone limit in the asked direction, with the offsets written past the library object through
 * a second connection.
 */
#include "library/db/TransposeLimitCount.h"

#include "library/db/QuilloDatabase.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

TEST (TransposeLimitCount, AtLimitCountOnARealLibrary)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("limit.db")));
    const auto folder = quillo::test::addFolder (db, "/music");
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 1200; ++i)
        ids.push_back (quillo::test::addFile (db, folder, "/music/f" + juce::String (i) + ".mid"));
    // 40 at -4 spread over the chunks, 7 at +11 semitones; one more outside the list.
    juce::String low, high;
    // Steps of 29 reach index 1131 and steps of 100 reach index 601, so the marked files lie far
    // apart in the list and a count that stopped after its first part would come out too low.
    for (int i = 0; i < 40; ++i)
        low << (i ? "," : "") << juce::String ((juce::int64) ids[(size_t) i * 29]);
    for (int i = 0; i < 7; ++i)
        high << (i ? "," : "") << juce::String ((juce::int64) ids[(size_t) i * 100 + 1]);
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET octave_offset = -4 WHERE id IN (" + low + ")"));
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET semitone_offset = 11 WHERE id IN (" + high + ")"));
    // Index 5 is in neither marked group; a NULL offset must not count as being at a limit.
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET octave_offset = NULL WHERE id = " + juce::String ((juce::int64) ids[5])));

    const struct
    {
        bool octave, up;
        int expected;
    } cases[] = {
        { true, false, 40 },
        { true, true, 0 },
        { false, true, 7 },
        { false, false, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TransposeLimitCount::count (db, ids, c.octave, c.up), c.expected) << "octave " << c.octave << " up " << c.up;
    EXPECT_EQ (TransposeLimitCount::count (db, {}, true, false), 0);
}
