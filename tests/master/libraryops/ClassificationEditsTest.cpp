// Key, type and manual genre edits on a real library with MIDI files on disk: what each
// stores, which rows are marked for the galaxy backfill, and failed transactions.
#include "master/libraryops/ClassificationEdits.h"

#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace
{
using namespace quillo::test;
using Result = std::pair<bool, juce::String>;

// Fixture for edits made through ops, with the outcome read back by plain SQL. setup changes rows
// and adds triggers directly, waitFor turns an asynchronous edit into a returned result, and the
// callbacks attached in SetUp record what was announced. A test can so compare three things for
// one edit: the completion it got, the rows it left and the announcements it caused.
class ClassificationEditsTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        // ops belongs to the base fixture, so the base set-up has to run before callbacks are
        // attached to it.
        LibraryOpsTest::SetUp();
        ops->callbacks().onLibraryChanged = [this] { ++changes; };
        // Each report is kept whole, so a test can check both how many reports came and how many
        // entries one of them held.
        ops->callbacks().onFileTypesChanged = [this] (const std::vector<quillo::master::TypeEdit>& stored) { typeReports.push_back (stored); };
    }

    quillo::master::ClassificationEdits& edits() { return ops->classification(); }

    // Passes start a completion that fills result, then pumps until it has a value. The completion
    // holds a reference to this local, so it has to arrive before the function returns. If pumping
    // gives up, the expectation fails and the caller gets false with "no completion" instead of
    // reading an empty optional.
    template <typename Start>
    Result waitFor (Start start)
    {
        std::optional<Result> result;
        start ([&result] (bool ok, juce::String message) { result = Result { ok, message }; });
        EXPECT_TRUE (pumpUntil ([&] { return result.has_value(); }));
        return result.value_or (Result { false, "no completion" });
    }

    // The name is pasted into the SQL as it stands, so it must be a column of midi_files. A NULL
    // reads as "<null>", which keeps it apart from an empty string.
    juce::String column (const char* name, std::int64_t id)
    {
        return queryText ("SELECT " + juce::String (name) + " FROM midi_files WHERE id = " + juce::String (id));
    }

    // Both rows start at version 2, so a file marked for the backfill shows up as "0/0" and an
    // untouched one as "2/2". The one-byte vector is only a filler, as these tests read nothing
    // but the versions.
    void addGalaxyRows (std::int64_t id)
    {
        ASSERT_TRUE (setup.execute (("INSERT INTO midi_fingerprints (file_id, version) VALUES (" + juce::String (id) + ", 2)").toRawUTF8()));
        ASSERT_TRUE (setup.execute (("INSERT INTO galaxy_vectors (file_id, version, vector) VALUES (" + juce::String (id) + ", 2, x'00')").toRawUTF8()));
    }

    juce::String galaxyVersions (std::int64_t id)
    {
        return queryText ("SELECT f.version || '/' || g.version FROM midi_fingerprints f JOIN galaxy_vectors g ON g.file_id = f.file_id"
                          " WHERE f.file_id = " + juce::String (id));
    }

    // Every later change of the column fails the commit (a deferred foreign key).
    void failCommitsOnUpdateOf (const char* column)
    {
        // This table stays empty, so the -1 inserted by the trigger can never find its parent.
        ASSERT_TRUE (setup.execute ("CREATE TABLE guard_parent (id INTEGER PRIMARY KEY)"));
        // Being deferred, the violation is checked at COMMIT and not at the insert: the UPDATE
        // itself succeeds and only the end of the transaction fails.
        ASSERT_TRUE (setup.execute ("CREATE TABLE guard_child (parent INTEGER REFERENCES guard_parent(id) DEFERRABLE INITIALLY DEFERRED)"));
        // AFTER UPDATE OF fires when the statement sets the column, even to the value it already
        // had.
        ASSERT_TRUE (setup.execute (("CREATE TRIGGER guard_trigger AFTER UPDATE OF " + juce::String (column)
                                     + " ON midi_files BEGIN INSERT INTO guard_child VALUES (-1); END")
                                        .toRawUTF8()));
    }

    // Counts onLibraryChanged calls; a test may set it back to 0 to count from a later point.
    int changes = 0;
    std::vector<std::vector<quillo::master::TypeEdit>> typeReports;
};

TEST_F (ClassificationEditsTest, ATypedKeyIsStoredAsManualForEveryExistingFile)
{
    const auto onDisk = addLibraryFile ("a.mid");
    // The false leaves a row without a file on disk.
    const auto gone = addLibraryFile ("gone.mid", false);
    addGalaxyRows (onDisk);
    ActivityCapture activity;

    // 0, -3 and 999 have no row, and the key has spaces around it: neither may make the edit fail.
    const auto result = waitFor ([&] (auto done) { edits().updateFileKeyBatch ({ onDisk, gone, 0, -3, 999 }, "  F# minor ", done); });
    EXPECT_EQ (result, Result (true, ""));
    // A typed key needs nothing from the file itself, so the row whose file is gone is written
    // too.
    for (const auto id : { onDisk, gone })
    {
        EXPECT_EQ (column ("key", id), "F# minor");
        EXPECT_EQ (column ("key_source", id), "manual");
        EXPECT_EQ (column ("key_unsure", id), "0");
    }
    EXPECT_EQ (galaxyVersions (onDisk), "0/0");
    EXPECT_EQ (changes, 1);
    // The event counts the five ids passed in, not the two rows written, and carries the trimmed
    // key.
    EXPECT_EQ (activity.lines(), juce::StringArray ({ "file.key.set count=5 key=F# minor" }));
}

TEST_F (ClassificationEditsTest, DetectionSkipsFilesItCannotReadAndMarksOnlyChangedOnes)
{
    const auto readable = root.getChildFile ("C major.mid");
    // Notes 60, 64 and 67 are a C major triad, played one after the other, so detection has
    // something to work on.
    MidiFileBuilder().tempo (120.0).notes (0, { { 60, 0, 240, 100 }, { 64, 240, 240, 100 }, { 67, 480, 240, 100 } }).writeTo (readable);
    const auto detected = addFile (setup, folderId, readable.getFullPathName());
    const auto missing = addLibraryFile ("missing.mid", false);
    // A folder with a .mid name: the path exists but cannot be read as a file.
    ASSERT_TRUE (fileIn ("folder.mid").createDirectory());
    const auto folder = addFile (setup, folderId, fileIn ("folder.mid").getFullPathName());
    ASSERT_TRUE (fileIn ("junk.mid").replaceWithText ("not a midi file"));
    const auto junk = addFile (setup, folderId, fileIn ("junk.mid").getFullPathName());
    // A known key with a manual source makes a write to either column visible, and shows that
    // detection may replace a manual key.
    for (const auto id : { detected, missing, folder, junk })
    {
        ASSERT_TRUE (setup.execute (("UPDATE midi_files SET key = 'old', key_source = 'manual' WHERE id = " + juce::String (id)).toRawUTF8()));
        addGalaxyRows (id);
    }
    ActivityCapture activity;

    // A key of nothing but spaces asks for detection.
    EXPECT_EQ (waitFor ([&] (auto done) { edits().updateFileKeyBatch ({ detected, missing, folder, junk }, "   ", done); }), Result (true, ""));
    // Only the replacement is checked, so the test does not depend on which key the detector
    // settles on.
    EXPECT_NE (column ("key", detected), "old");
    EXPECT_EQ (column ("key_source", detected), "auto");
    EXPECT_EQ (galaxyVersions (detected), "0/0");
    // The unreadable files keep key, source and versions: a failed detection neither blanks the
    // old key nor marks the row.
    for (const auto id : { missing, folder, junk })
    {
        EXPECT_EQ (column ("key", id) + "/" + column ("key_source", id), "old/manual") << id;
        EXPECT_EQ (galaxyVersions (id), "2/2") << id;
    }
    EXPECT_EQ (activity.lines(), juce::StringArray ({ "file.key.set count=4 key=(detected)" }));

    changes = 0;
    // An empty string asks for detection just as spaces do.
    EXPECT_EQ (waitFor ([&] (auto done) { edits().updateFileKeyBatch ({ missing }, "", done); }), Result (true, ""));
    EXPECT_EQ (changes, 0) << "nothing changed, nothing announced";
}

TEST_F (ClassificationEditsTest, TypesAreStoredInOneTransactionAndReportedWithTheIdsNotInTheLibrary)
{
    const auto a = addLibraryFile ("a.mid");
    const auto b = addLibraryFile ("b.mid");
    addGalaxyRows (a);
    addGalaxyRows (b);

    // The three entries cover a type, an empty type and an id without a row. A type is stored as
    // manual; an empty one hands the file back to "auto".
    EXPECT_EQ (waitFor ([&] (auto done) { edits().updateFileTypes ({ { a, "drums;bass" }, { b, "" }, { 999, "pad" } }, done); }),
               Result (true, ""));
    EXPECT_EQ (column ("midi_classification", a) + "/" + column ("classification_source", a), "drums;bass/manual");
    EXPECT_EQ (column ("midi_classification", b) + "/" + column ("classification_source", b), "/auto");
    ASSERT_EQ (typeReports.size(), 1u);
    EXPECT_EQ (typeReports[0].size(), 3u) << "an id not in the library is stored all the same";
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (galaxyVersions (a), "0/0");

    // With no row to update the edit still succeeds, so success alone does not mean that something
    // was announced.
    EXPECT_EQ (waitFor ([&] (auto done) { edits().updateFileTypes ({ { 999, "pad" } }, done); }), Result (true, ""));
    EXPECT_EQ (typeReports.size(), 1u) << "nothing changed: no report";
    EXPECT_EQ (changes, 1);
}

TEST_F (ClassificationEditsTest, AFailedCommitReportsTheErrorAndAnnouncesNothing)
{
    const auto a = addLibraryFile ("a.mid");
    const auto b = addLibraryFile ("b.mid");
    failCommitsOnUpdateOf ("midi_classification");
    auto result = waitFor ([&] (auto done) { edits().updateFileTypes ({ { a, "drums" } }, done); });
    EXPECT_FALSE (result.first);
    EXPECT_TRUE (result.second.containsIgnoreCase ("foreign key")) << result.second;
    // The UPDATE had already run when the commit failed, so the NULL shows that it was rolled
    // back.
    EXPECT_EQ (column ("midi_classification", a), "<null>");
    EXPECT_TRUE (typeReports.empty());

    // The guard tables remain from the first half, so calling failCommitsOnUpdateOf again would
    // fail at its CREATE TABLE; only the trigger is replaced.
    ASSERT_TRUE (setup.execute ("DROP TRIGGER guard_trigger"));
    ASSERT_TRUE (setup.execute ("CREATE TRIGGER guard_trigger AFTER UPDATE OF genre ON midi_files BEGIN INSERT INTO guard_child VALUES (-1); END"));
    result = waitFor ([&] (auto done) { edits().setFilesGenre ({ a, b }, "House", done); });
    EXPECT_FALSE (result.first);
    EXPECT_EQ (column ("genre", a), "<null>");
    EXPECT_EQ (changes, 0);
}

TEST_F (ClassificationEditsTest, ManualGenreTagsToggleAddAndClear)
{
    const auto a = addLibraryFile ("a.mid");
    const auto b = addLibraryFile ("b.mid");
    // A stored list with another letter case, stray spaces and a blank last entry. The first step
    // has to match "house" and leave a tidy "Ambient".
    ASSERT_TRUE (setup.execute (("UPDATE midi_files SET genre = 'house;Ambient ; ', genre_source = 'auto' WHERE id = " + juce::String (a)).toRawUTF8()));
    ActivityCapture activity;
    const auto genreOf = [this] (std::int64_t id) { return column ("genre", id) + "/" + column ("genre_source", id); };

    // a and b hold the "genre/source" text expected for each file after the step.
    struct Step
    {
        std::vector<std::int64_t> ids;
        const char* genre;
        const char* a;
        const char* b;
    };
    // The steps build on each other, so their order matters. In the fourth, Ambient joins a file
    // that has Techno and is listed before it.
    const std::vector<Step> steps = {
        { { a }, "House", "Ambient/manual", "<null>/auto" },          // present in another case: toggled off
        { { a }, "Ambient", "/auto", "<null>/auto" },                 // the last one off hands it back
        { { a }, "Techno", "Techno/manual", "<null>/auto" },
        { { a, b }, "Ambient", "Ambient;Techno/manual", "Ambient/manual" },
        { { a, b }, "techno", "Ambient;Techno/manual", "Ambient;techno/manual" }, // several ids never remove
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ (waitFor ([&] (auto done) { edits().setFilesGenre (step.ids, step.genre, done); }), Result (true, ""));
        EXPECT_EQ (genreOf (a), step.a) << step.genre;
        EXPECT_EQ (genreOf (b), step.b) << step.genre;
    }
    // One announcement per step, also for the last, where only the second file gained a tag.
    EXPECT_EQ (changes, 5);

    EXPECT_EQ (waitFor ([&] (auto done) { edits().setFilesGenre ({ 999 }, "House", done); }), Result (true, ""));
    EXPECT_EQ (changes, 5) << "an id not in the library changes nothing";

    // Makes this row's genre empty while its source is still manual, so the clear has only the
    // source left to change.
    ASSERT_TRUE (setup.execute (("UPDATE midi_files SET genre = '' WHERE id = " + juce::String (b)).toRawUTF8()));
    EXPECT_EQ (waitFor ([&] (auto done) { edits().clearFilesGenre ({ a, b }, done); }), Result (true, ""));
    EXPECT_EQ (genreOf (a), "/auto");
    EXPECT_EQ (genreOf (b), "/auto");
    EXPECT_EQ (changes, 6) << "rows already empty are rewritten and counted";
    EXPECT_EQ (activity.lines()[activity.lines().size() - 1], "file.genre.set count=2 genre=");

    edits().setFilesGenre ({ a }, "   ", {});
    edits().clearFilesGenre ({}, {});
    // Five steps, the call for id 999 and the clear make seven events; the blank genre and the
    // empty id list add none.
    EXPECT_EQ (activity.lines().size(), steps.size() + 2) << "refused calls send no event";
}
} // namespace

TEST_F (ClassificationEditsTest, ARefusedKeyWriteIsReportedApartFromIdsWithoutARow)
{
    const auto a = addLibraryFile ("a.mid");
    // RAISE(ABORT) fails the UPDATE statement itself, unlike the deferred key above, which fails
    // the commit.
    ASSERT_TRUE (setup.execute ("CREATE TRIGGER refuse_key BEFORE UPDATE OF key ON midi_files BEGIN SELECT RAISE(ABORT, 'key refused'); END"));
    // The id without a row comes first, so the refusal of the second must still reach the
    // completion.
    auto result = waitFor ([&] (auto done) { edits().updateFileKeyBatch ({ 999, a }, "C major", done); });
    EXPECT_FALSE (result.first);
    EXPECT_TRUE (result.second.contains ("key refused")) << result.second;
    EXPECT_EQ (changes, 0);
    // No row matches 999, so the row trigger does not fire and the edit is a success.
    result = waitFor ([&] (auto done) { edits().updateFileKeyBatch ({ 999 }, "C major", done); });
    EXPECT_EQ (result, Result (true, ""));
}

// A genre write the library refuses is reported as a refused key write is; ids without a
// row stay silent.
TEST_F (ClassificationEditsTest, ARefusedGenreWriteIsReportedApartFromIdsWithoutARow)
{
    const auto a = addLibraryFile ("a.mid");
    const auto b = addLibraryFile ("b.mid");
    ASSERT_TRUE (setup.execute ("CREATE TRIGGER refuse_genre BEFORE UPDATE OF genre ON midi_files BEGIN SELECT RAISE(ABORT, 'genre refused'); END"));
    using Start = std::function<void (quillo::master::LibraryJob::EditDone)>;
    // One id toggles, several ids add and the clear empties: each way of writing a genre has to
    // report the refusal.
    const std::vector<std::pair<const char*, Start>> cases = {
        { "toggle on one file", [&] (auto done) { edits().setFilesGenre ({ a }, "House", done); } },
        { "add to several files", [&] (auto done) { edits().setFilesGenre ({ a, b }, "House", done); } },
        { "clear", [&] (auto done) { edits().clearFilesGenre ({ 999, a, b }, done); } },
    };
    for (const auto& [name, start] : cases)
    {
        const auto result = waitFor (start);
        EXPECT_FALSE (result.first) << name;
        EXPECT_TRUE (result.second.contains ("genre refused")) << name << ": " << result.second;
    }
    EXPECT_EQ (column ("genre", a) + "/" + column ("genre", b), "<null>/<null>");
    EXPECT_EQ (changes, 0);
    // The trigger is still in place, yet it has no row to fire on.
    EXPECT_EQ (waitFor ([&] (auto done) { edits().clearFilesGenre ({ 999 }, done); }), Result (true, ""));
}
