// The genre and collection tools on a real library and real settings and journal
// files in the test's home: reading, edit previews with their impact, applying
// through a scripted Doruvu, and browse_show's command.
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "core/collections/DefinitionPlanId.h"
#include "core/genres/GenreChangeSet.h"
#include "core/genres/GenreRedetectJournal.h"
#include "mcp/cores/BrowseShowTool.h"
#include "mcp/cores/CollectionEditTool.h"
#include "mcp/cores/DefinitionJson.h"
#include "mcp/cores/DefinitionLoad.h"
#include "mcp/cores/DefinitionReadTools.h"
#include "mcp/cores/GenreEditTool.h"
#include "mcp/cores/GenreImpact.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"

#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;
using quillo::test::addFileRow;
using quillo::test::FileRow;

namespace
{
// Gives each test an empty library file and three configured genres. The connection stays open to
// add rows, while the tools under test are handed the file and open it themselves.
struct DefinitionToolsTest : ::testing::Test
{
    juce::File library = quillo::test::freshLibraryFile ("definitions");
    QuilloDatabase db;

    void SetUp() override
    {
        ASSERT_TRUE (db.open (library));
        // The genres are stored out of alphabetical order, and Techno is switched off and has no
        // colour, so the tests can see sorting, disabled genres and a missing colour handled.
        QuilloSettings().setGenres (quillo::test::parseJson (R"([{"name": "Rock", "color": "ff123456", "keywords": ["rock"]},
                                               {"name": "Jazz", "color": "ff003456", "keywords": ["jazz"], "pinnedFolders": ["/lib/smooth"]},
                                               {"name": "Techno", "keywords": ["techno"], "enabled": false}])"));
    }

    void add (const juce::String& path, const char* genre = nullptr, bool manual = false)
    {
        FileRow row;
        row.path = path;
        row.genre = genre;
        ASSERT_GT (addFileRow (db, row), 0);
        // A manual source matters to the impact tests: their paths contain no genre keyword, so
        // these rows keep their genre because it was set by hand and not because detection would
        // find it again.
        if (manual)
        {
            LibraryStatement update (db.connection(), "UPDATE midi_files SET genre_source = 'manual' WHERE file_path = ?1");
            update.bind (1, path);
            ASSERT_TRUE (update.stepDone());
        }
    }

    // Reduces the listing to name and count, so one comparison covers every genre. The var takes
    // shared ownership of the new object.
    juce::var countsOf (const juce::var& listed)
    {
        auto* counts = new juce::DynamicObject();
        for (const auto& genre : *listed["genres"].getArray())
            counts->setProperty (genre["name"].toString(), genre["file_count"]);
        return juce::var (counts);
    }
};

// Replies from a scripted Doruvu, with the commands it received.
struct QueuedRepliesDoruvu
{
    // Replies are handed out first in, first out, one per command. Once the queue is empty the
    // sender returns a void var, which stands for no answer.
    juce::Array<juce::var> replies;
    juce::Array<juce::var> received;

    SendCommand send()
    {
        // The lambda keeps a pointer to this object, so the object must outlive every sender made
        // from it.
        return [this] (const juce::var& command) {
            // Stored through JSON text, so the record is a snapshot that later changes to the
            // command's shared objects cannot reach, and it holds just what would survive being
            // sent as JSON.
            received.add (juce::JSON::parse (juce::JSON::toString (command)));
            return replies.isEmpty() ? juce::var() : replies.removeAndReturn (0);
        };
    }
};
} // namespace

TEST_F (DefinitionToolsTest, GenreListCountsAcrossCaseAndWritesColours)
{
    // Three rows name Rock in different spellings, one of them beside Pop, so Rock counts 3. Pop
    // is not configured and gets no entry, and the empty genre counts for nothing.
    add ("/lib/a.mid", "rock");
    add ("/lib/b.mid", "ROCK;Pop");
    add ("/lib/c.mid", "Rock");
    add ("/lib/d.mid", "");

    const auto listed = toolGenreList (library);
    EXPECT_EQ (quillo::test::jsonLine (countsOf (listed)), R"({"Jazz": 0, "Rock": 3, "Techno": 0})");
    EXPECT_EQ (quillo::test::jsonLine (listed["genres"][0]),
               R"({"name": "Jazz", "enabled": true, "color": "#003456", "keywords": ["jazz"], "pinned_folders": ["/lib/smooth"], "file_count": 0})");
    EXPECT_EQ (listed["genres"][1]["color"].toString(), "#123456");
    EXPECT_FALSE ((bool) listed["genres"][2]["enabled"]);
    EXPECT_FALSE (listed.hasProperty ("reassigning"));
}

TEST_F (DefinitionToolsTest, GenreListReportsReassigningOnlyWithAJournal)
{
    // The listing takes no journal argument, so the journal has to be written to the default data
    // folder, where the tool looks for it.
    const GenreRedetectJournalFile journal (PathProvider::defaultDataFolder());
    GenreRedetectJournal pending;
    pending.processed = 40;
    pending.total = 100;
    ASSERT_TRUE (journal.write (pending));

    const auto reassigning = toolGenreList (library)["reassigning"];
    EXPECT_EQ ((int) reassigning["processed"], 40);
    EXPECT_EQ ((int) reassigning["total"], 100);
    EXPECT_TRUE (reassigning["note"].toString().startsWith ("Quillo is still re-assigning genres"));

    // Removing the journal ends the reassigning state, and also keeps it from showing up in other
    // tests that use the same data folder.
    ASSERT_TRUE (journal.remove());
    EXPECT_FALSE (toolGenreList (library).hasProperty ("reassigning"));
}

TEST_F (DefinitionToolsTest, UnreadableLibraryIsTheOnlyFailure)
{
    // Only the path is formed and no file is created, so opening it read-only must fail.
    const auto missing = library.getSiblingFile ("absent.db");
    for (const auto& result : { toolGenreList (missing), toolGenreSuggest (missing, {}),
                                toolCollectionList (missing, quillo::test::parseJson (R"({"with_counts": true})")) })
    {
        EXPECT_EQ (result["status"].toString(), "error");
        EXPECT_TRUE (result["error"].toString().startsWith ("cannot open library database (read-only): ")) << quillo::test::jsonLine (result);
    }

    // Without counts the collection list needs only the settings, so the same missing library does
    // no harm. The count is then left out altogether and not reported as 0.
    const auto listed = toolCollectionList (missing, quillo::test::parseJson ("{}"));
    EXPECT_TRUE ((bool) listed["ok"]);
    EXPECT_EQ (listed["collections"].size(), 7);
    EXPECT_FALSE (listed["collections"][0].hasProperty ("file_count"));
}

TEST_F (DefinitionToolsTest, GenreSuggestBoundsLimitAndSkipsCoveredClusters)
{
    // Nine folders of three files make 27 files. Techno is the one folder that a configured genre
    // covers, even though that genre is switched off.
    const char* const folders[] = { "Zydeco", "Polka", "Mambo", "Gamelan", "Fado", "Qawwali", "Tango", "Klezmer", "Techno" };
    int files = 0;
    for (const auto* folder : folders)
        for (int i = 0; i < 3; ++i)
            add ("/lib/" + juce::String (folder) + "/f" + juce::String (files++) + ".mid");

    const auto all = toolGenreSuggest (library, quillo::test::parseJson (R"({"min_files": 1, "limit": 1000, "include_covered": true})"));
    EXPECT_EQ ((int) all["total_files"], files);
    const int total = all["total_suggestions"];
    // Only a lower bound, since other clusters may be suggested besides the nine folders. Later
    // checks are therefore relative to this total.
    ASSERT_GE (total, 9) << quillo::test::jsonLine (all);
    EXPECT_EQ (all["suggestions"].size(), total);
    int coveredCount = 0;
    for (const auto& suggestion : *all["suggestions"].getArray())
        if (suggestion.hasProperty ("covered_by"))
        {
            ++coveredCount;
            EXPECT_EQ (suggestion["covered_by"].toString(), "Techno");
        }
    EXPECT_EQ (coveredCount, 1);

    const auto uncovered = toolGenreSuggest (library, quillo::test::parseJson (R"({"min_files": 1, "limit": 1000})"));
    // Covered clusters are hidden unless asked for, and they drop out of the total as well as the
    // list.
    EXPECT_EQ ((int) uncovered["total_suggestions"], total - 1);
    for (const auto& suggestion : *uncovered["suggestions"].getArray())
        EXPECT_FALSE (suggestion.hasProperty ("covered_by"));

    struct Case
    {
        const char* limit;
        int suggestions;
    };
    // Limits below 1 are raised to 1, and a limit that is not a number falls back to a default
    // large enough for all the uncovered clusters. 7.9 must be cut to 7: at least 8 suggestions
    // remain here, so rounding up would show as 8.
    for (const auto& c : { Case { "0", 1 }, Case { "-4", 1 }, Case { "1", 1 }, Case { "7.9", 7 }, Case { "\"x\"", total - 1 } })
        EXPECT_EQ (toolGenreSuggest (library, quillo::test::parseJson (R"({"min_files": 1, "limit": )" + juce::String (c.limit) + "}"))["suggestions"].size(),
                   c.suggestions)
            << c.limit;

    // Each folder holds three files, so a minimum of four leaves nothing to suggest; the parent
    // folder they share is not offered either.
    EXPECT_EQ ((int) toolGenreSuggest (library, quillo::test::parseJson (R"({"min_files": 4})"))["total_suggestions"], 0);
}

TEST_F (DefinitionToolsTest, CollectionCountsTreatASwitchedOffCollectionAsOn)
{
    QuilloSettings().setFlexibleCollections (quillo::test::parseJson (R"({"keys_user_defined": {"name": "Keys", "icon": "K", "enabled": false, "search_terms": ["keys"]}})"));
    // Only the first file has the term in its own name. The second has it in its folder and must
    // not count, so the expected result is 1.
    add ("/lib/keys one.mid");
    add ("/lib/Keys/two.mid");
    add ("/lib/bass.mid");

    const auto listed = toolCollectionList (library, quillo::test::parseJson (R"({"with_counts": true})"));
    // Points into the array owned by the listing, so the listing must stay alive while the pointer
    // is used.
    const juce::var* keys = nullptr;
    for (const auto& collection : *listed["collections"].getArray())
        if (collection["id"] == "keys_user_defined")
            keys = &collection;
    ASSERT_NE (keys, nullptr) << quillo::test::jsonLine (listed);
    EXPECT_FALSE ((bool) (*keys)["enabled"]);
    EXPECT_FALSE ((bool) (*keys)["built_in"]);
    EXPECT_EQ ((int) (*keys)["file_count"], 1) << quillo::test::jsonLine (*keys);
}

TEST_F (DefinitionToolsTest, GenreImpactOfARenameAndACaseOnlyChange)
{
    // Renaming Rock to Stone touches the first two files. The second also has Jazz, which must
    // stay at 2 before and after, with nothing gained or lost.
    add ("/lib/one.mid", "Rock", true);
    add ("/lib/two.mid", "Rock;Jazz", true);
    add ("/lib/three.mid", "Jazz", true);

    const auto arguments = quillo::test::parseJson (R"({"changes": [{"operation": "update", "name": "Rock", "new_name": "Stone"}]})");
    const auto preview = previewGenreEdit (library, arguments);
    EXPECT_EQ (quillo::test::jsonLine (preview["genres"]),
               R"([{"genre": "Jazz", "files_before": 2, "files_after": 2, "gained": 0, "lost": 0}, )"
               R"({"genre": "Rock", "files_before": 2, "files_after": 0, "gained": 0, "lost": 2}, )"
               R"({"genre": "Stone", "files_before": 0, "files_after": 2, "gained": 2, "lost": 0}])");
    EXPECT_EQ ((int) preview["changed_files"], 2);
    EXPECT_EQ (preview["status"].toString(), "preview");
    // The id is computed here from the genres as configured after the preview, so it matches only
    // if the preview left the settings alone.
    EXPECT_EQ (preview["plan_id"].toString(), computeGenrePlanId (loadConfiguredGenres(), arguments["changes"]));
    EXPECT_TRUE (preview["note"].toString().startsWith ("Nothing changed yet."));

    // Jazz can still be renamed because the preview above saved nothing. A change of case gives
    // one row and not two, but both files count as gained and lost because their stored text
    // changes.
    const auto caseOnly = previewGenreEdit (library, quillo::test::parseJson (R"({"changes": [{"operation": "update", "name": "Jazz", "new_name": "JAZZ"}]})"));
    EXPECT_EQ ((int) caseOnly["changed_files"], 2);
    EXPECT_EQ (quillo::test::jsonLine (caseOnly["genres"][0]), R"({"genre": "JAZZ", "files_before": 2, "files_after": 2, "gained": 2, "lost": 2})");
}

TEST_F (DefinitionToolsTest, GenreImpactCountsAFileOncePerGenreWhateverItsSpellings)
{
    // Both spellings sit in one file, so the row must show 1 file before and 1 lost, not 2. The
    // rename folds both into a single Stone.
    add ("/lib/both.mid", "Rock;rock", true);
    const auto preview = previewGenreEdit (library, quillo::test::parseJson (R"({"changes": [{"operation": "update", "name": "Rock", "new_name": "Stone"}]})"));
    EXPECT_EQ (quillo::test::jsonLine (preview["genres"]),
               R"([{"genre": "rock", "files_before": 1, "files_after": 0, "gained": 0, "lost": 1}, )"
               R"({"genre": "Stone", "files_before": 0, "files_after": 1, "gained": 1, "lost": 0}])");
}

TEST_F (DefinitionToolsTest, GenreImpactIsTheSameInBatchesAsInOne)
{
    // The folder repeats every 3 rows, the genre every 4 and the source every 5. These periods
    // share no factor, so every mix of the three occurs within 60 rows.
    ASSERT_TRUE (db.execute ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500)"
                             " INSERT INTO midi_files (file_name, file_path, relative_path, date_added, genre, genre_source)"
                             " SELECT 'f' || i || '.mid', '/lib/' || (CASE i % 3 WHEN 0 THEN 'rock' WHEN 1 THEN 'jazz' ELSE 'techno' END)"
                             " || '/f' || i || '.mid', 'f' || i || '.mid', 1, CASE i % 4 WHEN 0 THEN 'Rock' WHEN 1 THEN 'Jazz;Rock' ELSE '' END,"
                             " CASE i % 5 WHEN 0 THEN 'manual' ELSE 'auto' END FROM n"));
    // One change takes a genre away and the other switches one on, so the impact holds both losses
    // and gains.
    const auto changes = GenreChangeSet::apply (loadConfiguredGenres(),
                                                quillo::test::parseJson (R"([{"operation": "delete", "name": "Rock"}, {"operation": "update", "name": "Techno", "enabled": true}])"));
    ASSERT_TRUE (changes.error.isEmpty()) << changes.error;

    QuilloDatabase reader;
    ASSERT_TRUE (reader.openReadOnly (library));
    const auto whole = quillo::test::jsonLine (computeGenreImpact (reader, changes));
    // 2500 rows make two full batches of 1000 and one of 500. In batches of 7 they make 357 full
    // ones and a last batch of a single row, so both sizes end on a partial batch.
    EXPECT_EQ (quillo::test::jsonLine (computeGenreImpact (reader, changes, 1000)), whole);
    EXPECT_EQ (quillo::test::jsonLine (computeGenreImpact (reader, changes, 7)), whole);
    // Three equal but empty results would also pass the comparisons, so the enabled genre must
    // really appear.
    EXPECT_NE (whole.find ("\"Techno\""), std::string::npos) << whole;
}

TEST_F (DefinitionToolsTest, EditPreviewsPassChangeSetErrorsAndUnreadableLibraries)
{
    EXPECT_EQ (previewGenreEdit (library, quillo::test::parseJson (R"({"changes": []})"))["error"].toString(), "changes must be an array of 1..50 objects");
    EXPECT_EQ (previewCollectionEdit (library, quillo::test::parseJson (R"({"changes": [{"operation": "update", "name": "Nope"}]})"))["error"].toString(),
               "unknown collection 'Nope'");
    const auto missing = library.getSiblingFile ("absent.db");
    // The change itself is valid, so the library that cannot be opened is the only reason left for
    // an error.
    EXPECT_TRUE (previewGenreEdit (missing, quillo::test::parseJson (R"({"changes": [{"operation": "delete", "name": "Rock"}]})"))["error"]
                     .toString()
                     .startsWith ("cannot open library database (read-only): "));
}

TEST_F (DefinitionToolsTest, CollectionPreviewShowsCreatedWithExamplesAndDeletedNames)
{
    QuilloSettings().setFlexibleCollections (quillo::test::parseJson (R"({"old_user_defined": {"name": "Old", "icon": "O", "search_terms": ["old"]}})"));
    // The names are added out of order, and six of the seven contain the term.
    for (const auto* name : { "g keys.mid", "a keys.mid", "f keys.mid", "c keys.mid", "e keys.mid", "b keys.mid", "bass.mid" })
        add ("/lib/" + juce::String (name));

    const auto arguments = quillo::test::parseJson (R"({"changes": [{"operation": "create", "name": "Keys", "search_terms": ["keys"]},
                                                  {"operation": "delete", "name": "Old"}]})");
    const auto preview = previewCollectionEdit (library, arguments);
    ASSERT_TRUE ((bool) preview["ok"]) << quillo::test::jsonLine (preview);
    ASSERT_EQ (preview["created"].size(), 1);
    const auto& created = preview["created"][0];
    EXPECT_EQ (created["id"].toString(), "keys_user_defined");
    EXPECT_EQ ((int) created["file_count"], 6);
    // The count covers all six matches, but the examples stop at five in name order, so g keys.mid
    // is left out although it was added first.
    EXPECT_EQ (quillo::test::jsonLine (created["example_files"]), R"(["a keys.mid", "b keys.mid", "c keys.mid", "e keys.mid", "f keys.mid"])");
    // A kind of change that did not occur is still present as an empty list. Created collections
    // are described by objects, deleted ones just by name.
    EXPECT_EQ (preview["updated"].size(), 0);
    EXPECT_EQ (quillo::test::jsonLine (preview["deleted"]), R"(["Old"])");
    EXPECT_EQ (preview["plan_id"].toString(), computeCollectionPlanId (loadConfiguredCollections(), arguments["changes"]));
}

TEST (DefinitionApply, SendsTheChangesAndTurnsTheReplyIntoTheResult)
{
    QueuedRepliesDoruvu doruvu;
    // Four replies serve five calls below: plain success, success with a note, refusal with a
    // reason, and refusal without one. The fifth call finds the queue empty.
    doruvu.replies = { quillo::test::parseJson (R"({"ok": true})"), quillo::test::parseJson (R"({"ok": true, "note": "re-assigning 3 files"})"),
                       quillo::test::parseJson (R"({"ok": false, "error": "plan is stale"})"), quillo::test::parseJson (R"({"ok": false})") };
    const auto arguments = quillo::test::parseJson (R"({"changes": [{"operation": "delete", "name": "Rock"}], "plan_id": "00ff00ff00ff00ff"})");

    // A reply without a note still gives an empty note in the result, so callers can rely on the
    // member being there.
    EXPECT_EQ (quillo::test::jsonLine (applyGenreEdit (arguments, doruvu.send())), R"({"ok": true, "status": "saved", "note": ""})");
    // The command carries the changes and the plan id exactly as passed in; only the command name
    // differs between genres and collections.
    EXPECT_EQ (quillo::test::jsonLine (doruvu.received[0]),
               R"({"cmd": "genre_apply", "changes": [{"operation": "delete", "name": "Rock"}], "plan_id": "00ff00ff00ff00ff"})");
    EXPECT_EQ (applyCollectionEdit (arguments, doruvu.send())["note"].toString(), "re-assigning 3 files");
    EXPECT_EQ (doruvu.received[1]["cmd"].toString(), "collection_apply");
    // The app's reason is kept and a hint is added. The raw string needs its own delimiter because
    // the text contains a closing bracket followed by a quote, which would end a plain one.
    EXPECT_EQ (quillo::test::jsonLine (applyGenreEdit (arguments, doruvu.send())),
               R"~({"ok": false, "status": "error", "error": "plan is stale (check genre_list / collection_list before trying again)"})~");
    // A refusal without a reason reads the same as no reply at all, which the next call produces
    // from the empty queue.
    EXPECT_EQ (applyGenreEdit (arguments, doruvu.send())["error"].toString(),
               "Quillo did not answer (check genre_list / collection_list before trying again)");
    EXPECT_EQ (applyGenreEdit (arguments, doruvu.send())["error"].toString(),
               "Quillo did not answer (check genre_list / collection_list before trying again)");
}

TEST_F (DefinitionToolsTest, BrowseShowNamesTheConfiguredGenreOrTheCollectionId)
{
    struct Case
    {
        const char* arguments;
        const char* expected;
    };
    // Genre input is trimmed and matched without regard to case, and the command carries the
    // configured spelling. A collection may be given by name or id but is always sent as its id.
    // Blank values count as not passed, so a blank pair fails like an empty request.
    const Case cases[] = {
        { R"({"genre": "  rOCK "})", R"({"cmd": "show_browse", "kind": "genre", "value": "Rock"})" },
        { R"({"collection": "Drums & Percussion"})", R"({"cmd": "show_browse", "kind": "collection", "value": "drums"})" },
        { R"({"collection": "BASS"})", R"({"cmd": "show_browse", "kind": "collection", "value": "bass"})" },
        { R"({"genre": "Polka"})", R"~({"ok": false, "status": "error", "error": "unknown genre: Polka (genres: Jazz, Rock, Techno)"})~" },
        { R"({})", R"({"ok": false, "status": "error", "error": "pass exactly one of genre or collection"})" },
        { R"({"genre": "Rock", "collection": "bass"})", R"({"ok": false, "status": "error", "error": "pass exactly one of genre or collection"})" },
        { R"({"genre": " ", "collection": ""})", R"({"ok": false, "status": "error", "error": "pass exactly one of genre or collection"})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quillo::test::jsonLine (makeBrowseShowCommand (quillo::test::parseJson (c.arguments))), c.expected) << c.arguments;

    // Just the start is compared, because the list of known collections that follows depends on
    // the settings.
    EXPECT_TRUE (makeBrowseShowCommand (quillo::test::parseJson (R"({"collection": "nothing"})"))["error"].toString().startsWith ("unknown collection: nothing (collections: "));
}

TEST (DefinitionJson, ColourTextDropsAlphaAndPadsWithZeros)
{
    EXPECT_EQ (colourText (0xff123456), "#123456");
    // Here the alpha byte 80 is dropped while the red byte 00 must stay as two zeros; printing the
    // number without padding would give only 3456.
    EXPECT_EQ (colourText (0x80003456), "#003456");
    EXPECT_EQ (colourText (0xff000000), "#000000");
}
