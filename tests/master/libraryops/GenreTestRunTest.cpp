// The genre Test count: the pooled paging count agrees with a one-thread reference
// on a library of 25,000 files (so pages of 10,000 cross), loose substrings against
// word matches, disabled genres, other genres' pins, the messages, and cancellation.
#include "master/libraryops/GenreTestRun.h"

#include "app/text/CaseMapping.h"
#include "tests/core/genres/GenreTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/ScopedTranslation.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::GenreTestRun;

using quillo::test::makeGenre;

// Fixture with a fresh library file and one watched folder, /lib. The tests add rows through `db`,
// while the count gets the file's path in its input and reports through `opened` whether it could
// open it.
class GenreTestRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = quillo::test::freshLibraryFile ("genre-test.db");
        ASSERT_TRUE (db.open (file));
        folder = quillo::test::addFolder (db, "/lib");
    }

    // Builds an input for a run that is still wanted: not destroyed, and with the shared
    // generation equal to the run's own, both 1. Every call makes new shared flags, so a test can
    // cancel one input without touching another.
    GenreTestRun::Input inputFor (const std::vector<GenreDefinition>& genres, int selected)
    {
        auto input = GenreTestRun::makeInput (genres, selected);
        input.databaseFile = file;
        input.destroyed = std::make_shared<std::atomic<bool>> (false);
        input.generation = std::make_shared<std::atomic<int>> (1);
        input.runGeneration = 1;
        return input;
    }

    GenreTestRun::Totals run (const GenreTestRun::Input& input)
    {
        bool opened = false;
        const auto totals = GenreTestRun::count (input, opened);
        EXPECT_TRUE (opened);
        // A run without a value becomes 999999 for both totals, which no test here expects, so the
        // comparison fails instead of an empty optional being read.
        return totals.value_or (GenreTestRun::Totals { 999999, 999999 });
    }

    juce::File file;
    QuilloDatabase db;
    std::int64_t folder = 0;
};
} // namespace

TEST_F (GenreTestRunTest, WordMatchesLooseSubstringsDisabledGenresAndOtherGenresPins)
{
    // "disco" occurs in three of these paths: inside Discovery, as the Disco folder, and in a file
    // name under the folder pinned to House. That is the loose count of 3.
    for (const auto* path : { "/lib/Funk/Discovery Groove.mid", "/lib/Disco/a.mid", "/lib/Pins/disco night.mid", "/lib/Off/b.mid",
                              "/lib/Other/c.mid" })
        quillo::test::addFile (db, folder, path);
    // The first keyword is padded and capitalised on purpose: it must still match as the plain
    // word, and must find "disco night" as a substring.
    const std::vector<GenreDefinition> genres { makeGenre ("Disco", { " Disco " }), makeGenre ("House", { "house" }, { "/lib/Pins" }),
                                                makeGenre ("Off", { "off" }, {}, false) };
    const struct
    {
        // Index into `genres` of the genre being tested; the others still take part, since they
        // can claim a file first.
        int selected;
        std::uint32_t assigned, substring;
    } cases[] = {
        { 0, 1, 3 }, // Disco folder; Discovery only as a substring; the pinned folder's file goes to House
        { 1, 1, 0 }, // only the pin
        { 2, 0, 1 }, // switched off: no matching, the substring still counts
    };
    for (const auto& c : cases)
    {
        const auto totals = run (inputFor (genres, c.selected));
        EXPECT_EQ (totals.assigned, c.assigned) << genres[(size_t) c.selected].name;
        EXPECT_EQ (totals.substring, c.substring) << genres[(size_t) c.selected].name;
    }
}

TEST_F (GenreTestRunTest, ThePooledPagesAgreeWithAOneThreadReference)
{
    // Writes 25,000 rows, i from 0 to 24999, in one statement. `i % 5` gives each of the five
    // folder names 5,000 files, and `i % 37` spreads them over subfolders. Housework contains
    // "house" only inside a longer word, and Deep House holds the keywords of two genres.
    ASSERT_TRUE (db.execute ("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 24999)"
                             " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added)"
                             " SELECT 'f' || i || '.mid', '/lib/' || (CASE i % 5 WHEN 0 THEN 'Deep House' WHEN 1 THEN 'Housework'"
                             " WHEN 2 THEN 'Techno' WHEN 3 THEN 'Pins' ELSE 'Misc' END) || '/' || (i % 37) || '/f' || i || '.mid',"
                             " 1, 'f' || i || '.mid', 1 FROM n"));
    // Deep stands before House, so the order of the genres matters for the Deep House files, while
    // the Pins files can reach House only through its pinned folder.
    const std::vector<GenreDefinition> genres { makeGenre ("Deep", { "deep" }), makeGenre ("House", { "house" }, { "/lib/Pins" }),
                                                makeGenre ("Techno", { "techno" }) };
    const auto input = inputFor (genres, 1);

    // The reference walks all rows in id order on the test's own connection, without pages or a
    // pool.
    GenreTestRun::Totals reference;
    LibraryStatement all (db.connection(), "SELECT file_path FROM midi_files ORDER BY id");
    while (all.stepRow())
    {
        const auto path = all.columnText (0);
        // Uses the keywords and pins from the same input as the pooled run, so a difference points
        // to how the rows are paged and summed.
        if (GenreManager::matchGenre (path, input.keywords, input.pinnedFolders) == "House")
            ++reference.assigned;
        // The loose test ignores case and word limits: 5,000 Deep House and 5,000 Housework paths
        // give 10,000.
        if (quillo::text::toLowerCase (path).contains ("house"))
            ++reference.substring;
    }
    // Without this, two counts of zero would agree and the test would prove nothing.
    ASSERT_GT (reference.assigned, 0u);
    const auto totals = run (input);
    EXPECT_EQ (totals.assigned, reference.assigned);
    EXPECT_EQ (totals.substring, reference.substring);
}

TEST_F (GenreTestRunTest, ACancelledRunReportsNothingAndAnUnopenedLibraryIsAFailure)
{
    quillo::test::addFile (db, folder, "/lib/Disco/a.mid");
    const std::vector<GenreDefinition> genres { makeGenre ("Disco", { "disco" }) };
    bool opened = false;

    // The owner is marked as gone before the count begins, and the result has no value rather than
    // a partial total.
    auto gone = inputFor (genres, 0);
    gone.destroyed->store (true);
    EXPECT_FALSE (GenreTestRun::count (gone, opened).has_value());
    // The shared generation moves to 2 while the run keeps 1, as when a newer run has replaced it.
    auto stale = inputFor (genres, 0);
    stale.generation->store (2);
    EXPECT_FALSE (GenreTestRun::count (stale, opened).has_value());

    // SQLite cannot open a folder as a database. The result is empty as for a cancelled run, but
    // here `opened` is checked as well.
    auto unopenable = inputFor (genres, 0);
    unopenable.databaseFile = file.getParentDirectory(); // a folder
    EXPECT_FALSE (GenreTestRun::count (unopenable, opened).has_value());
    EXPECT_FALSE (opened);
}

// The counts and the name sit where the language puts them: the two paragraphs are one text.
TEST (GenreTestRunMessageTest, TheLongResultIsOneTranslatedText)
{
    // The key is the whole English text with both paragraphs, and the translation puts the genre
    // first. The short result appears only if the message is looked up as one text and its values
    // are filled in by name, not by position.
    const quillo::test::ScopedTranslation table (
        "language: Test\n"
        "\"{assigned} files would be assigned to \\\"{genre}\\\".\\n\\n{loose} files contain a keyword as a loose substring in their "
        "path. The difference ({difference}) is either claimed by another genre (first-match-wins) or excluded by word-boundary "
        "matching (e.g. \\\"disco\\\" does not count \\\"discovery\\\").\" = \"{genre}: {assigned} / {loose} / {difference}\"\n");
    // The difference is the loose count less the assigned count: 5 - 2 = 3.
    EXPECT_EQ (GenreTestRun::resultMessage ("Disco", { 2, 5 }), "Disco: 2 / 5 / 3");
}

TEST (GenreTestRunMessageTest, OneLineUnlessLooseSubstringsExceedTheAssignedFiles)
{
    // Equal counts leave no difference to explain, so the second paragraph is dropped.
    EXPECT_EQ (GenreTestRun::resultMessage ("Disco", { 3, 3 }), "3 files would be assigned to \"Disco\".");
    // One loose match above zero assigned files is enough for the long form, with a difference of
    // 1 - 0 = 1.
    EXPECT_EQ (GenreTestRun::resultMessage ("Disco", { 0, 1 }),
               "0 files would be assigned to \"Disco\".\n\n1 files contain a keyword as a loose substring in their path. "
               "The difference (1) is either claimed by another genre (first-match-wins) or excluded by word-boundary matching "
               "(e.g. \"disco\" does not count \"discovery\").");
}
