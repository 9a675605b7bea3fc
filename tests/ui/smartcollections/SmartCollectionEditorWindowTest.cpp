// The smart-collection editor over a browse window: ids and validation, the save,
// close, delete and add flows through the processor, the locked built-ins, term
// entry, and the Test count on its own connection.
#include "ui/smartcollections/SmartCollectionEditorModal.h"

#include "app/paths/PathProvider.h"
#include "app/settings/FolderSelection.h"
#include "app/settings/QuilloSettings.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/CloseColour.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/smartcollections/SmartCollectionSources.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/sidebar/CollectionEditing.h"
#include "ui/shell/sidebar/SidebarController.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
using namespace std::chrono_literals;
using quillo::test::drainQueuedMessages;
using quillo::test::pumpMessagesUntil;
using quillo::ui::QuilloMessageDialog;
using quillo::ui::SmartCollectionEditorModal;
using quillo::ui::SmartCollectionEditorModel;
using quillo::ui::StyledButton;

// Builds a collection with the fixed icon "1" and fills the lower-case copy of its terms by hand,
// so a term "Pad" is held as "Pad" and as "pad". The outdated check in the Test count case relies
// on that "1".
FlexibleCollection userCollection (const juce::String& id, const juce::String& name, const juce::StringArray& terms)
{
    FlexibleCollection c (id, name, "1", terms);
    for (const auto& t : terms)
        c.searchTermsLower.add (t.toLowerCase());
    return c;
}

// The base fixture supplies the processor, the plugin editor and its window. This class adds
// shortcuts to the collection manager, the open smart-collection editor, the newest message dialog
// and the stored settings.
class SmartCollectionEditorWindow : public quillo::test::EditorWindowFixture
{
protected:
    FlexibleCollectionManager& manager() { return processor->getFlexibleCollectionManager(); }

    // Puts collections straight into the processor's manager without going through the editor's
    // save. Tests that need one in the editor's list add it before calling open().
    void addUserCollections (const std::vector<FlexibleCollection>& added)
    {
        for (const auto& c : added)
            manager().addCollection (c);
    }

    // Opens the editor through the sidebar and lets queued messages run before looking the overlay
    // up. The pointer is dereferenced unchecked, so a failed open crashes the test. An empty id
    // starts a new addition. The tests don't use the returned reference once closed() has
    // succeeded.
    SmartCollectionEditorModal& open (const juce::String& id = {})
    {
        editor->getSidebar().getCollectionEditing().showSmartCollectionEditor (id);
        drainQueuedMessages();
        return *editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionEditorModal> (OverlayTag::smartCollectionEditor);
    }

    // The row number is looked up by id, so tests don't depend on the order in which the list
    // sorts built-in and user collections.
    int rowOf (SmartCollectionEditorModal& e, const juce::String& id)
    {
        return e.model().rowOf (id);
    }

    QuilloMessageDialog* dialog() const { return quillo::test::newestDialog (*editor); }
    juce::String dialogText() const { return quillo::test::newestDialogText (*editor); }
    void answer (const juce::String& buttonText) { quillo::test::answerNewestDialog (*editor, buttonText); }

    // Pumps messages until the overlay can no longer be found, for at most two seconds, and
    // returns whether that happened. An unanswered question that keeps the editor open therefore
    // shows up as false.
    bool closed() { return pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionEditorModal> (OverlayTag::smartCollectionEditor) == nullptr; }, 2000ms); }

    // Reads the collections through a fresh QuilloSettings object, so it sees what was stored and
    // not what the manager holds. The ids are the property names of the stored object; a value
    // that is no object gives an empty list.
    std::vector<juce::String> storedIds()
    {
        std::vector<juce::String> ids;
        const auto stored = QuilloSettings().getFlexibleCollections();
        if (auto* object = stored.getDynamicObject())
            for (const auto& p : object->getProperties())
                ids.push_back (p.name.toString());
        return ids;
    }
};
} // namespace

// createCollectionFromFormValues derives the id from the selected row and the name field without
// saving. A user-defined id follows the name, while the ids "legacy42" and "bass" stay whatever
// the name says.
TEST_F (SmartCollectionEditorWindow, IdsFollowTheNameAndForeignAndBuiltInIdsNeverChange)
{
    addUserCollections ({ userCollection ("pads_user_defined", "Pads", { "pad" }), userCollection ("legacy42", "Foreign", { "x" }) });
    auto& e = open ("pads_user_defined");

    struct Case
    {
        const char* name;
        int row; // -1: no row
        const char* id;
    };
    // Only selectRow and the name field change in the loop and nothing is saved, so row numbers
    // looked up once here stay good for every case.
    const int pads = rowOf (e, "pads_user_defined");
    const int foreign = rowOf (e, "legacy42");
    const int bass = rowOf (e, "bass");
    // "My Bass Loops" becomes lower case, its spaces turn into underscores and the suffix
    // _user_defined is added. "Trap Kicks!" loses its exclamation mark, and "!!!" leaves nothing
    // over, so the word "collection" stands in. With no row selected, "Pads" collides with the
    // stored pads_user_defined and gets _2.
    const Case cases[] = {
        { "My Bass Loops", pads, "my_bass_loops_user_defined" },
        { "Pads", pads, "pads_user_defined" },        // its own id is not taken by itself
        { "Pads", -1, "pads_user_defined_2" },        // a second one is
        { "!!!", pads, "collection_user_defined" },
        { "Trap Kicks!", pads, "trap_kicks_user_defined" },
        { "Renamed", foreign, "legacy42" },
        { "Renamed", bass, "bass" },
    };
    for (const auto& c : cases)
    {
        // The row is chosen before the name is set, so the text is judged against the row of this
        // case. Passing false sends no change message; the id is read from the field when it is
        // asked for.
        e.selectRow (c.row);
        e.getNameField().setText (c.name, false);
        EXPECT_EQ (e.createCollectionFromFormValues().id, juce::String (c.id)) << c.name << " row " << c.row;
    }

    // An empty id counts as user-defined. "Drums" and "legacy42" do not, in line with the cases
    // above where a built-in and a foreign id outlived a rename.
    EXPECT_TRUE (SmartCollectionEditorModel::isUserDefinedCollectionId ({}));
    EXPECT_TRUE (SmartCollectionEditorModel::isUserDefinedCollectionId ("Custom_x"));
    EXPECT_FALSE (SmartCollectionEditorModel::isUserDefinedCollectionId ("Drums"));
    EXPECT_FALSE (SmartCollectionEditorModel::isUserDefinedCollectionId ("legacy42"));
}

// validateFields collects every failing rule instead of stopping at the first, in the order name,
// icon, term count, matcher. It returns true exactly when the list is empty.
TEST_F (SmartCollectionEditorWindow, ValidationGivesItsFourMessagesInOrder)
{
    auto& e = open ("bass");
    struct Case
    {
        const char* name;
        const char* icon;
        int terms;
        bool useTerms;
        bool aiType;
        juce::StringArray expected;
    };
    // The third case breaks all four rules at once: a name of blanks, no icon, 21 terms against a
    // limit of 20, and neither matcher on. Three terms with the toggle off still count as no
    // matcher, while an AI type without any terms is enough. Icon length is counted in code
    // points, so two bytes that form one character pass.
    const Case cases[] = {
        { "Ok", "B", 1, true, false, {} },
        { "Ok", "\xc3\xa9", 1, true, false, {} }, // one code point
        { "  ", "", 21, false, false,
          { "Display name cannot be empty", "Icon must be exactly one character", "Maximum 20 search terms allowed",
            "Collection must have at least one active matcher (search terms or AI type)" } },
        { "Ok", "ab", 1, true, false, { "Icon must be exactly one character" } },
        { "Ok", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", 1, true, false, { "Icon must be exactly one character" } }, // two code points
        { "Ok", "B", 3, false, false, { "Collection must have at least one active matcher (search terms or AI type)" } },
        { "Ok", "B", 0, false, true, {} },
    };
    for (const auto& c : cases)
    {
        e.getNameField().setText (c.name, false);
        // The icon literals hold raw UTF-8 bytes. fromUTF8 decodes them; the plain juce::String
        // constructor expects ASCII and would not give the intended characters.
        e.getIconField().setText (juce::String::fromUTF8 (c.icon), false);
        juce::StringArray terms;
        // For 21 this makes t0 to t20. The list goes straight into the model because addSearchTerm
        // refuses a term beyond the twentieth, and the over-long case could not be set up that
        // way.
        for (int i = 0; i < c.terms; ++i)
            terms.add ("t" + juce::String (i));
        e.model().setSearchTerms (terms);
        e.getUseTermsToggle().setOn (c.useTerms, false);
        e.model().setAITypes (c.aiType ? juce::StringArray { "bass" } : juce::StringArray());
        // The leftover entry proves that validateFields empties the list first. Without that, the
        // valid cases would compare "stale" with an empty list and fail.
        juce::StringArray messages { "stale" };
        EXPECT_EQ (e.validateFields (messages), c.expected.isEmpty()) << c.name << "/" << c.icon;
        EXPECT_EQ (messages, c.expected) << c.name << "/" << c.icon;
    }
}

// An addition counts as unsaved work from the moment it is created, so closing asks although
// nothing was typed. The processor's editor count is one while the editor is open and back at zero
// after it closes.
TEST_F (SmartCollectionEditorWindow, OpeningWithoutIdAddsANewCollectionAndCloseAsksEvenUnedited)
{
    addUserCollections ({ userCollection ("old_user_defined", "Old", { "x" }) });
    auto& e = open();
    EXPECT_EQ (processor->openDefinitionEditorCount, 1);
    // A fatal check, because the row is used as an index next: -1 cast to size_t would become a
    // huge number and read far outside the list.
    ASSERT_GE (e.model().getSelectedRow(), 0);
    const auto& added = e.model().getCollections()[(size_t) e.model().getSelectedRow()];
    EXPECT_EQ (added.id, "new_collection_user_defined");
    EXPECT_EQ (added.name, "New Collection");
    EXPECT_EQ (added.icon, "2") << "one user collection existed";
    EXPECT_TRUE (e.model().isAdditionPending());

    // Discard closes the editor without the addition reaching the manager. The id is still
    // remembered as the last one shown, so that setting can name a collection the manager does not
    // hold.
    e.handleCloseClicked();
    EXPECT_TRUE (dialogText().contains ("You have unsaved changes. Save before closing?"));
    answer ("Discard");
    ASSERT_TRUE (closed());
    EXPECT_EQ (processor->openDefinitionEditorCount, 0);
    EXPECT_EQ (manager().getCollection ("new_collection_user_defined"), nullptr);
    EXPECT_EQ (QuilloSettings().getValue ("lastSmartCollectionId", {}).toString(), "new_collection_user_defined");
}

// Saving an addition makes it the only active source, and the file selected under the previous
// source is cleared.
TEST_F (SmartCollectionEditorWindow, SavingANewCollectionBrowsesItAndForgetsTheSelectedFile)
{
    // A file is selected beforehand so that the zero expected at the end shows a reset and not
    // just a starting value.
    editor->getBrowse().getSource().setSelectedFile (42, editor->getBrowse().getLiveState().selectionFromGalaxy);
    auto& e = open();
    e.getNameField().setText ("Kicks", false);
    // A term and the switched-on toggle give the collection an active matcher. Without one,
    // validation would reject the form and the save would not succeed.
    e.model().setSearchTerms ({ "kick" });
    e.getUseTermsToggle().setOn (true, false);
    // The rename test passes true here and gets a success dialog to answer. With false this test
    // goes on without answering one.
    ASSERT_TRUE (e.handleSaveClicked (false));
    ASSERT_NE (manager().getCollection ("kicks_user_defined"), nullptr);
    EXPECT_EQ (editor->getBrowse().getLiveState().activeCollections, (std::vector<quillo::ui::ActiveCollection> { { Kind::Flexible, "kicks_user_defined" } }));
    EXPECT_EQ (editor->getBrowse().getLiveState().selectedFileId, 0) << "the file of the old source is no longer the inspector's";
}

// Follows one collection from creation to edit through the real sidebar button, checking after
// each save the activity lines, the sidebar group's stored state and the active source.
TEST_F (SmartCollectionEditorWindow, TheAddButtonCreatesThenEditsAndEachSaveSendsItsEvent)
{
    // The capture is created before the first save so that it sees both. Its lines accumulate,
    // which is why each later expectation repeats the earlier events.
    quillo::test::ActivityCapture activity;
    // The group is stored as collapsed, so the true expected after the save can only come from the
    // save.
    QuilloSettings().setValue ("browseCollFlexibleExpanded", false);
    FolderSelection folders;
    // A folder is made the source first. The save has to clear this selection, and an already
    // empty one would prove nothing.
    folders.addRoot (7);
    editor->getBrowse().getSource().setSource ({}, folders);
    auto& add = editor->getSidebar().getCollectionAddButton();
    ASSERT_TRUE (add.isShowing());

    // "+" over All Files: a new collection; saving it makes it the one source.
    window->click (editor->getLocalPoint (&add, add.getLocalBounds().getCentre()));
    auto* e = editor->getOverlays().getOverlayIfOpen<SmartCollectionEditorModal> (OverlayTag::smartCollectionEditor);
    ASSERT_NE (e, nullptr);
    e->getNameField().setText ("Kicks", false);
    e->model().setSearchTerms ({ "kick" });
    e->getUseTermsToggle().setOn (true, false);
    ASSERT_TRUE (e->handleSaveClicked (false));
    EXPECT_EQ (activity.lines(), juce::StringArray { "collection.create name=Kicks" });
    EXPECT_TRUE ((bool) QuilloSettings().getValue ("browseCollFlexibleExpanded", false)) << "the group opens on the saved collection";
    EXPECT_TRUE (editor->getBrowse().getLiveState().folderSelection.isEmpty());
    e->handleCloseClicked();
    ASSERT_TRUE (closed());

    // "+" while that collection is the source: the editor opens on it, a save is an edit.
    window->click (editor->getLocalPoint (&add, add.getLocalBounds().getCentre()));
    // The first editor was closed, so the pointer is fetched again instead of reusing the old one.
    e = editor->getOverlays().getOverlayIfOpen<SmartCollectionEditorModal> (OverlayTag::smartCollectionEditor);
    ASSERT_NE (e, nullptr);
    EXPECT_FALSE (e->model().isAdditionPending());
    ASSERT_EQ (e->model().getCollections()[(size_t) e->model().getSelectedRow()].id, "kicks_user_defined");
    e->model().setSearchTerms ({ "kick", "snare" });
    ASSERT_TRUE (e->handleSaveClicked (false));
    EXPECT_EQ (activity.lines(), (juce::StringArray { "collection.create name=Kicks", "collection.edit name=Kicks" }));
    EXPECT_EQ (editor->getBrowse().getLiveState().activeCollections, (std::vector<quillo::ui::ActiveCollection> { { Kind::Flexible, "kicks_user_defined" } }));

    // A save reported for no collection the library holds: its event without a name, the group as it was.
    QuilloSettings().setValue ("browseCollFlexibleExpanded", false);
    // The callback is called directly, once with an unknown id and once with an empty one. Each
    // adds a bare "collection.edit" line, and neither expands the group nor changes the active
    // source.
    e->onCollectionSaved ("no_such_user_defined");
    e->onCollectionSaved ({});
    EXPECT_EQ (activity.lines(), (juce::StringArray { "collection.create name=Kicks", "collection.edit name=Kicks", "collection.edit", "collection.edit" }));
    // The fallback is true here, so a missing value would fail the check as well; only a stored
    // false passes.
    EXPECT_FALSE ((bool) QuilloSettings().getValue ("browseCollFlexibleExpanded", true));
    EXPECT_EQ (editor->getBrowse().getLiveState().activeCollections, (std::vector<quillo::ui::ActiveCollection> { { Kind::Flexible, "kicks_user_defined" } }));
}

// Adding appends a row to the model at once, so the count goes from n to n + 1. Choosing another
// row takes the pending addition out again, back to n.
TEST_F (SmartCollectionEditorWindow, AnAdditionLeftUnsavedIsDroppedWhenAnotherRowIsShown)
{
    auto& e = open ("bass");
    const auto before = e.model().getCollections().size();
    e.handleAddClicked();
    ASSERT_EQ (e.model().getCollections().size(), before + 1);
    e.selectRow (rowOf (e, "chord"));
    EXPECT_EQ (e.model().getCollections().size(), before) << "the unsaved, unvalidated addition goes with the other edits";
    EXPECT_FALSE (e.model().isAdditionPending());
    // Saving after the switch shows that nothing of the dropped addition is left to be written,
    // and that the selection stays on "chord".
    ASSERT_TRUE (e.handleSaveClicked (false));
    EXPECT_EQ (manager().getCollection ("new_collection_user_defined"), nullptr);
    EXPECT_EQ (e.model().getCollections()[(size_t) e.model().getSelectedRow()].id, "chord");
}

// First the locked state of a built-in, then the same controls on a fresh addition, where the mode
// switch decides whether types can be picked.
TEST_F (SmartCollectionEditorWindow, BuiltInsLockTheirTypesAndCannotBeDeleted)
{
    auto& e = open ("drums");
    ASSERT_EQ (e.model().getCollections()[(size_t) e.model().getSelectedRow()].id, "drums");
    EXPECT_FALSE (e.getDeleteButton().isEnabled());
    EXPECT_TRUE (e.getAIMode().choice);
    EXPECT_TRUE (e.getAIMode().locked);
    EXPECT_TRUE (e.getAITypes().isLocked());
    // auto makes a copy, so the later comparison is with the types as they were before the press.
    const auto types = e.model().getAITypes();
    // The chip's callback is invoked directly, bypassing the mouse. The model must stay unchanged
    // even then, so the lock holds behind the widget too.
    e.getAITypes().onToggle (0);
    EXPECT_EQ (e.model().getAITypes(), types);

    // An empty list adds nothing. The addition made next is the user-defined row for the rest of
    // the test.
    addUserCollections ({});
    e.handleAddClicked();
    EXPECT_TRUE (e.getDeleteButton().isEnabled());
    EXPECT_FALSE (e.getAIMode().choice);
    EXPECT_TRUE (e.getAITypes().isLocked()) << "no filter and nothing picked";
    // Switching the mode on unlocks the type chips. Chip 1 is "chord", the second type in the
    // list. Switching the mode off again also clears the picked types, so none remain in the model
    // unseen.
    e.getAIMode().onChange (true);
    EXPECT_FALSE (e.getAITypes().isLocked());
    e.getAITypes().onToggle (1);
    EXPECT_EQ (e.model().getAITypes(), juce::StringArray { "chord" });
    e.getAIMode().onChange (false);
    EXPECT_TRUE (e.model().getAITypes().isEmpty());
}

// A rename replaces the old entry in the manager and in the settings instead of adding a second
// one. followSave is then tried on a separate list of active sources.
TEST_F (SmartCollectionEditorWindow, RenameSavesUnderTheNewIdAndTheActiveSourceFollows)
{
    addUserCollections ({ userCollection ("old_user_defined", "Old", { "x" }) });
    // A local list, not the browse state, so the two followSave calls can be checked without the
    // sidebar's own handling mixed in.
    std::vector<quillo::ui::ActiveCollection> active { { Kind::Flexible, "old_user_defined" } };
    auto& e = open ("old_user_defined");
    e.getNameField().setText ("Trap Kicks!", false);
    // True asks for the success dialog, which has to be answered before the test goes on.
    ASSERT_TRUE (e.handleSaveClicked (true));
    EXPECT_TRUE (dialogText().contains ("Collections saved successfully."));
    answer ("OK");
    EXPECT_NE (manager().getCollection ("trap_kicks_user_defined"), nullptr);
    EXPECT_EQ (manager().getCollection ("old_user_defined"), nullptr);
    const auto ids = storedIds();
    EXPECT_NE (std::find (ids.begin(), ids.end(), "trap_kicks_user_defined"), ids.end());

    // Lets followSave ask the manager which ids still exist. After the save, old_user_defined is
    // gone and trap_kicks_user_defined is there.
    const auto exists = [this] (const juce::String& id) { return manager().getCollection (id) != nullptr; };
    // The first call swaps the old id for the new one in place and returns false. The second, with
    // no previous id and true as third argument, replaces the whole list with "bass" and returns
    // true.
    EXPECT_FALSE (quillo::ui::SmartCollectionSources::followSave (active, "old_user_defined", false, "trap_kicks_user_defined", exists));
    ASSERT_EQ (active.size(), 1u);
    EXPECT_EQ (active[0].param, "trap_kicks_user_defined");
    EXPECT_TRUE (quillo::ui::SmartCollectionSources::followSave (active, {}, true, "bass", exists));
    EXPECT_EQ (active, (std::vector<quillo::ui::ActiveCollection> { { Kind::Flexible, "bass" } }));
}

// The sentence is looked up with its {name} placeholder and the name is filled in afterwards.
// Building the sentence with 'Pads' first would find no entry in the table and show the English
// text.
TEST_F (SmartCollectionEditorWindow, TheDeleteQuestionNamesTheCollectionInsideItsTranslatedSentence)
{
    addUserCollections ({ userCollection ("pads_user_defined", "Pads", { "pad" }) });
    auto& e = open ("pads_user_defined");
    // The table has to be in place before the delete click, because the question is translated
    // when it is asked. It lasts to the end of the test.
    const quillo::test::ScopedTranslation table (
        "language: Test\n\"Are you sure you want to delete the collection '{name}'?\" = \"'{name}' wirklich entfernen?\"\n");
    e.handleDeleteClicked();
    EXPECT_TRUE (dialogText().contains ("'Pads' wirklich entfernen?")) << dialogText();
    answer ("Cancel");
    EXPECT_NE (manager().getCollection ("pads_user_defined"), nullptr);
}

// A confirmed delete takes effect at once, without a separate save: the manager loses the
// collection, no row stays selected and the remembered id is emptied.
TEST_F (SmartCollectionEditorWindow, DeleteAsksWithTheNameThenStoresTheListWithoutIt)
{
    addUserCollections ({ userCollection ("pads_user_defined", "Pads", { "pad" }) });
    auto& e = open ("pads_user_defined");
    // Starts with a value no delete reports, so a callback that never ran can be told from one
    // that ran with an empty id.
    juce::String savedWith = "unset";
    // This takes the place of the handler the editor was opened with, so the sidebar does not
    // react to the delete in this test.
    e.onCollectionSaved = [&] (const juce::String& id) { savedWith = id; };
    e.handleDeleteClicked();
    EXPECT_TRUE (dialogText().contains ("Are you sure you want to delete the collection 'Pads'?"));
    answer ("Delete");
    EXPECT_EQ (manager().getCollection ("pads_user_defined"), nullptr);
    EXPECT_EQ (e.model().getSelectedRow(), -1);
    EXPECT_FALSE (e.getDeleteButton().isEnabled());
    EXPECT_EQ (savedWith, juce::String());
    // The fallback "x" would come back if the setting were missing, so this requires an empty id
    // to have been stored.
    EXPECT_EQ (QuilloSettings().getValue ("lastSmartCollectionId", "x").toString(), juce::String());
}

// Terms lose certain punctuation and outer blanks, repeats are ignored whatever their case, and
// the twentieth term closes the entry field.
TEST_F (SmartCollectionEditorWindow, TermEntrySanitisesTrimsAndStopsAtTwenty)
{
    auto& e = open ("bass");
    e.model().setSearchTerms ({});
    // The terms were set on the model directly, so the cards are brought in line by hand before
    // they are counted later.
    e.refreshSearchTermCards();
    // Quotes, backslashes, braces, brackets, colons and commas are removed, each standing between
    // two letters here. The next check shows that accented letters, other scripts and hyphens
    // stay.
    EXPECT_EQ (SmartCollectionEditorModel::sanitizeSearchTerm ("a\"b\\c{d}e[f]g:h,i"), "abcdefghi");
    EXPECT_EQ (SmartCollectionEditorModel::sanitizeSearchTerm (juce::String::fromUTF8 ("K\xc3\xb6ln-\xe6\x9d\xb1")),
               juce::String::fromUTF8 ("K\xc3\xb6ln-\xe6\x9d\xb1"));

    // True sends the change message this time, as typing would. It arrives through the message
    // queue, so the queue is drained before the cleaned text is read.
    e.getTermField().setText ("x:y", true);
    drainQueuedMessages();
    EXPECT_EQ (e.getTermField().getText(), "xy") << "removed while typing";
    // The blanks are trimmed and the capital K kept. "KICK" equals the stored term apart from case
    // and is dropped, leaving the first spelling.
    e.addSearchTerm ("  Kick  ");
    e.addSearchTerm ("KICK");
    EXPECT_EQ (e.model().getSearchTerms(), juce::StringArray { "Kick" });
    // Adds t1 to t19, which together with "Kick" makes exactly twenty.
    for (int i = 1; i < 20; ++i)
        e.addSearchTerm ("t" + juce::String (i));
    EXPECT_EQ (e.model().getSearchTerms().size(), 20);
    EXPECT_FALSE (e.getTermField().isEnabled());
    EXPECT_EQ (e.getTermCardCount(), 20);
    EXPECT_TRUE (e.getSearchTermsLabel().getText().contains ("(n=20)"));
    // Called directly because the field is disabled by now. The limit also holds here: a dialog
    // appears and the list stays at twenty.
    e.addSearchTerm ("t21");
    EXPECT_TRUE (dialogText().contains ("A maximum of 20 search terms is allowed."));
    answer ("OK");
    EXPECT_EQ (e.model().getSearchTerms().size(), 20);
}

TEST_F (SmartCollectionEditorWindow, TestCountsOnItsOwnConnectionAndAnEditMarksItOutdated)
{
    {
        // The inner block closes this connection before the editor opens, so the count runs on a
        // database no longer held by the test.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
        const auto folder = quillo::test::addFolder (db, "/music/lib");
        // The first 37 names contain the term and the other 1163 do not. 37 / 1200 is 3.08
        // percent, shown as 3.1%.
        for (int i = 0; i < 1200; ++i)
            quillo::test::addFile (db, folder, "/music/lib/" + juce::String (i < 37 ? "zorblax_" : "plain_") + juce::String (i) + ".mid");
    }
    addUserCollections ({ userCollection ("z_user_defined", "Z", { "zorblax" }) });
    auto& e = open ("z_user_defined");
    e.handleTestClicked();
    // The button is off while the count runs, which keeps a second one from being started, and on
    // again once a result is there.
    EXPECT_FALSE (e.getTestButton().isEnabled());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.model().hasTestResult(); }, 20s));
    EXPECT_EQ (e.testResultText(), "37 / 1200 (3.1%)");
    EXPECT_TRUE (e.getTestButton().isEnabled());

    // No change message is sent, yet the editor notices the new icon while messages are pumped, so
    // the test waits for the flag.
    e.getIconField().setText ("Q", false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.model().isTestOutdated(); }, quillo::test::failureDeadline));
    EXPECT_EQ (e.testResultText(), "37  (outdated - re-test)");
    // "1" is the icon userCollection gave it. Going back to the tested values makes the result
    // current again, so the flag comes from a comparison and not from the mere fact of an edit.
    e.getIconField().setText ("1", false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.model().isTestOutdated(); }, quillo::test::failureDeadline));
}

// Closes straight after starting a count, so its result may arrive when the editor is gone.
TEST_F (SmartCollectionEditorWindow, ClosingDuringATestShowsNothingAfterwards)
{
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
        const auto folder = quillo::test::addFolder (db, "/music/lib");
        for (int i = 0; i < 300; ++i)
            quillo::test::addFile (db, folder, "/music/lib/f" + juce::String (i) + ".mid");
    }
    auto& e = open ("bass");
    e.handleTestClicked();
    e.handleCloseClicked();
    // Nothing was edited, so no question may hold the editor open. Draining afterwards gives a
    // late result the chance to show a dialog, which the next check rules out.
    ASSERT_TRUE (closed());
    drainQueuedMessages();
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (processor->openDefinitionEditorCount, 0);
}

// Compares Close with the enabled Test button in a real screenshot, since a button can be enabled
// and still be painted as if it were not.
TEST_F (SmartCollectionEditorWindow, CloseIsDrawnAsAnEnabledButtonLikeTestBesideIt)
{
    window->click (centreOf (editor->getSidebar().getCollectionAddButton()));
    auto* e = editor->getOverlays().getOverlayIfOpen<SmartCollectionEditorModal> (OverlayTag::smartCollectionEditor);
    ASSERT_NE (e, nullptr) << "the sidebar's + opens the editor";
    // Pending layout and painting run first, so the snapshot shows the opened editor.
    quillo::test::TestWindow::pump();
    const auto shot = window->snapshot();

    struct Look
    {
        juce::Colour face;
        float text = 0.0f;
    };
    // The face left of the centred text, and the brightest pixel: the text.
    const auto lookOf = [&] (juce::Component& button)
    {
        // Button bounds are converted to editor coordinates, which are used directly as pixel
        // positions in the snapshot.
        const auto area = editor->getLocalArea (&button, button.getLocalBounds());
        // Six pixels in from the left edge on the middle line lies on the button's face, clear of
        // the centred text.
        Look look { shot.getPixelAt (area.getX() + 6, area.getCentreY()) };
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                look.text = juce::jmax (look.text, shot.getPixelAt (x, y).getBrightness());
        return look;
    };
    ASSERT_TRUE (e->getCloseButton().isEnabled());
    const auto close = lookOf (e->getCloseButton()), test = lookOf (e->getTestButton());
    EXPECT_NEAR (close.text, test.text, 0.05f) << "Close's text is as light as Test's";
    EXPECT_TRUE (quillo::test::closeColour (close.face, test.face)) << close.face.toDisplayString (false) << " beside " << test.face.toDisplayString (false);
}
