// Genre definition changes: the tag work a new list implies, the journal written before
// the definitions, pins, and a journal lock held by another process.
#include "master/libraryops/GenreDefinitionChanges.h"

#include "app/settings/QuilloSettings.h"
#include "core/genres/GenreManager.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/ChildTestProcess.h"

namespace
{
using namespace quillo::test;
using quillo::master::GenreDefinitionChanges;
using quillo::master::GenreTagMaintenance;

// Gives each genre its own name in lower case as its one keyword, which is enough to tell
// definitions apart by name and position.
std::vector<GenreDefinition> genresNamed (const juce::StringArray& names)
{
    std::vector<GenreDefinition> genres;
    for (const auto& name : names)
    {
        GenreDefinition genre;
        genre.name = name;
        genre.keywords = { name.toLowerCase() };
        genres.push_back (genre);
    }
    return genres;
}

// Writes the tag work as one line, renames first and removals after them: B renamed to X is "B>X",
// B and C removed is "-B -C". An empty text means that there is nothing to do.
juce::String describe (const GenreTagMaintenance& work)
{
    juce::StringArray parts;
    for (const auto& [from, to] : work.renames)
        parts.add (from + ">" + to);
    for (const auto& name : work.removedNames)
        parts.add ("-" + name);
    return parts.joinIntoString (" ");
}

TEST (GenreTagWorkTest, RenamesAreFoundByPositionAndNeverMergeIntoAnExistingGenre)
{
    // The names in removed are those the editor reports as deleted; work is the expected text from
    // describe().
    struct Case
    {
        juce::StringArray previous, next, removed;
        const char* work;
    };
    // A rename needs an old name that is gone and a new name that was not there before, both at
    // the same position. From A,B to B,X, position 0 pairs A with B, but B already existed;
    // position 1 pairs B with X, but B is still in the list. Neither is a rename, so A is simply
    // removed. A change of case alone counts as a rename, and a name reported as removed but still
    // in the new list causes no work.
    const std::vector<Case> cases = {
        { { "A", "B", "C" }, { "A", "X", "C" }, {}, "B>X" },
        { { "A", "B", "C" }, { "A", "C" }, { "B" }, "-B" },
        { { "A", "B", "C" }, { "A" }, {}, "-B -C" },
        { { "A", "B", "C" }, { "A", "C", "B" }, {}, "" },
        { { "A", "B", "C" }, { "A", "B", "C" }, { "B" }, "" },
        // B is gone without being named: its tags go, they never become C's.
        { { "A", "B", "C" }, { "A", "C" }, {}, "-B" },
        { { "A", "B" }, { "B", "X" }, {}, "-A" },
        { { "A", "B" }, { "a", "B" }, {}, "A>a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (GenreDefinitionChanges::deriveTagWork (genresNamed (c.next), genresNamed (c.previous), c.removed)), c.work)
            << c.previous.joinIntoString (",") << " to " << c.next.joinIntoString (",");
}

// Runs the changes against a manager holding A, B and C and against the real settings and journal
// file. The library is not opened, so re-detection cannot run by itself and the tests announce its
// end by hand.
class GenreDefinitionChangesTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        // Loading an empty list first makes sure that the manager holds no genres besides the
        // three added next.
        manager.loadFromConfiguration (juce::var (juce::Array<juce::var> {}));
        for (const auto& genre : genresNamed ({ "A", "B", "C" }))
            manager.addGenre (genre);
        // The save callback reads the journal before it writes the settings. What it finds is
        // therefore what a process would find on disk if it stopped at this very point.
        changes().owner = { &manager, [this] {
                               journalAtSave = journal.read();
                               QuilloSettings().setGenres (manager.saveToConfiguration());
                           } };
        ops->libraryOpen().owner.genreSnapshot = [] { return GenreManager::MatchSnapshot {}; };
        ops->callbacks().onLibraryChanged = [this] { ++libraryChanges; };
    }

    GenreDefinitionChanges& changes() { return ops->genreChanges(); }
    // Reads the names back from the settings, not from the manager, so a test can check what was
    // stored apart from what is in memory. Settings without a genre list give no names.
    juce::StringArray savedNames() const
    {
        juce::StringArray names;
        const auto stored = QuilloSettings().getGenres();
        if (auto* list = stored.getArray())
            for (const auto& genre : *list)
                names.add (genre["name"].toString());
        return names;
    }

    GenreManager manager;
    const GenreRedetectJournalFile journal = quillo::master::GenreRedetectWorker::journalFile();
    std::optional<GenreRedetectJournal> journalAtSave;
    int libraryChanges = 0;
};

TEST_F (GenreDefinitionChangesTest, TheJournalIsWrittenBeforeTheDefinitionsAndEverySaveRaisesItsRevision)
{
    // The two saves add different amounts, so the sum tells which completions ran: 1 would be the
    // first alone, 11 both, and 10 the second alone and once.
    int completions = 0;
    EXPECT_TRUE (changes().saveGenresFromEditor (genresNamed ({ "A", "X", "C" }), genresNamed ({ "A", "B", "C" }), {},
                                                 [&completions] { completions += 1; }));
    ASSERT_TRUE (journalAtSave.has_value()) << "the journal existed when the settings were written";
    EXPECT_EQ (journalAtSave->revision, 1);
    ASSERT_EQ (journalAtSave->steps.size(), 1u);
    EXPECT_EQ (journalAtSave->steps[0].from + ">" + journalAtSave->steps[0].to, "B>X");
    // Saved as A, X, C and read back as A, C, X: the manager does not keep the order of the
    // editor's list.
    EXPECT_EQ (savedNames(), juce::StringArray ({ "A", "C", "X" }));
    EXPECT_EQ (manager.getGenreNames(), juce::StringArray ({ "A", "C", "X" }));
    EXPECT_EQ (libraryChanges, 1);

    // Unchanged: no new step, but a raised revision that restarts any running pass.
    EXPECT_TRUE (changes().saveGenresFromEditor (genresNamed ({ "A", "X", "C" }), genresNamed ({ "A", "X", "C" }), {},
                                                 [&completions] { completions += 10; }));
    // The rename from the first save has not been applied yet, so its step must survive the second
    // save while the revision goes from 1 to 2.
    EXPECT_EQ (journal.read()->revision, 2);
    EXPECT_EQ (journal.read()->steps.size(), 1u);

    // Without a library the worker cannot start: the timer would; announce as it would.
    ops->genreRedetect().announceGenreRedetectDone();
    // The second announcement must find no completion left, since the first one used it up.
    ops->genreRedetect().announceGenreRedetectDone();
    EXPECT_EQ (completions, 10) << "only the second save's completion, once";
}

TEST_F (GenreDefinitionChangesTest, PinsCompareFoldersIgnoringCaseAndApplyNowGoesThroughTheJournal)
{
    // This pin is put straight into the manager, so it leaves no journal behind and the checks
    // below start from a clean state.
    auto pinned = *manager.getGenre ("A");
    pinned.pinnedFolders = { "/X/drums" };
    manager.updateGenre ("A", pinned);

    // The path differs from the stored one in case and has a trailing slash, which juce::File
    // drops. It still counts as the same folder, so neither a second pin nor a journal is written.
    changes().pinFolderToGenre (juce::File ("/x/Drums/"), "A", true);
    EXPECT_TRUE (log.contains ("pinFolderToGenre skipped: folder already pinned to A: /x/Drums"));
    EXPECT_FALSE (journal.getFile().exists());
    changes().pinFolderToGenre (juce::File ("/x/Drums"), "Nope", true);
    EXPECT_TRUE (log.contains ("pinFolderToGenre skipped: genre not found: Nope"));

    // The last argument chooses between pinning for later and applying now. With false the pin is
    // stored, but no re-detection is asked for.
    changes().pinFolderToGenre (juce::File ("/y/Keys"), "A", false);
    EXPECT_EQ (manager.getGenre ("A")->pinnedFolders, juce::StringArray ({ "/X/drums", "/y/Keys" }));
    EXPECT_FALSE (journal.getFile().exists()) << "a later pin touches no journal";
    EXPECT_TRUE (log.contains ("Pinned folder to A: /y/Keys (later)"));

    changes().pinFolderToGenre (juce::File ("/z/Bass"), "A", true);
    // A new pin renames and removes no tags, so the journal has no steps; its existence alone asks
    // for a new pass.
    ASSERT_TRUE (journal.read().has_value());
    EXPECT_TRUE (journal.read()->steps.empty());
    EXPECT_TRUE (log.contains ("Pinned folder to A: /z/Bass (apply now)"));
    EXPECT_EQ (libraryChanges, 0) << "the signal follows when the re-detection is done";
}

TEST_F (GenreDefinitionChangesTest, AJournalLockHeldByAnotherProcessChangesNothing)
{
    ChildTestProcess child;
    // The child gets the journal's folder through its environment, because the lock works only if
    // both processes use the same folder.
    ASSERT_TRUE (child.start ("GenreRedetectLockChild.Run", "genre-locks",
                              { "QUILLO_TEST_GENRE_LOCK_FOLDER=" + journal.getFile().getParentDirectory().getFullPathName().toStdString() }));
    ASSERT_TRUE (child.send ("journal"));
    // The save must not start before the child confirms that it holds the lock, or the outcome
    // would depend on timing.
    ASSERT_EQ (child.nextReply (std::chrono::seconds (30)).value_or (""), "held");

    bool called = false;
    EXPECT_FALSE (changes().saveGenresFromEditor (genresNamed ({ "A" }), genresNamed ({ "A", "B", "C" }), {}, [&called] { called = true; }));
    EXPECT_TRUE (log.contains ("genre change: journal is locked, not saved"));
    // The refusal comes before any change: the manager keeps its three genres, no journal appears
    // and no signal is raised, so the caller can simply try again.
    EXPECT_EQ (manager.getGenreNames(), juce::StringArray ({ "A", "B", "C" }));
    EXPECT_FALSE (journal.getFile().exists());
    EXPECT_EQ (libraryChanges, 0);
    // Announced by hand, this would run a completion that the refused save had left behind.
    ops->genreRedetect().announceGenreRedetectDone();
    EXPECT_FALSE (called) << "a refused save drops its completion";
    child.send ("quit");
    // Exit code 0 shows that the child's own run succeeded as well, so the lock was really held by
    // a working process.
    EXPECT_EQ (child.waitForExit (std::chrono::seconds (30)), 0);
}
} // namespace
