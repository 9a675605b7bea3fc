/*
 * Drives GenreEditorModel without a window: each test builds a model from a few genres, edits the
 * working copy and reads back the list, the flags and the texts. The model keeps the saved genres
 * beside the copy, so names created or deleted since the last save can be told; markSaved brings
 * the two together and leaves a recount pending until recountDone. The later tests feed it results
 * a scan would deliver, as folder suggestions and wizard cards, and check how these merge into the
 * genres.
 */
#include "ui/genres/GenreEditorModel.h"

#include "tests/core/genres/GenreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using quillo::test::makeGenre;
using quillo::ui::GenreEditorModel;
using quillo::ui::WizardGenreCard;

// The tests rely on this order: Ambient is 0, House 1, Techno 2 and disabled. Only House has a
// pin, so removing pin 0 has something to remove.
std::vector<GenreDefinition> threeGenres()
{
    return { makeGenre ("Ambient", { "ambient" }), makeGenre ("House", { "house" }, { "/music/House/Deep" }),
             makeGenre ("Techno", { "techno" }, {}, false) };
}

// A model of the three genres with House selected.
GenreEditorModel houseSelected()
{
    GenreEditorModel model (threeGenres());
    model.select (1);
    return model;
}

TEST (GenreEditorModel, EditsMarkTheCopyChangedAndNoOpsDoNot)
{
    // The answer and the changed flag are checked apart because they can differ: setting a colour
    // answers true yet leaves the flag alone, and so does applyEdits. Whoever calls these two has
    // to mark the copy changed.
    struct Case
    {
        const char* name;
        std::function<bool (GenreEditorModel&)> edit; // what the operation answers
        bool answer, changed;
    };
    // With three genres a new one gets index 3, which is also the first index without a genre in
    // the "no genre" row. In the last row each operation must answer false, otherwise the || chain
    // would stop early and the answer would be true.
    const std::vector<Case> cases {
        { "add genre", [] (GenreEditorModel& m) { return m.addGenre (0) == 3; }, true, true },
        { "add keyword", [] (GenreEditorModel& m) { return m.addKeyword ("  deep  "); }, true, true },
        { "add blank keyword", [] (GenreEditorModel& m) { return m.addKeyword ("   "); }, false, false },
        { "keyword once, new", [] (GenreEditorModel& m) { return m.addKeywordOnce (0, "drone"); }, true, true },
        { "keyword once, there", [] (GenreEditorModel& m) { return m.addKeywordOnce (0, "ambient"); }, false, false },
        { "keyword once, no genre", [] (GenreEditorModel& m) { return m.addKeywordOnce (3, "x"); }, false, false },
        { "remove keyword", [] (GenreEditorModel& m) { return m.removeKeyword (0); }, true, true },
        { "remove pin", [] (GenreEditorModel& m) { return m.removePinnedFolder (0); }, true, true },
        { "pin", [] (GenreEditorModel& m) { return m.pinFolder ("/music/Other"); }, true, true },
        { "delete", [] (GenreEditorModel& m) { return m.deleteSelected ("House"); }, true, true },
        { "colour", [] (GenreEditorModel& m) { return m.setSelectedColour (0xff123456); }, true, false },
        { "typed fields", [] (GenreEditorModel& m) { m.applyEdits ("House", true); return true; }, true, false },
        { "nothing selected", [] (GenreEditorModel& m) { m.select (-1); return m.addKeyword ("x") || m.pinFolder ("/x") || m.removeKeyword (0)
                                                                              || m.deleteSelected ("x") || m.setSelectedColour (1); },
          false, false },
    };
    for (const auto& c : cases)
    {
        // A fresh model for each row, so a flag set by one edit cannot hide that the next one
        // fails to set it.
        auto model = houseSelected();
        EXPECT_EQ (c.edit (model), c.answer) << c.name;
        EXPECT_EQ (model.hasUnsavedChanges(), c.changed) << c.name;
    }
}

TEST (GenreEditorModel, EditsReachTheSelectedGenre)
{
    auto model = houseSelected();
    model.applyEdits ("  Deep House ", false);
    model.addKeyword (" deep ");
    model.addKeyword ("deep");
    // The list is house, deep, deep at this point; removing entry 0 leaves the two repeats.
    model.removeKeyword (0);
    model.removeKeyword (7); // past the end: nothing removed
    model.pinFolder ("/music/Other");
    // The first pin, House/Deep, goes and the one just added moves to its place.
    model.removePinnedFolder (0);
    model.setSelectedColour (0xff123456);
    const auto& house = model.getGenres()[1];
    EXPECT_EQ (house.name, "Deep House");
    EXPECT_FALSE (house.enabled);
    EXPECT_EQ (house.keywords, juce::StringArray ({ "deep", "deep" })) << "trimmed, repeats kept";
    EXPECT_EQ (house.pinnedFolders, juce::StringArray ("/music/Other"));
    EXPECT_EQ (house.colour, 0xff123456u);
    EXPECT_EQ (model.getGenres()[0].name, "Ambient") << "the others stay";

    // New genres take the next free name and the preset of their count.
    for (const auto* expected : { "New Genre", "New Genre 2" })
    {
        // Indexes 3 and 4 in turn. The colour is the preset at the index of the new genre, which
        // equals the number of genres before the add.
        const int index = model.addGenre (1234);
        EXPECT_EQ (model.getGenres()[(size_t) index].name, expected);
        EXPECT_EQ (model.getGenres()[(size_t) index].colour, GenreEditorModel::colourPresets()[(size_t) index].getARGB());
        EXPECT_TRUE (model.getGenres()[(size_t) index].enabled);
    }
}

TEST (GenreEditorModel, DeletingSelectsTheGenreThatMovesUpAndRemembersTheAskedName)
{
    // The selected index is left as it was by a delete, so it points at the genre that moved up,
    // or past the end if the last one went.
    struct Case
    {
        int selected;
        bool validAfterDelete; // before the selection is clamped
        int selectedAfter;
    };
    // Deleting index 2 of three leaves two genres, so 2 is no longer valid and clampSelection
    // moves it to 1.
    for (const auto& c : { Case { 0, true, 0 }, Case { 1, true, 1 }, Case { 2, false, 1 } })
    {
        GenreEditorModel model (threeGenres());
        model.select (c.selected);
        const auto name = model.getGenres()[(size_t) c.selected].name;
        ASSERT_TRUE (model.deleteSelected (name));
        EXPECT_EQ (model.hasValidSelection(), c.validAfterDelete) << c.selected;
        model.clampSelection();
        EXPECT_EQ (model.getSelectedIndex(), c.selectedAfter) << c.selected;
        EXPECT_EQ (model.getGenres().size(), 2u);
        EXPECT_EQ (model.getDeletedNames(), juce::StringArray (name));
    }
    GenreEditorModel one ({ makeGenre ("Solo", {}) });
    one.select (0);
    one.applyEdits ("Renamed", true);
    // The name passed in is recorded, not the current one "Renamed": files are tagged under the
    // name known before the edit.
    EXPECT_TRUE (one.deleteSelected ("Solo"));
    one.clampSelection();
    // With no genre left there is nothing to clamp to, and a further delete is refused.
    EXPECT_EQ (one.getSelectedIndex(), -1);
    EXPECT_EQ (one.getDeletedNames(), juce::StringArray ("Solo")) << "the name the prompt asked about";
    EXPECT_FALSE (one.deleteSelected ("Solo"));
}

TEST (GenreEditorModel, SavingMakesTheCopyTheSavedOneAndWaitsForTheRecount)
{
    auto model = houseSelected();
    // Adding does not move the selection. House is still the genre deleted next, and "New Genre"
    // stays to be reported as created.
    model.addGenre (0);
    model.deleteSelected ("House");
    EXPECT_EQ (model.createdNames(), juce::StringArray ("New Genre"));
    // The list is now Ambient, Techno, New Genre, so the add gives index 3. Renaming that one to
    // "New Genre" makes the clash that firstNameProblem reports.
    model.select (model.addGenre (0));
    model.applyEdits ("New Genre", true);
    EXPECT_TRUE (model.firstNameProblem().isNotEmpty()) << "two genres of one name";
    model.applyEdits ("Other", true);
    EXPECT_TRUE (model.firstNameProblem().isEmpty());
    // Created names are those in the copy which the saved list lacks, under the names they have
    // now.
    EXPECT_EQ (model.createdNames(), juce::StringArray ({ "New Genre", "Other" }));

    // Saving resets all that is measured against the saved list: the changed flag, the deleted
    // names and the created ones. The file counts are still those of the old definitions, hence
    // the pending recount.
    model.markSaved();
    EXPECT_FALSE (model.hasUnsavedChanges());
    EXPECT_TRUE (model.hasSavedOnce());
    EXPECT_TRUE (model.getDeletedNames().isEmpty());
    EXPECT_EQ (model.getSavedGenres().size(), model.getGenres().size());
    EXPECT_TRUE (model.createdNames().isEmpty());
    EXPECT_TRUE (model.isRecountPending());
    // Two things keep the preview marked as the last saved scan: a recount still under way, and
    // keywords edited since the save. The steps below end the first and then start the second.
    EXPECT_TRUE (model.showsLastSavedScan());
    model.recountDone();
    EXPECT_FALSE (model.showsLastSavedScan());
    model.addKeyword ("more");
    EXPECT_TRUE (model.showsLastSavedScan()) << "keywords since the save";
}

TEST (GenreEditorModel, CountsAndThePreviewsEmptyText)
{
    auto model = houseSelected();
    // Names without a genre, such as Jungle, keep their count. Saved genres missing from the
    // argument are filled in with 0.
    model.setFileCounts ({ { "House", 26 }, { "Jungle", 4 } });
    EXPECT_EQ (model.fileCountOf ("House"), 26);
    EXPECT_EQ (model.fileCountOf ("Jungle"), 4);
    EXPECT_EQ (model.getFileCounts().count ("Ambient"), 1u) << "every saved genre has a count";
    EXPECT_EQ (model.fileCountOf ("Ambient"), 0);
    EXPECT_EQ (model.fileCountOf ("Nothing"), 0);

    // The text depends on the keywords and pins of the selected genre, not on its count: House has
    // 26 files here and still gets this one.
    EXPECT_EQ (model.emptyPreviewText(), "No files tagged yet.\nUse Test to check how many files would match.");
    model.removeKeyword (0);
    model.removePinnedFolder (0);
    EXPECT_EQ (model.emptyPreviewText(), "(add keywords or pin folders to match files)");
    model.select (-1);
    EXPECT_EQ (model.emptyPreviewText(), "");

    model.setWizardFolderCounts ({ { "Deep", 12 }, { "Techno", 3 } });
    EXPECT_EQ (model.wizardTotalFiles(), 15);
    model.showTab (1);
    EXPECT_EQ (model.getActiveTab(), 1);
    // A tab index out of range falls back to the first tab.
    model.showTab (5);
    EXPECT_EQ (model.getActiveTab(), 0);
}

TEST (GenreEditorModel, SuggestionsScanOnceShowFifteenAndAdoptUncoveredNames)
{
    auto model = houseSelected();
    // The answer tells the caller to start a scan; the model only keeps the state. That is why the
    // test reports the start and the end of the scan itself.
    EXPECT_TRUE (model.toggleSuggestions()) << "the first opening scans";
    model.suggestionScanStarted();
    EXPECT_FALSE (model.toggleSuggestions());
    EXPECT_FALSE (model.toggleSuggestions()) << "not while the scan runs";
    EXPECT_TRUE (model.areSuggestionsExpanded());

    // 17 clusters, two more than the short list shows. The first matches no genre, the second can
    // match through its variant, the third has the name of a genre.
    std::vector<GenreEditorModel::Cluster> found (17);
    found[0].name = "Glorbax";
    found[1].name = "Deep-House";
    found[1].variants = { "deephouse" };
    found[2].name = "Ambient";
    for (size_t i = 3; i < found.size(); ++i)
        found[i].name = "Folder " + juce::String ((int) i);
    model.suggestionScanFinished (found);
    EXPECT_TRUE (model.areSuggestionsScanned());
    EXPECT_FALSE (model.areSuggestionsScanning());
    EXPECT_EQ (model.shownSuggestionCount(), 15);
    model.setShowAllSuggestions (true);
    EXPECT_EQ (model.shownSuggestionCount(), 17);
    // The list is open, so this call closes it and the next one opens it again without asking for
    // a scan.
    model.toggleSuggestions();
    EXPECT_FALSE (model.toggleSuggestions()) << "scanned once, never again";

    model.addKeyword ("Deep House");
    model.refreshSuggestionsMatchState();
    const auto& suggestions = model.getSuggestions();
    EXPECT_FALSE (suggestions[0].matched);
    EXPECT_TRUE (suggestions[1].matched) << "a variant matches the keyword, spaces and dashes aside";
    EXPECT_EQ (suggestions[1].matchedGenre, "House");
    EXPECT_TRUE (suggestions[2].matched);
    EXPECT_EQ (suggestions[2].matchedGenre, "Ambient");

    // The keyword added above had set the flag; it is cleared so that the next check shows the
    // adoption setting it.
    model.setUnsavedChanges (false);
    // Adopting adds the name to the selected genre and updates the match at once, with no refresh
    // call in between.
    EXPECT_TRUE (model.adoptSuggestion (0));
    EXPECT_TRUE (model.hasUnsavedChanges());
    EXPECT_EQ (model.getGenres()[1].keywords.indexOf ("Glorbax") >= 0, true) << "as written";
    EXPECT_TRUE (model.getSuggestions()[0].matched);
    EXPECT_EQ (model.getSuggestions()[0].matchedGenre, "House");
    EXPECT_FALSE (model.adoptSuggestion (0)) << "covered now";
    EXPECT_FALSE (model.adoptSuggestion (2));
    EXPECT_FALSE (model.adoptSuggestion (40));
    // Suggestion 3 is uncovered, yet without a selected genre there is nowhere to put its name.
    model.select (-1);
    EXPECT_FALSE (model.adoptSuggestion (3));
    EXPECT_FALSE (model.getSuggestions()[3].matched);

    model.clearSuggestions();
    EXPECT_FALSE (model.areSuggestionsScanned());
    EXPECT_TRUE (model.getSuggestions().empty());
}

TEST (GenreEditorModel, WizardCardsCreateNewGenresAndMergeExistingOnes)
{
    // The exists flag is what the wizard believed when the card was made. The model looks the name
    // up again, so a card can claim a genre that is gone.
    auto card = [] (const char* name, juce::StringArray keywords, bool selected, bool exists)
    {
        WizardGenreCard c;
        c.name = name;
        c.color = juce::Colour (0xff112233);
        c.keywords = std::move (keywords);
        c.pinnedFolders = { "/music/" + juce::String (name) };
        c.selected = selected;
        c.exists = exists;
        return c;
    };
    auto model = houseSelected();
    // One card per outcome: merged, created, not selected, and gone. "house" finds the genre
    // "House", so the lookup ignores case.
    const auto outcome = model.adoptWizardCards ({ card ("house", { "house", "garage" }, true, true), card ("Glorbax", { "glorbax" }, true, false),
                                                   card ("Skipped", { "x" }, false, false), card ("Gone", { "gone" }, true, true) });
    EXPECT_EQ (outcome.created, 1);
    EXPECT_EQ (outcome.merged, 1) << "a genre gone since the wizard opened counts as neither";
    ASSERT_EQ (model.getGenres().size(), 4u);
    EXPECT_EQ (model.getGenres()[1].keywords, juce::StringArray ({ "house", "garage" })) << "only the missing keyword joins";
    EXPECT_EQ (model.getGenres()[1].pinnedFolders, juce::StringArray ("/music/House/Deep")) << "merging keeps the pins";
    const auto& glorbax = model.getGenres().back();
    EXPECT_EQ (glorbax.name, "Glorbax");
    EXPECT_EQ (glorbax.colour, 0xff112233u);
    EXPECT_EQ (glorbax.pinnedFolders, juce::StringArray ("/music/Glorbax"));
    EXPECT_TRUE (model.hasUnsavedChanges());

    auto untouched = houseSelected();
    EXPECT_EQ (untouched.adoptWizardCards ({ card ("Skipped", {}, false, false) }).created, 0);
    EXPECT_TRUE (untouched.hasUnsavedChanges()) << "the add marks the copy changed, whatever was selected";
}
} // namespace
