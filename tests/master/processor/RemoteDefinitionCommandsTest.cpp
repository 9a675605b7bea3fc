// Remote renames, definition saves and browse show through the Doruvu's own
// loopback server: an open editor wins over every other check, a second live
// Doruvu is refused, plan ids are compared exactly, a collection save signals the
// library change, and show_browse needs the window.
#include "core/collections/DefinitionPlanId.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "core/genres/GenreManager.h"
#include "library/browse/LibraryCounts.h"
#include "master/libraryops/LibraryOperations.h"
#include "registry/SessionRegistry.h"
#include "tests/master/loopback/RemoteDoruvuFixture.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

// Kept in one place because three different commands must answer with this same text.
const char* const editorOpen = "the genre or smart collection editor is open in Quillo; close it, then retry";
// The answer both to a plan id of the wrong case and to one whose definitions have changed since
// it was computed.
const char* const stale = "the definitions changed since the preview; preview again";

class RemoteDefinitionCommandsTest : public quillo::test::RemoteDoruvuFixture
{
protected:
    // Gives an empty string when the reply has no error member, so a command that wrongly succeeds
    // shows up as a mismatch with the expected text.
    juce::String errorOf (const juce::String& cmd, const juce::String& members)
    {
        return request (cmd, members).getProperty ("error", {}).toString();
    }

    // The library opens while messages are being handled, so this pumps them until the connection
    // exists and is open. It returns false after 20 seconds, and callers assert on it before they
    // use the connection.
    bool libraryReady()
    {
        return quillo::test::pumpMessagesUntil (
            [&] {
                // Fetched again on each pass, since the pointer may be null until the library is
                // up.
                auto* db = rig.processor->getLibraryOperations().getConnection();
                return db != nullptr && db->isOpen();
            },
            20s);
    }

    // Takes the changes as finished JSON and puts them in unquoted, while the plan id is sent as a
    // string. collection_apply takes the same two members, so it uses this helper too.
    juce::String genreMembers (const juce::String& changes, const juce::String& planId)
    {
        return "\"changes\":" + changes + ",\"plan_id\":\"" + planId + "\"";
    }

    // The id depends on the genres as they are now as well as on the changes. Compute it before
    // the save it is meant for; afterwards the same changes give another id.
    juce::String genrePlan (const juce::String& changes)
    {
        return computeGenrePlanId (rig.processor->getGenreManager().getAllGenres(), juce::JSON::parse (changes));
    }

    // The counterpart for collections, worked out from the collections that exist at the time of
    // the call.
    juce::String collectionPlan (const juce::String& changes)
    {
        return computeCollectionPlanId (rig.processor->getFlexibleCollectionManager().getAllCollections(), juce::JSON::parse (changes));
    }
};

// Goes through the checks in the order in which they win: first the open editor, then a plan id in
// the wrong case, then a save that works, and last the same plan used twice.
TEST_F (RemoteDefinitionCommandsTest, AnOpenEditorWinsOverAStalePlanAndAnUpperCasePlanIsStale)
{
    ASSERT_TRUE (libraryReady());
    auto& p = *rig.processor;
    const auto firstGenre = p.getGenreManager().getAllGenres().front().name;
    const juce::String changes = "[{\"operation\":\"update\",\"name\":\"" + firstGenre + "\",\"new_name\":\"Renamed One\"}]";
    const auto plan = genrePlan (changes);
    ASSERT_EQ (plan.length(), 16);
    // If the id had digits only, raising it would change nothing and the request below would save
    // instead of being refused as stale.
    ASSERT_NE (plan.toUpperCase(), plan) << "the plan id has letters to raise";

    // Each of the three requests has a second fault: a plan id of zeros, an empty change, or no
    // window to browse in. Getting the editor's text for all of them shows that this check comes
    // first.
    p.openDefinitionEditorCount = 1;
    EXPECT_EQ (errorOf ("genre_apply", genreMembers (changes, "0000000000000000")), editorOpen);
    EXPECT_EQ (errorOf ("collection_apply", genreMembers ("[{}]", "0000000000000000")), editorOpen);
    EXPECT_EQ (errorOf ("show_browse", R"("kind":"genre","value":"Rock")"), editorOpen);
    // Must go back to 0, or every request after this would get the editor's answer as well.
    p.openDefinitionEditorCount = 0;

    EXPECT_EQ (errorOf ("genre_apply", genreMembers (changes, plan.toUpperCase())), stale);

    std::vector<std::pair<juce::String, juce::String>> told;
    // Keeps the old and new names that the processor reports for a remote save. It refers to the
    // local variable told, so it is cleared before the test ends.
    p.onRemoteDefinitionChange = [&] (const QuilloMasterProcessor::RemoteDefinitionChange& change) {
        told = change.renamedGenres;
        EXPECT_TRUE (change.deletedGenres.isEmpty());
    };
    const auto saved = request ("genre_apply", genreMembers (changes, plan));
    EXPECT_EQ (quillo::test::memberNames (saved), (juce::StringArray { "reqId", "ok", "note" }));
    EXPECT_TRUE ((bool) saved["ok"]) << juce::JSON::toString (saved, true);
    // Stops the test if nothing was reported, since the next lines read the first pair.
    ASSERT_EQ (told.size(), 1u);
    EXPECT_EQ (told[0].first, firstGenre);
    EXPECT_EQ (told[0].second, "Renamed One");
    p.onRemoteDefinitionChange = nullptr;
    // The same plan once more: the definitions moved on.
    EXPECT_EQ (errorOf ("genre_apply", genreMembers (changes, plan)), stale);
}

TEST_F (RemoteDefinitionCommandsTest, ASecondLiveDoruvuIsRefused)
{
    ASSERT_TRUE (libraryReady());
    // A second rig in the same process acts as the other Doruvu. It lives until the end of the
    // test, so it still counts as live when the request is sent.
    quillo::test::GridRig second { false };
    // The count leaves out the owner token passed to it, so anything above 0 is the other rig. It
    // may take a moment to appear in the registry, hence the wait.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil (
        [&] { return rig.processor->getSessionRegistry()->countOtherLiveMasters (rig.processor->getOwnerToken()) > 0; }, 10s));
    // An empty change and a plan id of zeros could not be saved anyway, so this text also shows
    // that the second Doruvu is noticed before the plan is looked at.
    EXPECT_EQ (errorOf ("genre_apply", genreMembers ("[{}]", "0000000000000000")),
               "another Quillo window may be open; it would overwrite the change. Close all but one, then retry");
}

// Creates a collection and deletes it again. The create checks the counters that tell of a library
// change, and the delete checks the two callbacks.
TEST_F (RemoteDefinitionCommandsTest, CollectionSavesSignalTheLibraryAndTellTheEditorOfDeletions)
{
    ASSERT_TRUE (libraryReady());
    auto& p = *rig.processor;
    auto* db = p.getLibraryOperations().getConnection();
    auto* registry = p.getSessionRegistry();
    // Both counters are compared with their values from before the save, so the test does not
    // depend on what opening the library did to them.
    const auto seqBefore = LibraryCounts::getLibraryContentSeq (*db);
    const auto counterBefore = registry->libraryChangeCounter();

    const juce::String create = R"([{"operation":"create","name":"Keys","search_terms":["keys"]}])";
    const auto created = request ("collection_apply", genreMembers (create, collectionPlan (create)));
    EXPECT_EQ (quillo::test::jsonLine (created), quillo::test::jsonLine (quillo::test::parseJson (R"({"reqId":7,"ok":true,"note":"Saved."})")));
    // Exactly one step: a save that signalled twice would fail here, and so would one that did not
    // signal. The registry counter below follows the same rule.
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (*db), seqBefore + 1);
    EXPECT_EQ (registry->libraryChangeCounter(), counterBefore + 1);

    juce::StringArray deleted;
    int libraryChanges = 0;
    // Set after the create, so the ids and the count below come from the delete alone.
    p.onRemoteDefinitionChange = [&] (const QuilloMasterProcessor::RemoteDefinitionChange& change) { deleted = change.deletedCollectionIds; };
    p.getLibraryOperations().callbacks().onLibraryChanged = [&] { ++libraryChanges; };
    const juce::String remove = R"([{"operation":"delete","name":"Keys"}])";
    // The plan is computed only now, because it must be based on a list that already contains
    // "Keys"; an id from before the create would be stale.
    EXPECT_TRUE ((bool) request ("collection_apply", genreMembers (remove, collectionPlan (remove)))["ok"]);
    EXPECT_EQ (deleted.size(), 1);
    EXPECT_EQ (libraryChanges, 1);
    // Both callbacks refer to locals of this test, so neither may stay on the processor after it.
    p.onRemoteDefinitionChange = nullptr;
    p.getLibraryOperations().callbacks().onLibraryChanged = nullptr;
}

TEST_F (RemoteDefinitionCommandsTest, ShowBrowseNeedsTheWindowAndAnEntryItLists)
{
    auto& p = *rig.processor;
    // No show-browse callback is set at this point, and that is what the command reports as a
    // closed window.
    EXPECT_EQ (errorOf ("show_browse", R"("kind":"genre","value":"Rock")"), "the Quillo window is closed; open it, then retry");
    juce::String shown;
    // Stands in for the window. Its return value decides the reply: true gives ok, false gives the
    // "no such entry" error. It also records what it was asked to show.
    p.onRemoteShowBrowse = [&] (bool isGenre, const juce::String& name) {
        shown = (isGenre ? "genre " : "collection ") + name;
        return name == "Rock";
    };
    EXPECT_EQ (errorOf ("show_browse", R"("kind":"collection","value":"Nope")"),
               "Quillo has no such entry in its list (is it switched off?)");
    // Shows that the request did reach the callback with its kind and name, so the error came from
    // the callback's false and not from an earlier check.
    EXPECT_EQ (shown, "collection Nope");
    const auto reply = request ("show_browse", R"("kind":"genre","value":"Rock")");
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "ok" }));
    EXPECT_TRUE ((bool) reply["ok"]);
    p.onRemoteShowBrowse = nullptr;
}

// No rename is started in this test, so job 99 is unknown and there is no record to undo. Both are
// answered as errors.
TEST_F (RemoteDefinitionCommandsTest, RenameCommandsAnswerUnknownJobsAndNothingToUndo)
{
    EXPECT_EQ (quillo::test::jsonLine (request ("rename_status", R"("job_id":99)")),
               quillo::test::jsonLine (quillo::test::parseJson (R"({"reqId":7,"ok":false,"error":"unknown job"})")));
    EXPECT_EQ (errorOf ("rename_undo", {}), "nothing to undo");
}
} // namespace
