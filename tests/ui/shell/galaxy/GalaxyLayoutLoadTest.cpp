/*
 * Checks the way from stored galaxy positions to drawable points: rows are read from a library
 * file, given a classification word, and built into a result that a job reports through its sink.
 * The fixture adds recording callbacks to a test library, so a test fills the tables, calls load()
 * and then compares what was posted. Reading, building and completions run on the calling thread,
 * so nothing has to be waited for. The generation and closing flags are shared with the job and
 * must be set before load() to show what a stale or closed job does.
 */
#include "ui/shell/galaxy/GalaxyLayoutLoad.h"

#include "library/galaxy/GalaxyRows.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/galaxy/GalaxyTestLibrary.h"

#include <gtest/gtest.h>

using quillo::test::ScopedLogCapture;

namespace
{
struct GalaxyLayoutLoadTest : quillo::test::GalaxyTestLibrary
{
    // The completions the job posted, in order, run at once (the message thread's stand-in).
    juce::StringArray posted;
    // Percent, row index and row count, kept apart from posted so that the list of completions
    // stays short enough to compare whole.
    std::vector<std::tuple<int, int, int>> progress;
    GalaxyLayoutLoad::Result loaded;
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<juce::int64>> generation = std::make_shared<std::atomic<juce::int64>> (1);

    // The sink's lambdas hold this fixture, so a job must not outlive its test. The job's
    // generation is 1, as is the shared counter's start; storing another number there makes the
    // job stale.
    GalaxyLayoutLoad::Job job()
    {
        GalaxyLayoutLoad::Job j;
        j.generation = 1;
        j.editorClosing = closing;
        j.currentGeneration = generation;
        j.post = [] (std::function<void()> completion) { completion(); };
        j.sink.failed = [this] { posted.add ("failed"); };
        j.sink.empty = [this] { posted.add ("empty"); };
        j.sink.preparing = [this] (int n) { posted.add ("preparing " + juce::String (n)); };
        j.sink.progress = [this] (int percent, int i, int n) { progress.emplace_back (percent, i, n); };
        j.sink.loaded = [this] (GalaxyLayoutLoad::Result& r)
        {
            posted.add ("loaded");
            // The sink gets a reference it may take from, so the points are moved out. A later job
            // that posts no result leaves this one in place.
            loaded = std::move (r);
        };
        return j;
    }

    // The read as the library port does it, of this library or the given file, then the build.
    void load (const GalaxyLayoutLoad::Job& j, const juce::File& file = {})
    {
        GalaxyLayoutLoad::build (j, quillo::master::readGalaxyLayout (file == juce::File() ? db.getDatabaseFile() : file));
    }

    // The assignments go into the SQL as written, so text values bring their own quotes. A failed
    // ASSERT_TRUE leaves this helper but not the test that called it.
    void setRow (std::int64_t id, const juce::String& assignments)
    {
        ASSERT_TRUE (db.execute (("UPDATE midi_files SET " + assignments + " WHERE id = " + juce::String (id)).toRawUTF8()));
    }
};
} // namespace

// The schema loses one column after another, and the steps build on each other: the full statement
// fails first, then the reduced one, then the one for positions alone. Their order cannot be
// changed without changing the expected log lines.
TEST_F (GalaxyLayoutLoadTest, EachSchemaReadsThroughItsForm)
{
    addFiles (2);
    place (1, 2, 3);
    setRow (1, "midi_classification = 'bass', key = 'C', tempo = 120, rating = 4, genre = 'House', track_count = 2, duration = 8.5");
    // File 2 keeps NULL here for the check on rows[1]. Both values are exact in binary, so
    // comparing floats with EXPECT_EQ holds.
    ASSERT_TRUE (db.execute ("UPDATE galaxy_layout SET earth_x = 0.25, earth_y = 0.75 WHERE file_id = 1"));
    {
        bool complete = false;
        const auto rows = GalaxyRows::getGalaxyLayoutWithMetadata (db, &complete);
        EXPECT_TRUE (complete);
        ASSERT_EQ (rows.size(), 2u);
        EXPECT_EQ (rows[0].classification, "bass");
        EXPECT_EQ (rows[0].earthY, 0.75f);
        EXPECT_EQ (rows[0].genre, "House");
        EXPECT_EQ (rows[0].layoutVersion, 3);
        EXPECT_EQ (rows[1].earthX, 0.0f) << "NULL grid columns read as 0";
    }

    ASSERT_TRUE (db.execute ("ALTER TABLE galaxy_layout DROP COLUMN earth_x"));
    {
        ScopedLogCapture log;
        bool complete = false;
        const auto rows = GalaxyRows::getGalaxyLayoutWithMetadata (db, &complete);
        EXPECT_TRUE (complete);
        ASSERT_EQ (rows.size(), 2u);
        // The earth_y column still holds 0.75, but the reduced form reads neither grid column, so
        // losing one gives 0 for both.
        EXPECT_EQ (rows[0].earthY, 0.0f);
        EXPECT_EQ (rows[0].key, "C");
        EXPECT_EQ (log.lines().size(), 1);
        EXPECT_TRUE (log.lines()[0].startsWith ("DB galaxy layout metadata fallback: primary prepare failed: no such column"));
    }

    ASSERT_TRUE (db.execute ("ALTER TABLE midi_files RENAME COLUMN midi_classification TO kind"));
    {
        ScopedLogCapture log;
        bool complete = false;
        const auto rows = GalaxyRows::getGalaxyLayoutWithMetadata (db, &complete);
        EXPECT_TRUE (complete);
        ASSERT_EQ (rows.size(), 2u);
        EXPECT_EQ (rows[0].key, "") << "positions only";
        // The failure of the primary form comes before this one, at index 0, because a read starts
        // again from the fullest form.
        EXPECT_TRUE (log.lines()[1].startsWith ("DB galaxy layout metadata fallback: reduced prepare failed: "));
    }

    ASSERT_TRUE (db.execute ("ALTER TABLE galaxy_layout RENAME COLUMN layout_version TO v"));
    {
        ScopedLogCapture log;
        // Starts as true, so the check below shows that the read itself wrote false.
        bool complete = true;
        EXPECT_TRUE (GalaxyRows::getGalaxyLayoutWithMetadata (db, &complete).empty());
        EXPECT_FALSE (complete) << "no form prepared: a failed read";
        EXPECT_TRUE (log.lines()[2].startsWith ("DB galaxy layout metadata fallback: raw prepare failed: "));
    }
}

TEST_F (GalaxyLayoutLoadTest, GridSizeIsZeroForNullMissingOrUnreadable)
{
    storeMeta (2, "full_umap_v4");
    storeMeta (4, "full_umap_v4");
    ASSERT_TRUE (db.execute ("UPDATE galaxy_layout_meta SET earth_grid_size = 12 WHERE layout_version = 4"));
    EXPECT_EQ (GalaxyRows::getEarthGridSize (db, 4), 12);
    // A version of -1 asks for the newest row: of versions 2 and 4 that is 4, with its size of 12.
    EXPECT_EQ (GalaxyRows::getEarthGridSize (db, -1), 12) << "the newest meta row";
    EXPECT_EQ (GalaxyRows::getEarthGridSize (db, 9), 0) << "no row";
    ASSERT_TRUE (db.execute ("UPDATE galaxy_layout_meta SET earth_grid_size = NULL WHERE layout_version = 2"));
    EXPECT_EQ (GalaxyRows::getEarthGridSize (db, 2), 0);
    // Version 4 still stores 12 under the new name, so the 0 comes from the failed statement and
    // not from the data.
    ASSERT_TRUE (db.execute ("ALTER TABLE galaxy_layout_meta RENAME COLUMN earth_grid_size TO g"));
    EXPECT_EQ (GalaxyRows::getEarthGridSize (db, 4), 0) << "a failed prepare";
}

TEST (GalaxyLayoutClassification, WordsFromNamesFoldersAndTypes)
{
    struct Case
    {
        const char* name;
        const char* word;
    };
    // Kick_Loop holds two words, and the drum kind wins over the loop. A name that starts with a
    // dot, such as .hat, is still searched.
    for (const auto c : { Case { "Kick_Loop 01.mid", "drums:kick" }, Case { "Snare Roll.mid", "drums:snare" }, Case { "ride-bell.mid", "drums:perc" },
                          Case { "groove.mid", "drums:loop" }, Case { "open(OH).mid", "drums:hihat" }, Case { ".hat", "drums:hihat" } })
        EXPECT_EQ (GalaxyLayoutLoad::drumKindWord (c.name), c.word) << c.name;

    const juce::StringArray drumFolders { "/lib/drums/" };
    LibraryBrowse::GalaxyLayoutPoint row;
    row.filePath = "/lib/keys/a.mid";
    // Bass wins although chord is listed first. The same row is reused below, so each step also
    // depends on the fields set before it.
    row.classification = "chord;bass";
    EXPECT_EQ (GalaxyLayoutLoad::classificationWord (row, drumFolders), "bass");
    row.classification = "melody";
    EXPECT_EQ (GalaxyLayoutLoad::classificationWord (row, drumFolders), "melody");
    // The row is still classified as melody, so this shows the folder overruling the stored type.
    row.filePath = "/lib/drums/Snare 2.mid";
    EXPECT_EQ (GalaxyLayoutLoad::classificationWord (row, drumFolders), "drums:snare") << "a drum folder makes a drum point";
    row.filePath = "/lib/drumsextra/Snare 2.mid";
    EXPECT_EQ (GalaxyLayoutLoad::classificationWord (row, drumFolders), "melody") << "a prefix ends at its slash";
    row.classification = "";
    EXPECT_EQ (GalaxyLayoutLoad::classificationWord (row, drumFolders), "other");
    row.classification = "drums;bass;melody";
    row.trackCount = 5;
    row.duration = 64.0;
    // 64 seconds at 120 BPM are 128 beats. With 5 tracks that makes a song, whatever types are
    // listed.
    row.tempo = 120;
    EXPECT_EQ (GalaxyLayoutLoad::classificationWord (row, drumFolders), "song") << "the song rule first";

    // Ratings are held to 0 to 5: 7 becomes 5, and -2 below becomes 0.
    row.rating = 7;
    auto p = GalaxyLayoutLoad::pointFor (row, "drums:clap");
    EXPECT_EQ (p.rating, 5);
    EXPECT_EQ (p.category, 0);
    EXPECT_EQ (p.colour, 0xffe74c3cu);
    EXPECT_EQ (p.drumColour, 0xffe91e90u);
    EXPECT_EQ (p.drumKind, 3);
    row.rating = -2;
    p = GalaxyLayoutLoad::pointFor (row, "other");
    EXPECT_EQ (p.rating, 0);
    EXPECT_EQ (p.category, 8);
    // -1 marks a point that has no drum kind.
    EXPECT_EQ (p.drumKind, -1);

    EXPECT_EQ (GalaxyLayoutLoad::metaFor ("/a/b.mid", "C", 120, "House", 3).details, "C | 120 BPM | House");
    // Empty parts and a tempo of 0 are left out together with their separator.
    EXPECT_EQ (GalaxyLayoutLoad::metaFor ("/a/b.mid", "", 0, "House", 9).details, "House");
    EXPECT_EQ (GalaxyLayoutLoad::metaFor ("/a/b.mid", "", 0, "House", 9).rating, 5);
    EXPECT_EQ (GalaxyLayoutLoad::metaFor ("/a/b.mid", "", 0, "", 0).name, "b.mid");
    EXPECT_EQ (GalaxyLayoutLoad::progressText (45, 450, 1000), "Preparing Galaxy: 45% (450/1000)");
}

// Reports come at multiples of a step of about a twentieth of the rows, leaving out row 0 and the
// end. For 39 rows the step is 1 and row 1 gives 100 / 39, cut to 2 percent; for 100 rows the step
// is 5, giving 5, 10 and so on up to 95, which is 19 reports.
TEST_F (GalaxyLayoutLoadTest, ProgressComesAboutTwentyTimes)
{
    addFiles (100);
    place (1, 39, 1);
    load (job());
    ASSERT_EQ (posted, juce::StringArray ({ "preparing 39", "loaded" }));
    ASSERT_EQ (progress.size(), 38u) << "step 1: rows 1 to 38";
    EXPECT_EQ (progress.front(), std::make_tuple (2, 1, 39));
    EXPECT_EQ (loaded.pointSet.points.size(), 39u);
    EXPECT_EQ (loaded.layoutVersion, 1);

    place (1, 100, 2);
    // Both lists grow from load to load, so they are emptied before the second one.
    posted.clear();
    progress.clear();
    load (job());
    ASSERT_EQ (progress.size(), 19u);
    for (size_t k = 0; k < progress.size(); ++k)
        EXPECT_EQ (progress[k], std::make_tuple (5 * (int) (k + 1), 5 * (int) (k + 1), 100));
    EXPECT_EQ (loaded.meta.size(), 100u);
    EXPECT_EQ (loaded.meta.at (7).path, "/lib/file7.mid");
}

TEST_F (GalaxyLayoutLoadTest, EmptyStaleClosedAndUnopenable)
{
    // No rows are placed yet: the job posts empty without a preparing message before it.
    load (job());
    EXPECT_EQ (posted, juce::StringArray ({ "empty" }));

    addFiles (3);
    place (1, 3, 1);
    posted.clear();
    generation->store (2); // a newer load started
    load (job());
    EXPECT_TRUE (posted.isEmpty());

    // The generation is made current again, so the closing flag alone silences this load.
    generation->store (1);
    closing->store (true);
    load (job());
    EXPECT_TRUE (posted.isEmpty());

    closing->store (false);
    const auto unopenable = db.getDatabaseFile().getParentDirectory(); // a folder
    ScopedLogCapture log;
    load (job(), unopenable);
    EXPECT_EQ (posted, juce::StringArray ({ "failed" }));
    EXPECT_TRUE (log.contains ("[Galaxy] load DB open failed: " + unopenable.getFullPathName()));

    // No statement form prepares: an empty layout, not a failed load.
    posted.clear();
    ASSERT_TRUE (db.execute ("ALTER TABLE galaxy_layout RENAME COLUMN layout_version TO v"));
    load (job());
    // The first test gets complete == false from the reader for this same change; the load still
    // reports it as empty.
    EXPECT_EQ (posted, juce::StringArray ({ "empty" }));
}
