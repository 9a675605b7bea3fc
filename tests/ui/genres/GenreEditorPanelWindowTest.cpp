// The genre editor over a window on fake ports: the working copy, what a save hands the
// library port and shows (activity, log, the recount's completion), the close and delete
// prompts, the matching-folders preview and pins from the port's answers, the scans the
// port answers (test run, wizard, folder suggestions) and dropped once the editor goes, and
// the layout probed at its pixels. What the session's port makes of a save and of the
// scans on a real library is shown in tests/ui/session/ProcessorLibraryPortTest.cpp.
#include "ui/genres/GenreEditorPanel.h"

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "tests/core/genres/GenreTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/genres/GenreEditorChips.h"
#include "ui/genres/GenreMatchingPreview.h"
#include "ui/genres/GenreSuggestions.h"
#include "ui/genres/GenreWizardPanel.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/sidebar/CollectionEditing.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/SidebarState.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/session/GalaxyCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

using quillo::ui::OverlayTag;

namespace
{
using namespace std::chrono_literals;
using quillo::test::drainQueuedMessages;
using quillo::test::pumpMessagesUntil;
using quillo::ui::GenreEditorPanel;
using quillo::ui::QuilloMessageDialog;
using quillo::ui::StyledButton;
using Wizard = GenreEditorPanel::GenreWizardPanel;

// Genres here start without pins. Tests that need pins add them through the panel, so the folder
// checks run too.
GenreDefinition genre (const juce::String& name, const juce::StringArray& keywords, bool enabled = true)
{
    return quillo::test::makeGenre (name, keywords, {}, enabled);
}

// A folder name the port suggests, uncovered.
FolderClusterEngine::Cluster cluster (const juce::String& name, int fileCount)
{
    // The name doubles as its only variant. The match fields keep their defaults; the model fills
    // them in when it receives the list.
    FolderClusterEngine::Cluster c;
    c.name = name;
    c.variants = { name };
    c.fileCount = fileCount;
    return c;
}

// What the library port answers: Music/MIDI (on disk, with House/Deep) as the one library
// folder; House/Deep (12 files tagged House), 14 more House folders of one file each, and
// Techno (3 files); the genres House, Techno (disabled), Ambient.
class GenreEditorWindow : public ::testing::Test
{
protected:
    // The size of the editor and of the test window around it. Tests that probe exact pixels give
    // the panel their own bounds instead.
    static constexpr int width = 1400, height = 860;

    void SetUp() override
    {
        // GoogleTest still calls TearDown after a skip or a failed assertion in SetUp, so window
        // and editing may be null there; resetting an empty pointer does nothing.
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // The folders really exist on disk, because pinning a folder is refused when its path does
        // not.
        library = quillo::test::TestHome::folder().getChildFile ("Music").getChildFile ("MIDI");
        ASSERT_TRUE (library.getChildFile ("House").getChildFile ("Deep").createDirectory());
        auto& port = rig.library;
        port.genres = { genre ("Ambient", {}), genre ("House", { "house" }), genre ("Techno", { "techno" }, false) }; // as the library lists them
        // Ambient is left out on purpose: its count has to read 0 in the tests.
        port.genreCounts = { { "House", 26 }, { "Techno", 3 } };
        // 29 files in all: 12 in House/Deep, 14 in the single-file folders and 3 in Techno. The
        // first two make up the 26 tagged House.
        port.watchedFolders = { { 1, library.getFullPathName(), "MIDI", true, false, true, 29 } };
        port.filesUnderPath = { { path ("House/Deep"), 12 }, { path ("House"), 26 } };
        // Busiest first; more than the 12 the preview asks for.
        port.genreFolderBreakdown = { { path ("House/Deep"), 12 } };
        // 15 entries together with House/Deep, three more than the preview takes.
        for (int i = 0; i < 14; ++i)
            port.genreFolderBreakdown.push_back ({ path ("House/Sub" + juce::String (i)), 1 });

        rig.editor.setSize (width, height);
        list.attach (listModel);
        // Builds a callback that notes its name in asked. The order of the notes is compared as
        // well, so each callback writes exactly one entry.
        const auto record = [this] (const char* what) { return [this, what] { asked.add (what); }; };
        quillo::ui::CollectionEditing::Sidebar sidebar;
        sidebar.refreshCollectionBuckets = record ("refresh collections");
        sidebar.updateLeftButtons = record ("update buttons");
        sidebar.expandSmartCollections = record ("expand smart collections");
        sidebar.dropFolderSource = record ("drop folder source");
        sidebar.pinCollectionToTop = [this] (const quillo::ui::ActiveCollection&) { asked.add ("pin collection"); };
        handlers.push_back (rig.commands.handle<quillo::ui::command::PushGenreColours> ([this] (const auto&) { asked.add ("genre colours"); }));
        handlers.push_back (rig.events.sourcesChanged.subscribe ([this] (const quillo::ui::SourcesChange& change)
        {
            // Other kinds of source change are not noted, so an entry "refresh files" stands for a
            // change of content.
            if (change.what == quillo::ui::SourcesChange::What::content)
                asked.add ("refresh files");
        }));
        // The controller works on the fixture's own list, list model and sidebar state, which
        // therefore have to outlive it. TearDown resets it while they still exist.
        editing = std::make_unique<quillo::ui::CollectionEditing> (rig.context, sidebarState, rig.model.browseSource(), listModel, list,
                                                                   std::move (sidebar));
        window = std::make_unique<quillo::test::TestWindow> (rig.editor, width, height);
    }

    // The overlays close first, while the window and the controller are still there to take part.
    // The handlers, which write to this fixture, go before the queue is drained, and the draining
    // keeps leftover messages from running into the next test.
    void TearDown() override
    {
        rig.overlays->closeAll();
        window.reset();
        editing.reset();
        handlers.clear();
        drainQueuedMessages();
    }

    juce::String path (const juce::String& relative) const { return library.getChildFile (relative).getFullPathName(); }

    // The folder counts by parent folder name the wizard's scan finds in that library.
    static quillo::master::GenreFolderScan::Result folderNameCounts()
    {
        // Counts go by the name of the folder that directly holds the files. House has none of its
        // own, so it does not appear, and 12 + 3 + 14 gives the total of 29.
        quillo::master::GenreFolderScan::Result result;
        result.opened = true;
        result.counts = { { "Deep", 12 }, { "Techno", 3 } };
        for (int i = 0; i < 14; ++i)
            result.counts["Sub" + juce::String (i)] = 1;
        result.totalFiles = 29;
        return result;
    }

    // The genre names the library port holds, in name order.
    juce::StringArray storedNames() const
    {
        // Sorted so that a comparison does not depend on the order in which a save stored the
        // genres.
        juce::StringArray names;
        for (const auto& g : rig.library.genres)
            names.add (g.name);
        names.sort (false);
        return names;
    }

    int callsStartingWith (const juce::String& verb) const
    {
        // A logged call is the verb followed by its arguments, for example "saveGenresFromEditor 3
        // Ambient"; the prefix counts the calls whatever their arguments were.
        return (int) std::count_if (rig.library.calls.begin(), rig.library.calls.end(), [&] (const juce::String& c) { return c.startsWith (verb); });
    }

    // Null when no genre editor is open, which is how closed and stillOpen tell.
    GenreEditorPanel* openPanel() const { return rig.overlays->getOverlayIfOpen<GenreEditorPanel> (OverlayTag::genreEditor); }

    // Opens the editor through the collection controller, as the sidebar would. With an empty name
    // the first genre gets selected. The panel must have opened, since its pointer is
    // dereferenced; the reference is dead once the editor closes.
    GenreEditorPanel& open (const juce::String& name = {})
    {
        editing->showGenreEditor (name);
        drainQueuedMessages();
        return *openPanel();
    }

    // The wizard shown, its scan answered with the library's folder counts.
    Wizard& scannedWizard (GenreEditorPanel& panel)
    {
        // The fake port only stores the callback, so the scan lasts until it is called here.
        // EXPECT is used with a separate null check because the ASSERT macros return without a
        // value and cannot stand in a function that returns a reference.
        panel.showWizard();
        EXPECT_TRUE (rig.library.folderNamesAnswer != nullptr) << "the wizard asks for the folder counts";
        if (rig.library.folderNamesAnswer != nullptr)
            rig.library.folderNamesAnswer (folderNameCounts());
        EXPECT_FALSE (panel.getWizard().scanning);
        return panel.getWizard();
    }

    QuilloMessageDialog* dialog() { return quillo::test::newestDialog (rig.editor); }
    // The title and the message of the newest dialog joined by "|", so that one comparison covers
    // both.
    juce::String dialogText() { return quillo::test::newestDialogText (rig.editor); }
    void answer (const juce::String& buttonText) { quillo::test::answerNewestDialog (rig.editor, buttonText); }

    void select (GenreEditorPanel& panel, int row)
    {
        // The messages queued by the selection run before the caller looks at the fields on the
        // right.
        panel.getGenreList().selectRow (row);
        drainQueuedMessages();
    }

    // The panel goes through the message loop, so this pumps until it is gone or 2 s have passed,
    // and answers false in the second case. After a true result no reference to the old panel may
    // be used.
    bool closed() { return pumpMessagesUntil ([this] { return openPanel() == nullptr; }, 2000ms); }
    bool stillOpen()
    {
        drainQueuedMessages();
        return openPanel() != nullptr;
    }

    // Typing into the name field: its change notice arrives through the message loop.
    void typeName (GenreEditorPanel& panel, const juce::String& text)
    {
        panel.getNameEditor().setText (text, true);
        drainQueuedMessages();
    }

    // The order of these members matters: the rig is built on the settings, the sidebar state
    // refers to the rig's model, and the list model to the sidebar state and the rig's commands.
    // C++ constructs members in the order of declaration and destroys them in reverse.
    QuilloSettings settings;
    quillo::test::FakeWindowRig rig { settings };
    quillo::ui::SidebarState sidebarState { rig.model.browseSource().get().activeCollections, rig.model.browseSource().get().folderSelection };
    quillo::ui::CollectionsListModel listModel { sidebarState, rig.commands, {} };
    quillo::ui::CollectionsListBox list;
    std::unique_ptr<quillo::ui::CollectionEditing> editing;
    // What the editor asked of the sidebar and the window's other areas.
    juce::StringArray asked;
    // Holds the command handler and the event subscription for the length of a test.
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    juce::File library;
    std::unique_ptr<quillo::test::TestWindow> window;
};
} // namespace

TEST_F (GenreEditorWindow, TheWorkingCopyKeepsEditsAcrossSelectionsAndOnlyEditsDirtyIt)
{
    auto& panel = open ("Techno");
    EXPECT_EQ (rig.library.openDefinitionEditorCount, 1);
    ASSERT_EQ (panel.getNumRows(), 3);
    EXPECT_EQ (panel.model().getSelectedIndex(), 2) << "the named genre; the list is ordered by name";
    EXPECT_FALSE (panel.getSaveButton().isEnabled());
    // Two selections in a row, so the fields are filled and written back at least once with
    // nothing typed. That round trip has to leave the copy unchanged.
    select (panel, 0);
    select (panel, 1);
    EXPECT_FALSE (panel.model().hasUnsavedChanges()) << "selecting never dirties";
    EXPECT_EQ (panel.model().fileCountOf ("House"), 26);
    EXPECT_EQ (panel.model().fileCountOf ("Ambient"), 0);

    typeName (panel, "  Deep House ");
    EXPECT_TRUE (panel.model().hasUnsavedChanges());
    // Leaving House is what is checked here: the name in the field belongs to the genre being left
    // and must not end up on the one being entered.
    select (panel, 2);
    EXPECT_EQ (panel.model().getGenres()[1].name, "Deep House") << "the name typed for the genre left stays, trimmed";
    EXPECT_EQ (panel.getNameEditor().getText(), "Techno");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Ambient", "House", "Techno" }));
    EXPECT_EQ (callsStartingWith ("saveGenresFromEditor"), 0) << "nothing reaches the library before Save";

    // Each edit dirties a fresh working copy.
    const std::vector<std::pair<const char*, std::function<void (GenreEditorPanel&)>>> edits {
        { "colour", [] (GenreEditorPanel& p) { p.getColourSwatches()[3]->onClick (p.getColourSwatches()[3]->colour); } },
        { "keyword", [] (GenreEditorPanel& p) { p.getKeywordInput().setText ("  deep  "); p.addKeyword(); } },
        { "enabled", [] (GenreEditorPanel& p) { p.getEnabledToggle().triggerClick(); } },
        { "folder", [this] (GenreEditorPanel& p) { p.addPinnedFolder (path ("House/Deep")); } },
    };
    for (const auto& [name, edit] : edits)
    {
        // The list and the changed flag are separate state, so both are put back before each edit.
        // Otherwise the flag of the previous round would make the check below pass by itself.
        panel.model().setGenres (panel.model().getSavedGenres());
        panel.model().setUnsavedChanges (false);
        // Row 0 comes first because House may be selected already, and a ListBox reports no change
        // when its selected row is selected again. The fields would then still show the edits of
        // the round before.
        select (panel, 0);
        select (panel, 1);
        edit (panel);
        drainQueuedMessages();
        EXPECT_TRUE (panel.model().hasUnsavedChanges()) << name;
        EXPECT_TRUE (panel.getSaveButton().isEnabled()) << name;
    }
    // The folder edit was the last of the loop, so its pin is in the copy; it must still be there
    // after leaving House and coming back.
    select (panel, 2);
    select (panel, 1);
    EXPECT_EQ (panel.model().getGenres()[1].pinnedFolders, juce::StringArray (path ("House/Deep")));

    panel.model().setGenres (panel.model().getSavedGenres());
    select (panel, 2);
    select (panel, 1);
    // The first two give the same keyword once trimmed, and both are kept. The empty one adds
    // nothing, so with "house" there are three chips.
    for (const char* typed : { "  deep  ", "deep", "" })
    {
        panel.getKeywordInput().setText (typed);
        panel.addKeyword();
    }
    EXPECT_EQ (panel.model().getGenres()[1].keywords, juce::StringArray ({ "house", "deep", "deep" })) << "trimmed, repeats kept";
    ASSERT_EQ (panel.getKeywordChips().size(), 3);
    EXPECT_EQ (panel.getKeywordChips()[1]->text, "deep");
}

TEST_F (GenreEditorWindow, OpeningOnAGenreSelectsItWithoutScrollingTheList)
{
    // More genres than the list shows; the named one is the last.
    for (int i = 0; i < 80; ++i)
        rig.library.genres.push_back (genre ("Zz " + juce::String (i).paddedLeft ('0', 2), {}));
    // The two-digit numbers make the order by name equal the order by number, so "Zz 79" sits
    // behind the three usual genres at row 3 + 79 = 82.
    auto& panel = open ("Zz 79");
    ASSERT_EQ (panel.getNumRows(), 83);
    EXPECT_EQ (panel.model().getSelectedIndex(), 82);
    EXPECT_EQ (panel.getGenreList().getSelectedRow(), 82);
    EXPECT_EQ (panel.getGenreList().getViewport()->getViewPositionY(), 0) << "the list stays at its top";
}

TEST_F (GenreEditorWindow, NewGenresTakeTheNextFreeNameAndThePresetOfTheirCount)
{
    auto& panel = open();
    for (const auto* expected : { "New Genre", "New Genre 2", "New Genre 3" })
    {
        // Unlike addGenre of the model, the panel's version also selects the new genre and shows
        // its name in the field, ready to be typed over.
        panel.addGenre();
        EXPECT_EQ (panel.model().getGenres().back().name, expected);
        EXPECT_EQ (panel.model().getSelectedIndex(), (int) panel.model().getGenres().size() - 1);
        EXPECT_EQ (panel.getNameEditor().getText(), expected);
    }
    EXPECT_EQ (juce::Colour (panel.model().getGenres()[3].colour), juce::Colour (0xffef5350)) << "preset 3 for the fourth genre";

    // Six genres exist after the loop above. This brings the list to seven, so that the add below
    // starts from a count of seven.
    while (panel.model().getGenres().size() < 7)
        panel.addGenre();
    panel.addGenre();
    EXPECT_EQ (panel.model().getGenres().back().colour, 0xff78909cu) << "7 genres give preset 7";
    // Presets repeat after twelve, so a count of 12 leads back to preset 0.
    while (panel.model().getGenres().size() < 12)
        panel.addGenre();
    panel.addGenre();
    EXPECT_EQ (panel.model().getGenres().back().colour, 0xffe91e63u) << "12 genres give preset 0 again";
    EXPECT_TRUE (panel.getColourSwatches()[0]->selected);
    // The swatch of the genre selected before must have lost its mark.
    EXPECT_EQ (std::count_if (panel.getColourSwatches().begin(), panel.getColourSwatches().end(), [] (auto* s) { return s->selected; }), 1);
}

TEST_F (GenreEditorWindow, ASaveHandsTheListOverJournalledAndReportsItThenTheCompletionEndsTheLastSavedScan)
{
    // Both captures are set up before the editor opens, so they hold what is written from here to
    // the end of the test.
    quillo::test::ActivityCapture activity;
    quillo::test::ScopedLogCapture log;
    auto& panel = open ("House");
    // The rename is still only in the field when Ambient is selected; that selection writes it
    // into the copy. The delete then acts on Ambient, and the list left to save is Deep House,
    // Techno and, after the add, Dub.
    typeName (panel, "Deep House");
    select (panel, 0); // Ambient
    panel.handleDeleteClicked();
    answer ("Delete");
    ASSERT_EQ (panel.model().getGenres().size(), 2u);
    panel.addGenre();
    typeName (panel, "Dub");
    panel.getKeywordInput().setText ("dub");
    panel.addKeyword();

    panel.handleSaveClicked();
    EXPECT_EQ (rig.library.calls, juce::StringArray ("saveGenresFromEditor 3 Ambient")) << "the list and the deleted name, once";
    EXPECT_TRUE (panel.model().isRecountPending()) << "until the port's re-detection completes";
    EXPECT_EQ (panel.getMatchingFoldersLabel().getText(), "Matching folders (last saved scan):");
    EXPECT_EQ (panel.model().getFileCounts().count ("Dub"), 1u) << "a saved genre reads 0 until it is counted";
    EXPECT_EQ (dialog(), nullptr) << dialogText();
    EXPECT_FALSE (panel.model().hasUnsavedChanges());
    EXPECT_TRUE (panel.model().hasSavedOnce());
    EXPECT_TRUE (panel.model().getDeletedNames().isEmpty());
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Deep House", "Dub", "Techno" }));
    EXPECT_EQ (asked, juce::StringArray ({ "refresh collections", "genre colours", "refresh files", "update buttons" }))
        << "the sidebar, the galaxy's colours and the list follow the saved genres";
    EXPECT_TRUE (log.contains ("Genre definitions saved: 3 genres"));

    const auto lines = activity.lines();
    // A renamed genre counts as created, because its new name is not among the saved ones. Hence
    // two created, Deep House and Dub, though just one genre was added. Only the genre removed by
    // the user counts as deleted.
    EXPECT_TRUE (lines.contains ("genre.save genres=3 deleted=1 created=2")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("genre.create name=Deep House"));
    EXPECT_TRUE (lines.contains ("genre.create name=Dub"));

    // For a short while the button reports the save. It is disabled as well, since the copy now
    // equals what is stored.
    EXPECT_EQ (panel.getSaveButton().getButtonText(), "Saved");
    EXPECT_FALSE (panel.getSaveButton().isEnabled());

    // The re-detection's completion: the counts are read again.
    ASSERT_TRUE (rig.library.genresSaved != nullptr);
    // The counts are replaced before the completion is called. The editor can show 26 for the new
    // name only if it asks the port again at that moment.
    rig.library.genreCounts = { { "Deep House", 26 } };
    rig.library.genresSaved();
    drainQueuedMessages();
    EXPECT_FALSE (panel.model().isRecountPending());
    EXPECT_EQ (panel.model().fileCountOf ("Deep House"), 26);
    EXPECT_EQ (panel.getMatchingFoldersLabel().getText(), "Matching folders:");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.getSaveButton().getButtonText() == "Save"; }, quillo::test::failureDeadline));
    EXPECT_FALSE (panel.getSaveButton().isEnabled()) << "clean after the feedback";

    panel.getKeywordInput().setText ("x");
    panel.addKeyword();
    panel.handleSaveClicked();
    // This edit arrives while the button still reads "Saved". When the feedback ends, the button
    // has to follow the state of the copy and not simply go back to disabled.
    panel.getKeywordInput().setText ("y");
    panel.addKeyword();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.getSaveButton().getButtonText() == "Save"; }, quillo::test::failureDeadline));
    EXPECT_TRUE (panel.getSaveButton().isEnabled()) << "an edit during the feedback leaves Save enabled";
}

// In every language the footer reads its whole texts, Save also while it reads "Saved"
// after a click on it; English keeps its buttons of 96 px.
TEST_F (GenreEditorWindow, TheFooterReadsItsWholeTextsInEveryLanguageAlsoAfterASave)
{
    for (const auto* code : { "en", "de", "es", "fr", "it", "ja", "nl", "pl", "pt", "ru", "uk" })
    {
        SCOPED_TRACE (code);
        // Set before the editor is built, so the buttons get their texts and widths in this
        // language. It lasts until the end of the round, after the editor has closed.
        const quillo::test::UiLanguageScope language (code, true);
        auto& panel = open();
        // Dirties the copy, which enables Save; a click on a disabled button would start nothing.
        // The code in the name makes it new in each round.
        typeName (panel, juce::String ("Genre ") + code);
        auto& save = panel.getSaveButton();
        for (auto* button : { &save, &panel.getCloseButton(), &panel.getTestButton() })
            EXPECT_FALSE (button->textIsCut()) << button->getButtonText() << " shows " << button->shownText();
        // A real click through the window rather than a direct call, so the button is in the state
        // a user would leave it in when its text changes.
        window->click (rig.editor.getLocalPoint (&save, save.getLocalBounds().getCentre()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return save.getButtonText() == TRANS ("Saved"); }, quillo::test::failureDeadline));
        EXPECT_FALSE (save.textIsCut()) << save.getButtonText() << " shows " << save.shownText();
        if (juce::String (code) == "en")
        {
            EXPECT_EQ (save.getWidth(), 96);
            EXPECT_EQ (panel.getCloseButton().getWidth(), 96);
            EXPECT_EQ (panel.getTestButton().getWidth(), 96);
        }
        // The copy has just been saved, so no edits are lost by closing the overlay directly.
        rig.overlays->closeOverlay (OverlayTag::genreEditor);
        drainQueuedMessages();
    }
}

TEST_F (GenreEditorWindow, FailedChecksAndARefusedSaveChangeNothingAndKeepTheCopyDirty)
{
    auto& panel = open ("House");
    // Renames House to the name of the third genre. The check runs before the port is asked, and
    // so no call is logged.
    typeName (panel, "Techno");
    panel.handleSaveClicked();
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Validation Error|Duplicate genre name: Techno");
    answer ("OK");
    EXPECT_TRUE (panel.model().hasUnsavedChanges());
    EXPECT_TRUE (rig.library.calls.isEmpty()) << "a failed check asks nothing";

    typeName (panel, "Rock");
    rig.library.accepts = false; // the port refuses the save (its journal cannot be written)
    panel.handleSaveClicked();
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Genres not saved|Quillo could not write to its data folder.");
    answer ("OK");
    EXPECT_TRUE (panel.model().hasUnsavedChanges());
    EXPECT_TRUE (panel.getSaveButton().isEnabled());
    EXPECT_EQ (panel.getSaveButton().getButtonText(), "Save");
    // Three genres and no deleted name, which is why the logged call ends in a space. The refused
    // request is logged too, but the stored names below show that it changed nothing.
    EXPECT_EQ (rig.library.calls, juce::StringArray ("saveGenresFromEditor 3 "));
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Ambient", "House", "Techno" }));
    EXPECT_TRUE (asked.isEmpty()) << "nothing follows a refused save";

    // Save in the close prompt: a refused save keeps the editor open with its edits.
    panel.handleCloseClicked();
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Unsaved Changes|You have unsaved changes. Save before closing?");
    answer ("Save");
    EXPECT_EQ (dialogText(), "Genres not saved|Quillo could not write to its data folder.");
    answer ("OK");
    EXPECT_TRUE (stillOpen());
    EXPECT_TRUE (panel.model().hasUnsavedChanges());
    // The Save button and the prompt asked once each; the attempt with the duplicate name never
    // got this far.
    EXPECT_EQ (callsStartingWith ("saveGenresFromEditor"), 2);
}

TEST_F (GenreEditorWindow, TheClosePromptSavesDiscardsOrStays)
{
    // Opens the editor, renames the first genre, Ambient, to "Chill" and asks to close, so the
    // prompt is showing on return. The return type is spelled out because a lambda would otherwise
    // deduce a plain value and try to copy the panel.
    const auto dirtyEditor = [this] () -> GenreEditorPanel& {
        auto& panel = open();
        typeName (panel, "Chill");
        panel.handleCloseClicked();
        drainQueuedMessages();
        return panel;
    };

    // Cancel and the prompt's Escape stay; Discard drops the edits.
    dirtyEditor();
    answer ("Cancel");
    EXPECT_TRUE (stillOpen());
    auto& again = *openPanel();
    again.handleCloseClicked();
    drainQueuedMessages();
    // Escape goes to the prompt alone. If it reached the editor as well, a new prompt would be
    // showing afterwards.
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    drainQueuedMessages();
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_TRUE (stillOpen());
    again.handleCloseClicked();
    drainQueuedMessages();
    answer ("Discard");
    EXPECT_TRUE (closed());
    // The port counts open editors: each opening has to be matched by one release, also when the
    // edits are discarded.
    EXPECT_EQ (rig.library.openDefinitionEditorCount, 0);
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Ambient", "House", "Techno" }));
    EXPECT_TRUE (rig.library.calls.isEmpty());

    // An empty name: Save shows the check's message and the editor stays.
    auto& empty = dirtyEditor();
    // The name is blanked while the prompt is already up. Its Save has to read the field at that
    // moment and must not go by what was there when the prompt opened.
    typeName (empty, "  ");
    answer ("Save");
    EXPECT_EQ (dialogText(), "Validation Error|Genre name cannot be empty.");
    answer ("OK");
    EXPECT_TRUE (stillOpen());
    // The failed check used up the prompt, so closing has to be asked for again.
    openPanel()->handleCloseClicked();
    drainQueuedMessages();
    answer ("Discard");
    ASSERT_TRUE (closed());

    dirtyEditor();
    answer ("Save");
    EXPECT_TRUE (closed());
    EXPECT_EQ (rig.library.calls, juce::StringArray ("saveGenresFromEditor 3 "));
    // Chill takes the place of Ambient. A rename is not reported as a deletion, as the empty end
    // of the logged call shows.
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Chill", "House", "Techno" }));
    EXPECT_EQ (rig.library.openDefinitionEditorCount, 0);
}

TEST_F (GenreEditorWindow, EscapeWithoutModifiersAndPressesOutsideTheCardClose)
{
    auto& panel = open();
    // Key presses go to the focused component, so the panel needs the focus before Escape can
    // reach it.
    ASSERT_TRUE (window->focus (panel));
    window->press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    window->press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE (stillOpen());
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (closed());

    auto& second = open();
    // A second request while the editor is open keeps the same panel, and the port's count of open
    // editors stays at 1.
    editing->showGenreEditor ({});
    EXPECT_EQ (openPanel(), &second) << "one editor at a time";
    EXPECT_EQ (rig.library.openDefinitionEditorCount, 1);
    const auto card = second.getCardBounds();
    // Three pixels inside the top left corner of the card, close to the edge where a wrong hit
    // test would show first.
    window->click (rig.editor.getLocalPoint (&second, card.getCentre().withX (card.getX() + 3).withY (card.getY() + 3)));
    EXPECT_TRUE (stillOpen()) << "inside the card";
    // Sets just the flag, without laying the panel out; the press on the backdrop goes by that
    // flag.
    second.model().setWizardShowing (true);
    window->click (rig.editor.getLocalPoint (&second, juce::Point<int> (5, 5)));
    EXPECT_TRUE (stillOpen()) << "ignored while the wizard shows";
    second.model().setWizardShowing (false);
    window->click (rig.editor.getLocalPoint (&second, juce::Point<int> (5, 5)));
    EXPECT_TRUE (closed());
}

TEST_F (GenreEditorWindow, DeletingAsksWithTheTaggedCountAndSelectsTheGenreThatMovesUp)
{
    auto& panel = open ("House");
    {
        // 12 is set in the model alone while the port still says 26. The prompt can show 12 only
        // if it takes the count from the model. The map is turned into the list form that
        // setFileCounts accepts.
        auto counts = panel.model().getFileCounts();
        counts["House"] = 12;
        panel.model().setFileCounts ({ counts.begin(), counts.end() });
    }
    // The typed name is not saved, and the files are tagged "House". The prompt therefore asks
    // about House, and House is also the name remembered as deleted.
    typeName (panel, "Renamed");
    panel.handleDeleteClicked();
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Delete Genre|Delete genre \"House\"?\n12 files are tagged with this genre. Their genre tags will be cleared on Save.");
    answer ("Cancel");
    EXPECT_EQ (panel.model().getGenres().size(), 3u);
    EXPECT_TRUE (panel.model().getDeletedNames().isEmpty());

    // Middle: the next genre moves up and is selected.
    panel.handleDeleteClicked();
    answer ("Delete");
    EXPECT_EQ (panel.model().getDeletedNames(), juce::StringArray ({ "House" }));
    // Index 1 is unchanged but now holds Techno, which moved up from 2. The name field must
    // follow, or the next write-back would give Techno the text left from House.
    EXPECT_EQ (panel.model().getSelectedIndex(), 1);
    EXPECT_EQ (panel.getNameEditor().getText(), "Techno");
    EXPECT_EQ (panel.model().getGenres()[0].name, "Ambient") << "the pending name went nowhere";

    // Last: nothing selected, the fields cleared.
    panel.handleDeleteClicked();
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Delete Genre|Delete genre \"Techno\"?\n3 files are tagged with this genre. Their genre tags will be cleared on Save.");
    answer ("Delete");
    EXPECT_EQ (panel.model().getSelectedIndex(), -1);
    EXPECT_EQ (panel.getNameEditor().getText(), "");

    // The only genre.
    select (panel, 0);
    panel.handleDeleteClicked();
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Delete Genre|Delete genre \"Ambient\"?") << "no files, one line";
    answer ("Delete");
    EXPECT_TRUE (panel.model().getGenres().empty());
    EXPECT_EQ (panel.model().getSelectedIndex(), -1);
    // With no genre to show, the fields go back to their defaults: enabled on, no chips, an empty
    // preview. Save stays available because the three deletions have yet to be stored.
    EXPECT_TRUE (panel.getEnabledToggle().getToggleState());
    EXPECT_EQ (panel.getKeywordChips().size(), 0);
    EXPECT_TRUE (panel.getMatchingPreview().entries.empty());
    EXPECT_EQ (panel.model().getDeletedNames(), juce::StringArray ({ "House", "Techno", "Ambient" }));
    EXPECT_TRUE (panel.getSaveButton().isEnabled());
}

TEST_F (GenreEditorWindow, ThePreviewListsPinsThenTheBusiestFoldersAndPinsAreChecked)
{
    auto& panel = open ("House");
    auto& preview = panel.getMatchingPreview();
    EXPECT_EQ (panel.getMatchingFoldersLabel().getText(), "Matching folders:");
    // The port holds 15 folders for House; the list is cut at 12 with the busiest first.
    ASSERT_EQ (preview.entries.size(), 12u) << "at most 12 folders";
    EXPECT_EQ (preview.entries[0].label, ".../MIDI/House/Deep/");
    EXPECT_EQ (preview.entries[0].fileCount, 12);

    // The copy becomes dirty through this, but a colour has no influence on which files match, so
    // the label does not change.
    panel.getColourSwatches()[5]->onClick (panel.getColourSwatches()[5]->colour);
    EXPECT_EQ (panel.getMatchingFoldersLabel().getText(), "Matching folders:") << "a colour change keeps the scan current";

    // The trailing slash is dropped before the pin is stored. Without that, the same folder could
    // be pinned twice under two spellings.
    panel.addPinnedFolder (path ("House/Deep") + "/");
    panel.addPinnedFolder (path ("House"));
    drainQueuedMessages(); // the preview's counts
    ASSERT_EQ (panel.model().getGenres()[1].pinnedFolders, juce::StringArray (path ("House/Deep"), path ("House")));
    EXPECT_EQ (panel.getMatchingFoldersLabel().getText(), "Matching folders (last saved scan):");
    // Pinned rows come first and do not replace the others: House/Deep is listed as a pin and
    // again among the tagged folders. The counts of the pins, 12 and 26, come from the files under
    // each path.
    ASSERT_EQ (preview.entries.size(), 14u) << "2 pinned rows and 12 breakdown rows";
    EXPECT_EQ (preview.entries[0].label, ".../MIDI/House/Deep/  (pinned)");
    EXPECT_EQ (preview.entries[0].fileCount, 12);
    EXPECT_EQ (preview.entries[1].fileCount, 26);
    EXPECT_EQ (panel.getFolderChips().size(), 2);

    // The three refusals, each in its own dialog, the copy unchanged.
    ASSERT_TRUE (library.getSiblingFile ("Outside").createDirectory());
    const std::pair<juce::String, juce::String> refusals[] = {
        { path ("Nope"), "Invalid Folder|The folder does not exist:\n" + path ("Nope") },
        { library.getSiblingFile ("Outside").getFullPathName(),
          "Folder Not In Library|This folder is not inside any of your library folders:\n" + library.getSiblingFile ("Outside").getFullPathName()
              + "\n\nYour library folders:\n  " + library.getFullPathName() },
    };
    for (const auto& [text, shown] : refusals)
    {
        panel.addPinnedFolder (text);
        drainQueuedMessages();
        EXPECT_EQ (dialogText(), shown);
        answer ("OK");
    }
    // The only library folder is switched off, and a disabled folder counts as none. The path
    // itself still exists, so it passes the check on disk.
    rig.library.watchedFolders[0].enabled = false;
    panel.addPinnedFolder (path ("House"));
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "No Library Folders|No library folders are configured. Add a folder in the main menu first.");
    answer ("OK");
    EXPECT_EQ (panel.model().getGenres()[1].pinnedFolders.size(), 2);

    // A genre without files: the empty texts.
    select (panel, 0);
    EXPECT_TRUE (preview.entries.empty());
    EXPECT_EQ (preview.emptyText, "(add keywords or pin folders to match files)");
    panel.getKeywordInput().setText ("ambient");
    panel.addKeyword();
    EXPECT_EQ (preview.emptyText, "No files tagged yet.\nUse Test to check how many files would match.");
}

TEST_F (GenreEditorWindow, BrowseStartsInTheMusicFolderThenInTheLastPicksParent)
{
    // This is static and outlives each editor, so a folder browsed in another test could still be
    // in it.
    GenreEditorPanel::sLastBrowsedPinFolder = juce::File();
    auto& panel = open ("House");
    std::vector<juce::File> starts;
    juce::File pick;
    // Stands in for the folder chooser: it notes where browsing would start and delivers the
    // current pick at once. An empty File means that the user cancelled.
    panel.chooseFolder = [&] (const juce::File& start, std::function<void (const juce::File&)> deliver) {
        starts.push_back (start);
        deliver (pick);
    };
    panel.showTab (1);
    EXPECT_TRUE (panel.getFolderInput().isVisible());
    EXPECT_FALSE (panel.getKeywordInput().isVisible());
    EXPECT_TRUE (panel.getFoldersTabButton().selected);

    pick = juce::File(); // cancelled
    panel.getBrowseFolderButton().triggerClick();
    drainQueuedMessages();
    pick = library.getChildFile ("House").getChildFile ("Deep");
    panel.getBrowseFolderButton().triggerClick();
    drainQueuedMessages();
    // The third round delivers the same folder again. It shows where browsing starts after a
    // successful pick, and that a folder pinned already is not added a second time.
    panel.getBrowseFolderButton().triggerClick();
    drainQueuedMessages();
    ASSERT_EQ (starts.size(), 3u);
    EXPECT_EQ (starts[0], PathProvider::getMusicFolder());
    // The cancelled first round left no folder to remember, so the second one starts in the music
    // folder too.
    EXPECT_EQ (starts[1], PathProvider::getMusicFolder());
    // The parent is remembered rather than the folder picked, so its neighbours are in view for
    // the next pin.
    EXPECT_EQ (starts[2], library.getChildFile ("House"));
    EXPECT_EQ (panel.model().getGenres()[1].pinnedFolders, juce::StringArray (path ("House/Deep"))) << "a pick pinned once";

    // The blanks around the path are trimmed, and the field is emptied once the pin is accepted.
    panel.getFolderInput().setText ("  " + path ("House") + "  ");
    panel.pinTypedFolder();
    EXPECT_EQ (panel.getFolderInput().getText(), "");
    EXPECT_EQ (panel.model().getGenres()[1].pinnedFolders.size(), 2);
    // A press on a chip's right 24 px removes it; a press further left does nothing.
    auto* chip = panel.getFolderChips()[0];
    // Turns a point on the chip into window coordinates for the click. The chip stands for a pin,
    // so this is not used again after the click that removes it.
    const auto chipPoint = [&] (int x) { return rig.editor.getLocalPoint (chip, juce::Point<int> (x, 13)); };
    window->click (chipPoint (chip->getWidth() - 30));
    EXPECT_EQ (panel.model().getGenres()[1].pinnedFolders.size(), 2);
    window->click (chipPoint (chip->getWidth() - 10));
    EXPECT_EQ (panel.model().getGenres()[1].pinnedFolders, juce::StringArray (path ("House")));
}

TEST_F (GenreEditorWindow, TheCardAndColumnsFollowTheWindowAndThePixelsShowTheState)
{
    auto& panel = open ("House");
    // The card of 760 x 520 is centred, which leaves (828 - 760) / 2 = 34 on each side and (588 -
    // 520) / 2 = 34 above and below. With 10 px of padding the content starts at 44.
    panel.setBounds (0, 0, 828, 588);
    EXPECT_EQ (panel.getCardBounds(), juce::Rectangle<int> (34, 34, 760, 520));
    EXPECT_EQ (panel.getGenreList().getBounds(), juce::Rectangle<int> (44, 134, 296, 410));
    // The list ends at 44 + 296 = 340 and a gap of 10 follows. The right column of 434 then
    // reaches 784, 10 px short of the card's edge at 794.
    EXPECT_EQ (panel.getNameLabel().getX(), 350);
    EXPECT_EQ (panel.getNameLabel().getX() + 434, 784) << "right column 434";
    EXPECT_EQ (panel.getSaveButton().getBounds(), juce::Rectangle<int> (686, 516, 96, 26));
    EXPECT_LT (panel.getTestButton().getX(), panel.getCloseButton().getX());
    EXPECT_LT (panel.getCloseButton().getX(), panel.getSaveButton().getX());
    EXPECT_EQ (panel.getHelpButton().getBounds(), juce::Rectangle<int> (762, 44, 22, 22));

    // Keyword chips: 1 to 3 characters give 50 px, 10 characters 104 px.
    {
        // Written straight into the model, which does not touch the widgets; the chips have to be
        // rebuilt by the call below.
        auto genres = panel.model().getGenres();
        genres[1].keywords = { "abc", "abcdefghij" };
        panel.model().setGenres (genres);
    }
    panel.rebuildKeywordChips();
    ASSERT_EQ (panel.getKeywordChips().size(), 2);
    EXPECT_EQ (panel.getKeywordChips()[0]->getBounds(), juce::Rectangle<int> (0, 0, 50, 22));
    // The second chip starts at 54, the first one's width of 50 plus a gap of 4.
    EXPECT_EQ (panel.getKeywordChips()[1]->getBounds(), juce::Rectangle<int> (54, 0, 104, 22));

    // The pixels: backdrop, card, selected row, the enabled dots, the selected swatch.
    {
        // House gets the colour of swatch 2, so that after the fields are filled again this swatch
        // is the selected one and can be probed for its outline.
        auto genres = panel.model().getGenres();
        genres[1].colour = panel.getColourSwatches()[2]->colour.getARGB();
        panel.model().setGenres (genres);
    }
    panel.populateRightPanel();
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    // Reads a pixel given in the coordinates of a child. The snapshot shows the whole panel at
    // scale 1, so one unit in the panel is one pixel in the image.
    const auto at = [&] (juce::Component& c, juce::Point<int> p) { return image.getPixelAt (panel.getLocalPoint (&c, p).x, panel.getLocalPoint (&c, p).y); };
    // The backdrop is translucent and nothing lies behind it in a snapshot, so its alpha of 0x94
    // can be read directly.
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0x94000000u);
    EXPECT_EQ (image.getPixelAt (38, 300).getARGB(), 0xff2a2a2au);
    const int rowW = panel.getGenreList().getVisibleRowWidth();
    // Rows are 30 px high. House as row 1 starts at y 30 and Techno at 60; the dots are probed 15
    // px further down, in the middle of the row.
    EXPECT_EQ (at (panel.getGenreList(), { 3, 30 + 3 }).getARGB(), 0xff1d1d1du) << "House is row 1, selected";
    EXPECT_EQ (at (panel.getGenreList(), { 3, 3 }).getARGB(), 0xff2a2a2au);
    EXPECT_EQ (at (panel.getGenreList(), { rowW - 14 + 3, 30 + 15 }).getARGB(), 0xff4caf50u) << "House enabled";
    EXPECT_EQ (at (panel.getGenreList(), { rowW - 14 + 3, 60 + 15 }).getARGB(), 0xff5a5a5au) << "Techno disabled";
    auto& swatch = *panel.getColourSwatches()[2];
    EXPECT_TRUE (swatch.selected);
    EXPECT_EQ (at (swatch, { 1, swatch.getHeight() / 2 }).getARGB(), 0xffffffffu) << "the white outline";
    EXPECT_EQ (at (swatch, { swatch.getWidth() / 2, swatch.getHeight() / 2 }), panel.getColourSwatches()[2]->colour);

    // A narrow window: the left column stays 240.
    panel.setBounds (0, 0, 680, 588);
    EXPECT_EQ (panel.getGenreList().getWidth(), 240);
    EXPECT_EQ (panel.getNameLabel().getX(), panel.getGenreList().getRight() + 10);

    // The wizard: only the left column and the wizard.
    panel.setBounds (0, 0, 828, 588);
    // The flag alone moves nothing; updateLayout turns it into visible and hidden components. The
    // same pair of calls brings the fields back below.
    panel.model().setWizardShowing (true);
    panel.updateLayout();
    EXPECT_TRUE (panel.getGenreList().isVisible());
    EXPECT_TRUE (panel.getWizardButton().isVisible());
    EXPECT_TRUE (panel.getWizard().isVisible());
    // The wizard takes the whole right column: x 350 and width 434 as for the fields, and a height
    // of 520 less 10 px at the top and the bottom.
    EXPECT_EQ (panel.getWizard().getBounds(), juce::Rectangle<int> (350, 44, 434, 500));
    // The casts give the pointers one common type, which the braced list needs.
    for (juce::Component* hidden : { (juce::Component*) &panel.getNameEditor(), (juce::Component*) &panel.getSaveButton(),
                                     (juce::Component*) &panel.getHelpButton(), (juce::Component*) &panel.getKeywordChipViewport(),
                                     (juce::Component*) &panel.getMatchingViewport(), (juce::Component*) panel.getColourSwatches()[0] })
        EXPECT_FALSE (hidden->isVisible()) << hidden->getName();
    panel.model().setWizardShowing (false);
    panel.updateLayout();
    EXPECT_TRUE (panel.getNameEditor().isVisible());
    EXPECT_FALSE (panel.getWizard().isVisible());
}

TEST_F (GenreEditorWindow, TheNothingToTestNoticeNamesTheGenreInsideItsTranslatedSentence)
{
    auto& panel = open ("Ambient");
    // The name stands at the front of the translated sentence and at the end of the English one.
    // This works only if the whole sentence is translated first and {name} is filled in
    // afterwards. The title has no entry in the table and stays as it is.
    const quillo::test::ScopedTranslation table (
        "language: Test\n\"No keywords or pinned folders defined for \\\"{name}\\\".\" = \"{name}: nichts festgelegt.\"\n");
    panel.getTestButton().triggerClick();
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Test Results|Ambient: nichts festgelegt.");
    answer ("OK");
}

TEST_F (GenreEditorWindow, TestCountsOnAWorkerAndAClosedEditorGetsNoResult)
{
    auto& panel = open ("Ambient");
    panel.getTestButton().triggerClick();
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Test Results|No keywords or pinned folders defined for \"Ambient\".");
    answer ("OK");
    EXPECT_TRUE (rig.library.calls.isEmpty()) << "nothing to count";

    select (panel, 1); // House
    // From here until the port answers, the run is pending: the button shows it and is disabled,
    // and a direct second call has to be ignored as well.
    panel.handleTestClicked();
    EXPECT_EQ (panel.getTestButton().getButtonText(), "Counting...");
    EXPECT_FALSE (panel.getTestButton().isEnabled());
    EXPECT_EQ (rig.library.calls, juce::StringArray ("countGenreTest House"));
    panel.handleTestClicked();
    EXPECT_EQ (rig.library.calls.size(), 1) << "one run at a time";
    // The fake keeps the callback and never calls it by itself, so the test decides when the run
    // ends and can look at the state in between.
    ASSERT_TRUE (rig.library.genreTestDone != nullptr);
    EXPECT_EQ (dialog(), nullptr) << "until the port answers";
    rig.library.genreTestDone ({ 26, 0 });
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Test Results|26 files would be assigned to \"House\".");
    answer ("OK");
    EXPECT_FALSE (panel.model().isTestRunning());
    EXPECT_EQ (panel.getTestButton().getButtonText(), "Test");
    EXPECT_FALSE (panel.model().hasUnsavedChanges()) << "a test saves nothing and edits nothing";

    // A run the port answers after the editor went: its result and its failure are dropped.
    panel.handleTestClicked();
    ASSERT_EQ (rig.library.calls.size(), 2);
    // Copies of both callbacks, so they can be called after the editor has gone. They must then
    // find out that the panel no longer exists and do nothing; using it would be an access to
    // freed memory.
    const auto lateDone = rig.library.genreTestDone;
    const auto lateFailed = rig.library.genreTestFailed;
    // The copy has no changes, so the editor closes without a prompt even while the run is
    // pending.
    panel.handleCloseClicked();
    ASSERT_TRUE (closed());
    lateDone ({ 26, 0 });
    lateFailed();
    drainQueuedMessages();
    EXPECT_EQ (dialog(), nullptr) << "the run's result is dropped with the editor";
}

//==============================================================================
namespace
{
// Finds a card by its exact name, or gives null. The pointer leads into the wizard's card list and
// must not be used once populate has filled that list anew.
const GenreEditorPanel::WizardGenreCard* cardNamed (const Wizard& wizard, const juce::String& name)
{
    for (const auto& card : wizard.cards)
        if (card.name == name)
            return &card;
    return nullptr;
}

// Cards made from folder names carry the flag; the remaining ones are the standard genres.
int suggestionCount (const Wizard& wizard)
{
    return (int) std::count_if (wizard.cards.begin(), wizard.cards.end(), [] (const auto& c) { return c.fromFolders; });
}
} // namespace

TEST_F (GenreEditorWindow, TheWizardScansOnceAndAClosedEditorGetsNoScan)
{
    auto& panel = open ("House");
    panel.toggleWizard();
    EXPECT_TRUE (panel.model().isWizardShowing());
    EXPECT_TRUE (panel.getWizard().scanning);
    EXPECT_TRUE (panel.getWizardButton().selected);
    // The request goes out on the first showing, before there are counts, and the wizard stays in
    // its scanning state until the answer comes.
    EXPECT_EQ (rig.library.calls, juce::StringArray ("countLibraryFolderNames"));
    ASSERT_TRUE (rig.library.folderNamesAnswer != nullptr);
    rig.library.folderNamesAnswer (folderNameCounts());
    EXPECT_FALSE (panel.getWizard().scanning);
    EXPECT_EQ (panel.model().getWizardFolderCounts().at ("Deep"), 12);
    EXPECT_EQ (panel.model().getWizardFolderCounts().at ("Techno"), 3);
    EXPECT_EQ (panel.getWizard().totalFiles, 29);
    ASSERT_EQ ((int) panel.getWizard().cards.size() - suggestionCount (panel.getWizard()), 14);
    EXPECT_EQ (cardNamed (panel.getWizard(), "Dance/EDM")->fileCount, 3) << "the Techno folder";

    panel.getWizard().backButton->triggerClick();
    drainQueuedMessages();
    EXPECT_FALSE (panel.model().isWizardShowing());
    EXPECT_FALSE (panel.getWizardButton().selected);
    // The generation changes with each scan started. If it is equal after the next showing, the
    // counts came from the model.
    const int generation = panel.getWizardScanGeneration();
    panel.toggleWizard();
    EXPECT_FALSE (panel.getWizard().scanning) << "the counts are kept for the editor's life";
    EXPECT_EQ (panel.getWizardScanGeneration(), generation);
    EXPECT_EQ (rig.library.calls.size(), 1);

    // A scan under way when the editor closes delivers nothing.
    panel.model().setWizardFolderCounts ({});
    panel.toggleWizard();
    panel.toggleWizard();
    ASSERT_TRUE (panel.getWizard().scanning);
    EXPECT_EQ (rig.library.calls.size(), 2);
    const auto late = rig.library.folderNamesAnswer;
    panel.handleCloseClicked();
    ASSERT_TRUE (closed());
    late (folderNameCounts());
    drainQueuedMessages();
    EXPECT_EQ (rig.library.openDefinitionEditorCount, 0);
}

TEST_F (GenreEditorWindow, TheWizardPopulatesItsCardsAndThresholdFromTheFolderCounts)
{
    auto& panel = open ("House");
    auto& wizard = scannedWizard (panel);

    // Small library: the largest suggestion is under the base of 50.
    wizard.populate ({ { "Glorbax", 37 }, { "Hip Hop", 100 } }, 20000);
    EXPECT_EQ (wizard.minFiles, 37);
    EXPECT_EQ (wizard.minFilesSlider->getValue(), 40.0);
    EXPECT_EQ (wizard.minFilesSlider->getMaximum(), 500.0);
    EXPECT_EQ (wizard.filteredIndices.size(), 1u);
    const auto* hipHop = cardNamed (wizard, "Hip-Hop");
    EXPECT_EQ (hipHop->fileCount, 100) << "one folder counts once, however many keywords normalise alike";
    EXPECT_TRUE (hipHop->selected);
    EXPECT_FALSE (cardNamed (wizard, "Rock")->selected) << "a new card without files starts clear";

    // Large library: the base wins and the caption groups its thousands.
    wizard.populate ({ { "Glorbax", 5000 }, { "Wumpcore", 3200 }, { "Zindle", 40 } }, 3000000);
    EXPECT_EQ (wizard.minFiles, 3000);
    EXPECT_EQ (wizard.minFilesSlider->getMinimum(), 20.0);
    EXPECT_EQ (wizard.minFilesSlider->getMaximum(), 30000.0);
    EXPECT_EQ (wizard.minFilesLabel->getText(), "Min. files: 3,000  (showing 2 genres)");
    for (const auto& [value, text] : std::vector<std::pair<int, juce::String>> { { 999, "999" }, { 1500, "1,500" }, { 12000, "12,000" },
                                                                                { 1000000, "1000,000" } })
        EXPECT_EQ (Wizard::formatMinFiles (value), text);

    // An empty library: the 14 standard cards without counts and no coverage.
    wizard.populate ({}, 0);
    EXPECT_EQ (wizard.cards.size(), 14u);
    EXPECT_EQ (wizard.coverageFraction(), 0.0);
    EXPECT_FALSE (wizard.minFilesSlider->isVisible());
}

TEST_F (GenreEditorWindow, AddingCreatesNewGenresMergesExistingOnesAndReports)
{
    auto& panel = open ("House");
    auto& wizard = scannedWizard (panel);
    {
        // A genre spelled "rock" in lower case with a single keyword. The card "Rock" has to
        // recognise it despite the case. It goes in before populate, which is when the cards look
        // for existing genres.
        auto genres = panel.model().getGenres();
        genres.push_back (genre ("rock", { "rock" }));
        panel.model().setGenres (genres);
    }

    wizard.populate ({ { "Glorbax", 60 } }, 1000);
    // The cards themselves are not const, only the pointer from the helper is. It stays valid
    // below because nothing refills the list before the add.
    auto* rock = const_cast<GenreEditorPanel::WizardGenreCard*> (cardNamed (wizard, "Rock"));
    EXPECT_TRUE (rock->exists);
    EXPECT_TRUE (rock->selected) << "the seed has keywords the genre lacks";
    for (auto& card : wizard.cards)
        card.selected = &card == rock;
    auto* glorbax = const_cast<GenreEditorPanel::WizardGenreCard*> (cardNamed (wizard, "Glorbax"));
    glorbax->selected = true;
    // Glorbax has 60 files and falls under the threshold of 100. Adding goes by the selected flag,
    // not by what the filter shows.
    wizard.minFiles = 100;
    wizard.recomputeFilteredIndices();
    EXPECT_TRUE (wizard.filteredIndices.empty()) << "hidden by the threshold, still created";
    wizard.addButton->triggerClick();
    drainQueuedMessages();
    EXPECT_EQ (dialogText(), "Genre Wizard|1 genres created, 1 existing (keywords merged)");
    answer ("OK");
    EXPECT_FALSE (panel.model().isWizardShowing());
    EXPECT_TRUE (panel.model().hasUnsavedChanges());
    EXPECT_EQ (panel.model().getGenres().back().name, "Glorbax");
    // Glorbax was appended behind it, which makes the merged genre the last but one. It keeps its
    // own spelling and gains the keywords it lacked, while "rock", which both had, stays single.
    const auto& merged = panel.model().getGenres()[panel.model().getGenres().size() - 2];
    EXPECT_EQ (merged.name, "rock");
    EXPECT_TRUE (merged.keywords.contains ("punk"));
    EXPECT_EQ (std::count (merged.keywords.begin(), merged.keywords.end(), juce::String ("rock")), 1);

    // Nothing selected: no message, but the copy is marked changed.
    panel.model().setUnsavedChanges (false);
    // The earlier add closed the wizard, so it is shown again. The counts are kept, and no scan
    // has to be answered this time.
    panel.showWizard();
    for (auto& card : wizard.cards)
        card.selected = false;
    wizard.addButton->triggerClick();
    drainQueuedMessages();
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_TRUE (panel.model().hasUnsavedChanges());
}

TEST_F (GenreEditorWindow, TheCardSheetLaysOutPaintsAndAnswersPresses)
{
    auto& panel = open ("House");
    auto& wizard = scannedWizard (panel);
    wizard.populate ({ { "Glorbax", 60 }, { "Wumpcore", 30 } }, 1000);

    int y = 0;
    // The widths lie on both sides of a step: one pixel more than 327 makes room for a second
    // column, and at 900 there are still no more than three.
    for (const auto& [width, columns] : std::vector<std::pair<int, int>> { { 327, 1 }, { 328, 2 }, { 488, 3 }, { 900, 3 } })
    {
        y = 0;
        const auto rects = wizard.getSectionBounds (4, width, y);
        // The columns are read off the rectangles: a second card at y 0 shares the first row, and
        // a third one at y 0 makes it three columns.
        EXPECT_EQ (rects[1].getY() == 0 ? (rects[2].getY() == 0 ? 3 : 2) : 1, columns) << width;
    }
    // The y argument goes in as the top of the section and comes back as its end; a section
    // without cards must not move it.
    y = 5;
    EXPECT_TRUE (wizard.getSectionBounds (0, 400, y).empty());
    EXPECT_EQ (y, 5);

    const auto geometry = wizard.computeSectionGeometry (488);
    EXPECT_EQ (geometry.suggestionsHeaderY, 304);
    EXPECT_EQ (geometry.sliderY, 322);
    EXPECT_EQ (geometry.suggestionCardsY, 352);
    // Neither suggestion reaches 1000 files. -1 then stands for "no suggestion cards", and a line
    // of text takes their place in the height.
    wizard.minFiles = 1000;
    wizard.recomputeFilteredIndices();
    const auto empty = wizard.computeSectionGeometry (488);
    EXPECT_EQ (empty.suggestionCardsY, -1);
    EXPECT_EQ (empty.totalHeight - 8, 296 + 80) << "the no-match line 88 below the grid, with the margin";
    wizard.minFiles = 20;
    wizard.recomputeFilteredIndices();

    auto& sheet = *wizard.content;
    // The sheet must get its size first. The geometry for the presses is computed from its real
    // width, so that the points below hit what the sheet has laid out.
    wizard.sizeContent();
    const int w = sheet.getWidth();
    const auto sheetGeometry = wizard.computeSectionGeometry (w);
    // Two spots in the header line: 30 px from the right edge selects the standard genres, 10 px
    // from it clears them. The 14 standard cards come first in the list.
    sheet.press ({ w - 30, 8 }, false);
    EXPECT_TRUE (std::all_of (wizard.cards.begin(), wizard.cards.begin() + 14, [] (const auto& c) { return c.selected; }));
    sheet.press ({ w - 10, 8 }, false);
    EXPECT_TRUE (std::none_of (wizard.cards.begin(), wizard.cards.begin() + 14, [] (const auto& c) { return c.selected; }));
    EXPECT_EQ (sheet.tooltipAt ({ w - 30, 8 }), "Select all standard genres");
    const auto firstCard = sheetGeometry.standardCards[0].getCentre();
    sheet.press (firstCard, true);
    EXPECT_TRUE (wizard.cards[0].selected) << "a right press toggles a standard card";

    // The filtered list holds indexes into the cards, so a position on the sheet has to be
    // translated before the card is used.
    const int deep = wizard.filteredIndices[0];
    ASSERT_EQ (wizard.cards[(size_t) deep].name, "Glorbax");
    sheet.press (sheetGeometry.suggestionCards[0].getCentre(), false);
    EXPECT_TRUE (wizard.cards[(size_t) deep].selected);
    EXPECT_EQ (sheet.tooltipAt (sheetGeometry.suggestionCards[0].getCentre()),
               "Discovered from folder names. Will be created with keywords: Glorbax");

    // The keyword menu's result: the lower-cased name, once.
    const int ambient = 0;
    ASSERT_EQ (panel.model().getGenres()[(size_t) ambient].name, "Ambient");
    // The choice is the genre's index plus one, because 0 means that the menu was dismissed. The
    // second round finds the keyword present and adds nothing, and neither does the dismissed
    // menu.
    for (int round = 0; round < 2; ++round)
        sheet.applyKeywordMenuChoice (deep, ambient + 1);
    sheet.applyKeywordMenuChoice (deep, 0);
    EXPECT_EQ (panel.model().getGenres()[(size_t) ambient].keywords, juce::StringArray ("glorbax"));
    EXPECT_TRUE (panel.model().hasUnsavedChanges());

    // Pixels: a selected card with its bar, an "exists" badge, the coverage fill.
    {
        auto genres = panel.model().getGenres();
        // A genre called Pop turns the standard card of that name into an existing one. The cards
        // learn of it only through the next populate.
        genres.push_back (genre ("Pop", { "pop" }));
        panel.model().setGenres (genres);
    }
    wizard.populate ({ { "Glorbax", 60 } }, 1000);
    wizard.cards[0].selected = true;
    sheet.repaint();
    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f);
    const auto standard = wizard.computeSectionGeometry (sheet.getWidth()).standardCards;
    // The first probe, 1 px in from the left, hits the coloured bar of a selected card; the second
    // lands on the plain card beside it.
    EXPECT_EQ (image.getPixelAt (standard[0].getX() + 1, standard[0].getY() + 20).getARGB(), 0xffff8c00u);
    EXPECT_EQ (image.getPixelAt (standard[0].getX() + 30, standard[0].getY() + 4).getARGB(), 0xff1e1e1eu);
    const int pop = (int) (std::find_if (wizard.cards.begin(), wizard.cards.end(), [] (const auto& c) { return c.name == "Pop"; })
                           - wizard.cards.begin());
    ASSERT_TRUE (wizard.cards[(size_t) pop].exists);
    const auto popRect = standard[(size_t) pop];
    // Works out the place of the badge from the card's width: 6 px for the bar, then a badge of at
    // most 56 px at the right end, or less on a narrow card. The probe lies 10 px inside its left
    // edge.
    const int inner = popRect.getWidth() - 6, badge = std::min (inner - 22 - 15, 56);
    EXPECT_EQ (image.getPixelAt (popRect.getX() + 6 + inner - badge + 10, popRect.getY() + 12 - 8 + 3).getARGB(), 0xff2e2e1eu);

    const auto wizardImage = wizard.createComponentSnapshot (wizard.getLocalBounds(), false, 1.0f);
    const auto bar = wizard.coverageBar();
    // The fill ends at this width rounded down. It must be wider than 8 px for the probe 4 px from
    // the start to lie well within it; the last probe is 4 px behind its end, on the bare bar.
    const int filled = (int) std::floor (wizard.coverageFraction() * bar.getWidth());
    ASSERT_GT (filled, 8);
    const auto fill = wizardImage.getPixelAt (bar.getX() + 4, bar.getY() + 2);
    // The fill is a translucent orange over the dark bar. Blending rounds, so each channel may be
    // off by 2.
    const auto expected = juce::Colour (0xff1a1a1a).overlaidWith (juce::Colour (0x4cff8c00));
    EXPECT_NEAR (fill.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (fill.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (fill.getBlue(), expected.getBlue(), 2);
    EXPECT_EQ (wizardImage.getPixelAt (bar.getX() + filled + 4, bar.getY() + 2).getARGB(), 0xff1a1a1au);

    // While scanning the sheet answers nothing.
    wizard.scanning = true;
    const bool before = wizard.cards[0].selected;
    sheet.press (firstCard, false);
    EXPECT_EQ (wizard.cards[0].selected, before);
    EXPECT_TRUE (sheet.tooltipAt ({ w - 30, 8 }).isEmpty());
    wizard.scanning = false;
}

TEST_F (GenreEditorWindow, FolderSuggestionsScanOnceOfferUncoveredNamesAndFeedTheWizard)
{
    // The library also holds Glorbax (25 files) and Wumpcore (22): the port suggests them.
    auto& panel = open ("House");
    auto& header = panel.getSuggestionsHeader();
    EXPECT_EQ (header.texts().second, "Scan your library for matching folders");
    // One click opens the section and starts the first scan. The fake port does not answer by
    // itself, so the scanning state can be seen.
    window->click (rig.editor.getLocalPoint (&header, header.getLocalBounds().getCentre()));
    EXPECT_TRUE (panel.model().areSuggestionsExpanded());
    EXPECT_TRUE (panel.model().areSuggestionsScanning());
    EXPECT_EQ (rig.library.calls, juce::StringArray ("suggestGenresFromFolderNames 20"));
    ASSERT_TRUE (rig.library.genreSuggestionsAnswer != nullptr);
    // The answer has two parts: the suggested clusters for this list, and the counts of all
    // folders, which the model keeps for the wizard.
    auto counts = folderNameCounts().counts;
    counts["Glorbax"] = 25;
    counts["Wumpcore"] = 22;
    rig.library.genreSuggestionsAnswer ({ cluster ("Glorbax", 25), cluster ("Wumpcore", 22) }, counts);
    drainQueuedMessages();
    EXPECT_TRUE (panel.model().areSuggestionsScanned());
    EXPECT_FALSE (panel.model().areSuggestionsScanning());
    ASSERT_EQ (panel.model().getSuggestions().size(), 2u);
    EXPECT_EQ (panel.model().getSuggestions()[0].name, "Glorbax");
    EXPECT_EQ (panel.model().getSuggestions()[0].fileCount, 25);
    EXPECT_EQ (panel.model().getWizardFolderCounts().at ("Wumpcore"), 22);
    EXPECT_EQ (header.texts().second, "2 unmatched folders");
    EXPECT_EQ (panel.getSuggestionsPanel().getHeight(), 2 * 26 + 4);

    // "+" adopts the name as written into the selected genre, once.
    auto& list = panel.getSuggestionsPanel();
    // Rows are 26 px high, so y 10 is in the first one. Only the cell at its left end adopts; x 30
    // is beyond it.
    list.press ({ 30, 10 });
    EXPECT_FALSE (panel.model().hasUnsavedChanges()) << "right of the + cell";
    // The second press meets a suggestion that is matched by now and must not add the name again.
    for (int round = 0; round < 2; ++round)
        list.press ({ 10, 10 });
    const auto& house = panel.model().getGenres()[(size_t) panel.model().getSelectedIndex()];
    ASSERT_EQ (house.name, "House");
    EXPECT_EQ (std::count (house.keywords.begin(), house.keywords.end(), juce::String ("Glorbax")), 1);
    EXPECT_TRUE (panel.model().hasUnsavedChanges());
    EXPECT_TRUE (panel.model().getSuggestions()[0].matched);
    EXPECT_EQ (panel.model().getSuggestions()[0].matchedGenre, "House");
    EXPECT_EQ (header.texts().second, "1 unmatched folders");

    // Selecting a genre re-matches against the working copy.
    {
        auto genres = panel.model().getGenres();
        genres[2].keywords.add ("wumpcore");
        panel.model().setGenres (genres);
    }
    select (panel, 2);
    EXPECT_EQ (panel.model().getSuggestions()[1].matchedGenre, "Techno");

    // Collapsing and expanding never rescans; the wizard reuses the counts.
    const int generation = panel.getSuggestionScanGeneration();
    // The first click closes the section and the second opens it. An opening with results at hand
    // must not start a scan.
    for (int round = 0; round < 2; ++round)
        window->click (rig.editor.getLocalPoint (&header, header.getLocalBounds().getCentre()));
    EXPECT_EQ (panel.getSuggestionScanGeneration(), generation);
    // The counts that came with the suggestions are enough for the wizard, so it opens with its
    // cards ready.
    panel.showWizard();
    EXPECT_FALSE (panel.getWizard().scanning);
    EXPECT_NE (cardNamed (panel.getWizard(), "Glorbax"), nullptr);
    EXPECT_EQ (rig.library.calls.size(), 1) << "one scan for the suggestions and the wizard";
}

TEST_F (GenreEditorWindow, TheSuggestionListShowsFifteenRowsThenAllAndAClosedEditorGetsNoScan)
{
    auto& panel = open ("House");
    // Heights by number: 30 for the line shown when there is nothing, 15 * 26 + 4 = 394 for
    // fifteen rows, and 22 more for the row that offers the rest once there are sixteen.
    for (const auto& [count, height] : std::vector<std::pair<int, int>> { { 0, 30 }, { 15, 394 }, { 16, 416 } })
    {
        panel.model().suggestionScanFinished (std::vector<quillo::ui::GenreEditorModel::Cluster> ((size_t) count));
        EXPECT_EQ (GenreEditorPanel::SuggestionsPanel::desiredHeight (true, count, false), height) << count;
    }
    auto& list = panel.getSuggestionsPanel();
    list.setSize (300, 416);
    // y 400 lies below the fifteen rows, which end at 390, and so hits the row that shows all. The
    // list then grows to 16 * 26 + 4 = 420.
    list.press ({ 10, 15 * 26 + 10 });
    EXPECT_TRUE (panel.model().showsAllSuggestions());
    EXPECT_EQ (list.getHeight(), 420);
    select (panel, 0);
    EXPECT_FALSE (panel.model().showsAllSuggestions()) << "cleared by every selection";

    // Forgets the results, so the list counts as not scanned and a new scan can be started
    // directly.
    panel.model().clearSuggestions();
    panel.startFolderScan();
    ASSERT_TRUE (panel.model().areSuggestionsScanning());
    EXPECT_EQ (panel.getSuggestionsHeader().texts().first, "Scanning folders...");
    ASSERT_TRUE (rig.library.genreSuggestionsAnswer != nullptr);
    // The answer is kept and delivered after the editor has gone, as with the test run and the
    // wizard's scan: it must not touch the panel.
    const auto late = rig.library.genreSuggestionsAnswer;
    panel.handleCloseClicked();
    ASSERT_TRUE (closed());
    late ({ cluster ("Glorbax", 25) }, { { "Glorbax", 25 } });
    drainQueuedMessages();
    EXPECT_EQ (rig.library.openDefinitionEditorCount, 0);
}

TEST_F (GenreEditorWindow, TheSuggestionsHeaderIsTintedAndBrighterUnderTheMouse)
{
    auto& panel = open ("House");
    auto& header = panel.getSuggestionsHeader();
    for (const auto& [hovered, alpha] : std::vector<std::pair<bool, juce::uint8>> { { false, 0x14 }, { true, 0x20 } })
    {
        // Set directly, so the test does not depend on where the mouse is.
        header.hovered = hovered;
        const auto image = header.createComponentSnapshot (header.getLocalBounds(), false, 1.0f);
        // A spot in the tint, right of the accent bar. The snapshot has no background, so the
        // alpha is that of the tint itself. At such a low alpha the colour channels are coarse,
        // and only red over blue is compared.
        const auto pixel = image.getPixelAt (9, header.getHeight() - 6);
        EXPECT_EQ (pixel.getAlpha(), alpha) << hovered;
        EXPECT_GT (pixel.getRed(), pixel.getBlue()) << hovered;
        EXPECT_EQ (image.getPixelAt (3, header.getHeight() / 2).getARGB(), 0xffe8a040u) << "the accent bar";
    }
}
