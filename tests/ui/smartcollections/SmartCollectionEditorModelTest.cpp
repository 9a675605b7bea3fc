/*
 * Exercises the smart collection editor's state without a window: the selected row, picked terms
 * and AI types, an unsaved addition, saving and removing, and the test result shown beside the
 * form. The typed fields live outside the model, so a test takes shownFields, alters it as a user
 * would, and hands it back through hasUnsavedEdits or collectionFromForm. Picked terms and types
 * are held by the model itself and follow select.
 */
#include "ui/smartcollections/SmartCollectionEditorModel.h"

#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using quillo::ui::SmartCollectionEditorModel;
using quillo::ui::SmartCollectionTypedFields;

// Adds the lower-cased terms in the same order as the terms, with the icon fixed at "1" for each
// collection.
FlexibleCollection collection (const juce::String& id, const juce::String& name, const juce::StringArray& terms)
{
    FlexibleCollection c (id, name, "1", terms);
    for (const auto& t : terms)
        c.searchTermsLower.add (t.toLowerCase());
    return c;
}

// The built-in bass collection, a user one and a foreign one, in that order.
SmartCollectionEditorModel threeCollections()
{
    auto bass = collection ("bass", "Bass", { "bass" });
    bass.aiClassificationTypes = { "bass" };
    return SmartCollectionEditorModel ({ bass, collection ("pads_user_defined", "Pads", { "pad" }), collection ("legacy42", "Foreign", { "x" }) });
}

// The ids in row order, so one comparison covers membership, order and row count.
std::vector<juce::String> ids (const SmartCollectionEditorModel& model)
{
    std::vector<juce::String> result;
    for (const auto& c : model.getCollections())
        result.push_back (c.id);
    return result;
}

TEST (SmartCollectionEditorModel, TheFirstRowIsTheRememberedCollectionsElseTheFirst)
{
    const auto model = threeCollections();
    EXPECT_EQ (model.initialRow ("legacy42"), 2);
    EXPECT_EQ (model.initialRow ("gone"), 0);
    EXPECT_EQ (model.initialRow ({}), 0);
    // With no rows there is no first row to fall back on, hence -1 rather than 0.
    EXPECT_EQ (SmartCollectionEditorModel ({}).initialRow ("bass"), -1);
}

TEST (SmartCollectionEditorModel, SelectingFillsThePickedPartsAndTheTypedFields)
{
    auto model = threeCollections();
    model.select (0);
    EXPECT_EQ (model.getSearchTerms(), juce::StringArray { "bass" });
    EXPECT_EQ (model.getAITypes(), juce::StringArray { "bass" });
    EXPECT_TRUE (model.aiModeShowsMatch());
    EXPECT_EQ (model.shownFields().name, "Bass");
    EXPECT_FALSE (model.hasUnsavedEdits (model.shownFields())) << "the form as shown is the row";

    // Row 5 is past the three rows, which leaves no selection. The getters then answer with
    // defaults instead of the previous row's values.
    model.select (5);
    EXPECT_EQ (model.selectedCollection(), nullptr);
    EXPECT_TRUE (model.getSearchTerms().isEmpty());
    EXPECT_TRUE (model.getAITypes().isEmpty());
    EXPECT_EQ (model.getColour(), FlexibleCollection::defaultColour);
    const auto empty = model.shownFields();
    EXPECT_TRUE (empty.name.isEmpty());
    EXPECT_TRUE (empty.enabled);
    EXPECT_TRUE (empty.useSearchTerms);
    EXPECT_FALSE (model.hasUnsavedEdits (empty)) << "nothing to save without a row";
}

TEST (SmartCollectionEditorModel, AnUnsavedAdditionGoesWhenAnotherRowIsShown)
{
    // select returns whether it dropped the pending addition. Dropping row 3 moves later row
    // numbers down by one, so a request for row 7 ends as 6, while 0 and -1 stay as they are.
    // Showing the addition itself keeps it, but it no longer counts as pending.
    struct Case
    {
        const char* name;
        int pendingAt; // the row shown before the addition
        int shown;     // the row asked for after it
        int expectedRow;
        bool dropped;
    };
    // The addition is row 3 of four.
    const Case cases[] = {
        { "a row above", 1, 0, 0, true },
        { "the addition itself", 1, 3, 3, false },
        { "none", 1, -1, -1, true },
        { "past the end", 1, 7, 6, true },
    };
    for (const auto& c : cases)
    {
        auto model = threeCollections();
        model.select (c.pendingAt);
        model.addCollection();
        ASSERT_EQ (model.getSelectedRow(), 3) << c.name;
        ASSERT_TRUE (model.isAdditionPending()) << c.name;
        EXPECT_EQ (model.select (c.shown), c.dropped) << c.name;
        EXPECT_EQ (model.getSelectedRow(), c.expectedRow) << c.name;
        EXPECT_EQ (model.getCollections().size(), c.dropped ? 3u : 4u) << c.name;
        EXPECT_FALSE (model.isAdditionPending()) << c.name;
    }
}

TEST (SmartCollectionEditorModel, AdditionsTakeTheNextIconAndAFreeIdAndASecondReplacesTheFirst)
{
    auto model = threeCollections();
    model.addCollection();
    // Refers to the row just added and is read only before the next addCollection, which drops
    // that row.
    const auto& added = *model.selectedCollection();
    EXPECT_EQ (added.id, "new_collection_user_defined");
    EXPECT_EQ (added.name, "New Collection");
    EXPECT_EQ (added.icon, "2") << "one user collection existed (a foreign id is not one)";
    EXPECT_TRUE (model.hasUnsavedEdits (model.shownFields())) << "Close asks even unedited";

    model.addCollection();
    // Still four rows. The first addition went before the new id was chosen, so the same id was
    // free again.
    EXPECT_EQ (ids (model), (std::vector<juce::String> { "bass", "pads_user_defined", "legacy42", "new_collection_user_defined" }));
    EXPECT_EQ (model.selectedCollection()->icon, "2") << "the dropped addition gave its number back";

    std::vector<FlexibleCollection> many;
    for (int i = 0; i < 9; ++i)
        many.push_back (collection ("c" + juce::String (i) + "_user_defined", "C" + juce::String (i), { "x" }));
    // Nine user collections exist, so the next number would be 10. The icon becomes "?" instead.
    SmartCollectionEditorModel full (many);
    full.addCollection();
    EXPECT_EQ (full.selectedCollection()->icon, "?");
}

TEST (SmartCollectionEditorModel, SaveReplacesTheRowAndRemovalSelectsNone)
{
    auto model = threeCollections();
    model.select (1);
    auto typed = model.shownFields();
    // Saving trims the name and derives the id from it: lower case, the space turned into an
    // underscore, the "!" dropped and the user suffix added. The id therefore changes with the
    // name, from pads_user_defined to trap_kicks_user_defined, while the row keeps its place.
    typed.name = "  Trap Kicks!  ";
    EXPECT_TRUE (model.hasUnsavedEdits (typed));
    const auto saved = model.collectionFromForm (typed);
    EXPECT_EQ (saved.id, "trap_kicks_user_defined");
    EXPECT_EQ (saved.name, "Trap Kicks!");
    EXPECT_EQ (model.save (saved), "trap_kicks_user_defined");
    EXPECT_EQ (ids (model), (std::vector<juce::String> { "bass", "trap_kicks_user_defined", "legacy42" }));
    // typed still has its outer spaces, so the comparison has to be made on the cleaned form, not
    // on the raw text.
    EXPECT_FALSE (model.hasUnsavedEdits (typed)) << "the saved form is what Close compares with";

    EXPECT_TRUE (model.removeCollection ("trap_kicks_user_defined"));
    EXPECT_EQ (model.getSelectedRow(), -1);
    EXPECT_FALSE (model.removeCollection ("trap_kicks_user_defined"));
    // Without a row, save returns an empty id and adds nothing, which leaves bass and legacy42.
    model.select (-1);
    EXPECT_EQ (model.save (model.collectionFromForm (model.shownFields())), juce::String()) << "no row, no id";
    EXPECT_EQ (model.getCollections().size(), 2u);
}

TEST (SmartCollectionEditorModel, ASavedTermOutsideAsciiMatchesInEveryLetterCase)
{
    auto model = threeCollections();
    model.select (1);
    EXPECT_EQ (model.addSearchTerm (juce::String::fromUTF8 ("\xc3\x89t\xc3\xa9")), SmartCollectionEditorModel::TermAdded::added);
    const auto saved = model.collectionFromForm (model.shownFields());
    // Lower-casing has to reach beyond ASCII: \xc3\x89 in the typed term becomes \xc3\xa9 here.
    // The file name below has the capital form in both places and must still match.
    EXPECT_EQ (saved.searchTermsLower, (juce::StringArray { "pad", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9") }));
    EXPECT_TRUE (saved.matchesFile ("/m/x.mid", juce::String::fromUTF8 ("\xc3\x89T\xc3\x89 Keys.mid"), "", ""));
}

TEST (SmartCollectionEditorModel, BuiltInsLockTheirTypesAndCannotBeDeleted)
{
    auto model = threeCollections();
    model.select (0);
    EXPECT_FALSE (model.canDeleteSelected());
    EXPECT_TRUE (model.aiTypesLocked());
    // A refused toggle returns false and leaves the picked types as they were.
    EXPECT_FALSE (model.toggleAIType (1));
    EXPECT_EQ (model.getAITypes(), juce::StringArray { "bass" });

    model.select (1);
    EXPECT_TRUE (model.canDeleteSelected());
    EXPECT_FALSE (model.aiModeShowsMatch());
    EXPECT_TRUE (model.aiTypesLocked()) << "no filter and nothing picked";
    // Turning the filter on unlocks the types of a user collection. Indexes -1 and 99 name no type
    // and are refused, and turning the filter off again clears what was picked.
    model.setAIFilter (true);
    EXPECT_FALSE (model.aiTypesLocked());
    EXPECT_FALSE (model.toggleAIType (-1));
    EXPECT_FALSE (model.toggleAIType (99));
    EXPECT_TRUE (model.toggleAIType (1));
    EXPECT_EQ (model.getAITypes(), juce::StringArray { "chord" });
    model.setAIFilter (false);
    EXPECT_TRUE (model.getAITypes().isEmpty());
}

TEST (SmartCollectionEditorModel, TermsAreSanitisedTrimmedUniqueAndAtMostTwenty)
{
    auto model = threeCollections();
    // Terms can be collected with no row selected, and the list starts empty.
    model.select (-1);
    using Added = SmartCollectionEditorModel::TermAdded;
    struct Case
    {
        const char* typed;
        Added expected;
    };
    // The cases build on each other: "KICK" is a repeat only because "Kick" is already held.
    // Uniqueness ignores letter case, but the spelling first typed is kept. " :, " has nothing
    // left once cleaned, and "sn[a]re" loses its brackets.
    const Case cases[] = {
        { "  Kick  ", Added::added }, { "KICK", Added::repeated }, { " :, ", Added::empty }, { "sn[a]re", Added::added },
    };
    for (const auto& c : cases)
        EXPECT_EQ (model.addSearchTerm (c.typed), c.expected) << c.typed;
    EXPECT_EQ (model.getSearchTerms(), (juce::StringArray { "Kick", "snare" }));

    // Starts at 2 for the two terms already held, so the loop fills the list exactly to its limit.
    for (int i = 2; i < SmartCollectionEditorModel::maxSearchTerms; ++i)
        EXPECT_EQ (model.addSearchTerm ("t" + juce::String (i)), Added::added);
    EXPECT_FALSE (model.canTakeMoreTerms());
    EXPECT_EQ (model.addSearchTerm ("one more"), Added::full);
    model.removeSearchTerm (0);
    // Index 40 is out of range and removes nothing, so 20 terms less one leave 19.
    model.removeSearchTerm (40);
    EXPECT_EQ (model.getSearchTerms().size(), 19);
    EXPECT_TRUE (model.canTakeMoreTerms());
}

// A fresh result's count and share read the same in every language ("3.1%"); the stale
// count takes the shown language's words beside it.
TEST (SmartCollectionEditorModel, TheTestResultsShareReadsTheSameInEveryLanguage)
{
    const quillo::test::UiLanguageScope german ("de", true);
    auto model = threeCollections();
    model.select (1);
    const auto tested = model.collectionFromForm (model.shownFields());
    model.testStarted();
    ASSERT_TRUE (model.testFinished (37, 1200, tested));
    // 37 / 1200 is 3.083 percent, shown with one decimal and a point even while the language is
    // German.
    EXPECT_EQ (model.testResultText(), "37 / 1200 (3.1%)");
    auto edited = model.shownFields();
    edited.icon = "Q";
    EXPECT_TRUE (model.updateTestOutdated (model.collectionFromForm (edited)));
    EXPECT_EQ (model.testResultText(), juce::String::fromUTF8 ("37  (veraltet \xe2\x80\x93 neu testen)"));
}

TEST (SmartCollectionEditorModel, TheTestResultShowsItsShareUntilTheFormDiffers)
{
    auto model = threeCollections();
    model.select (1);
    const auto tested = model.collectionFromForm (model.shownFields());
    model.testStarted();
    EXPECT_TRUE (model.isTestRunning());
    // A total of 0 has no share to compute. The run still ends, but no result is kept.
    EXPECT_FALSE (model.testFinished (3, 0, tested)) << "an empty library shows no result";
    EXPECT_FALSE (model.isTestRunning());
    EXPECT_FALSE (model.hasTestResult());
    EXPECT_EQ (model.testResultText(), juce::String());

    ASSERT_TRUE (model.testFinished (37, 1200, tested));
    EXPECT_EQ (model.testResultText(), "37 / 1200 (3.1%)");
    EXPECT_FALSE (model.updateTestOutdated (tested));

    auto edited = model.shownFields();
    // The icon alone is enough to make the result outdated, although the search terms are
    // unchanged.
    edited.icon = "Q";
    EXPECT_TRUE (model.updateTestOutdated (model.collectionFromForm (edited)));
    EXPECT_EQ (model.testResultText(), "37  (outdated - re-test)");
    EXPECT_FALSE (model.updateTestOutdated (model.collectionFromForm (edited))) << "no change the second time";
    // The return value tells whether the state changed, not whether the result is outdated. Going
    // back to the tested form therefore gives true while isTestOutdated becomes false.
    EXPECT_TRUE (model.updateTestOutdated (tested));
    EXPECT_FALSE (model.isTestOutdated());

    model.select (0);
    EXPECT_FALSE (model.hasTestResult()) << "another row hides it";
}
} // namespace
