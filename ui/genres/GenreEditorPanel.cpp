/*
 * Runs the genre editor, a centred card over a dimmed background with the genre list on the left
 * and the selected genre's fields, chips, suggestions and folder preview on the right. Edits
 * collect in `state`, a working copy filled from the library port at construction, and go back
 * through that port in saveWorkingCopy(). The name and the enabled flag stay in their controls
 * until applyCurrentEditsToWorkingCopy() copies them, so several actions call it before they read
 * or switch the selection. Counts, scans and dialogs answer through callbacks that may outlive the
 * panel or their request, so they are guarded by shared flags, generation numbers and safe
 * pointers. updateLayout() derives both positions and visibility from `state` and has to run after
 * a change to either.
 */
#include "ui/genres/GenreEditorPanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "core/genres/GenreDefinition.h"
#include "ui/session/LibraryPort.h"
#include "ui/genres/GenreEditorChips.h"
#include "ui/genres/GenreEditorRules.h"
#include "master/libraryops/GenreFolderScan.h"
#include "ui/genres/GenreMatchingPreview.h"
#include "ui/genres/GenreSuggestions.h"
#include "master/libraryops/GenreTestRun.h"
#include "ui/genres/GenreWizardPanel.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
// Static, so the start folder is shared by the panels of one process and outlives each of them. It
// is an empty File until a folder has been chosen, and browseForPinFolder() tests for that.
juce::File GenreEditorPanel::sLastBrowsedPinFolder;

namespace
{
const juce::Colour labelText (0xffe0e0e0);

// An empty hint leaves the editor without placeholder text, as the name field wants it.
void styleField (juce::TextEditor& field, const juce::String& hint)
{
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a1a1a));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3a3a3a));
    if (hint.isNotEmpty())
        field.setTextToShowWhenEmpty (hint, juce::Colour (0xff5a5a5a));
}

void styleLabel (juce::Label& label, const juce::String& text, const juce::String& tooltip)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, labelText);
    if (tooltip.isNotEmpty())
        label.setTooltip (tooltip);
}

// Scrolls vertically only. The false given to setViewedComponent() keeps ownership with the panel;
// with true the viewport would delete a component that the panel also destroys.
void styleViewport (juce::Viewport& viewport, juce::Component& shown)
{
    viewport.setScrollBarsShown (true, false);
    viewport.setViewedComponent (&shown, false);
}

void setHighlighted (StyledButton& button, bool on)
{
    if (button.selected == on)
        return;
    button.selected = on;
    button.repaint();
}

// A caption button's width: its bold 13 pt text (at least minText wide) and 26.
int captionButtonWidth (const juce::String& caption, int minText)
{
    const int text = (int) std::ceil (uiFont (13.0f, juce::Font::bold).getStringWidthFloat (caption));
    return juce::jmax (minText, text) + 26;
}

// The first argument of each translate() is a lookup key and the second the English text that is
// returned when the loaded language has no entry for that key. Both have to stay paired when the
// wording changes.
juce::String helpText()
{
    return juce::translate ("help.genre.title", "Genre System") + "\n\n"
           + juce::translate ("help.genre.intro",
                              "Genres help you organize MIDI files by musical style.\nQuillo detects a file's genre from keywords in its filename "
                              "or folder path, and assigns exactly one genre per file. You can pin folders where you know all files belong to a "
                              "single genre.\nEach genre has two tabs:\n  - Keywords: words that identify the genre\n  - Folders:  pinned folders "
                              "assigned to the genre")
           + "\n\n" + juce::translate ("help.genre.howitworks.header", "HOW IT WORKS") + "\n"
           + juce::translate ("help.genre.howitworks.body",
                              "Matching priority for each file:\n  1. Pinned folders (exact folder assignment)\n  2. Filename (word-boundary match "
                              "on keywords)\n  3. Folder path (walks up from the file)")
           + "\n\n" + juce::translate ("help.genre.wizard.header", "GENRE WIZARD") + "\n"
           + juce::translate ("help.genre.wizard.body",
                              "The wizard suggests standard genres and discovers new ones from your folder names. Selected genres are added to "
                              "your library.")
           + "\n\n" + juce::translate ("help.genre.tips.header", "TIPS") + "\n"
           + juce::translate ("help.genre.tips.body",
                              "- Add keywords that match your folder naming style\n- Pin folders for genres that don't fit keyword rules\n- Use "
                              "'Test' to preview which files match");
}

// Hands out a column's height band by band: each takes what it asks for while
// there is room, so a small window shrinks the lower parts first.
struct Column
{
    int y;
    int remaining;

    // Returns the height granted and moves y past it. With 50 px left, take (40) gives 40, a
    // following take (30) gives the last 10, and later calls give 0, so callers must cope with
    // bands of zero height. Read y before the call to get the top of the band.
    int take (int nominal)
    {
        const int got = juce::jmax (0, juce::jmin (remaining, nominal));
        remaining -= got;
        y += got;
        return got;
    }
};
} // namespace

//==============================================================================
GenreEditorPanel::GenreEditorPanel (LibraryPort& owner, SharedFlag lifetime)
    : library (owner), state (owner.getAllGenres()), windowLifetime (std::move (lifetime))
{
    // Paired with definitionEditorClosed() in the destructor, so the port is told of both ends of
    // the editor's life.
    library.definitionEditorOpened();
    setWantsKeyboardFocus (true);
    refreshFileCountCache();
    // The children must exist before a row is selected: selectRow() calls back into
    // selectedRowsChanged(), which fills them through populateRightPanel().
    setupComponents();
    if (! state.getGenres().empty())
        genreList.selectRow (0);
}

GenreEditorPanel::~GenreEditorPanel()
{
    // Raised before anything else goes. A SafePointer turns null only in the Component base
    // destructor, after this class's members are destroyed, so callbacks need this flag to see
    // that the panel is already on its way out. They hold shared copies of it and can read it
    // after the panel is gone.
    destroyedFlag->store (true);
    library.definitionEditorClosed();
    // Moving the three counters on makes the numbers held by running scans and tests stale, so
    // their answers no longer match and are dropped.
    suggestionScanGeneration->fetch_add (1);
    wizardGeneration->fetch_add (1);
    testGeneration->fetch_add (1);
    // The list keeps a raw pointer to its model, which is this panel, and as a member it is
    // destroyed after this body has run. Clearing the pointer stops it from calling back into a
    // half-destroyed panel.
    genreList.setModel (nullptr);
}

// The one place where the model's unsaved state and the Save button are switched on together.
// handleCloseClicked() relies on that state to decide whether to ask before closing, so a new kind
// of edit has to end up here.
void GenreEditorPanel::markDirty()
{
    state.setUnsavedChanges (true);
    saveButton.setEnabled (true);
}

//==============================================================================
void GenreEditorPanel::setupComponents()
{
    // NEEDS_TRANS leaves the literal as it is and merely marks it for the tools that collect
    // translatable text; the lookup happens in this lambda at run time.
    const auto tr = [] (const char* text) { return juce::translate (text); };

    addGenreButton.setButtonText (tr (NEEDS_TRANS ("+Add")));
    addGenreButton.onClick = [this] { addGenre(); };
    addAndMakeVisible (addGenreButton);
    deleteGenreButton.setButtonText (tr (NEEDS_TRANS ("-Delete")));
    deleteGenreButton.onClick = [this] { handleDeleteClicked(); };
    addAndMakeVisible (deleteGenreButton);

    // Setting the model makes the list ask for its row count at once, which works here because
    // `state` is filled in the initialiser list.
    genreList.setModel (this);
    genreList.setRowHeight (30);
    genreList.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff2a2a2a));
    genreList.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (genreList);

    styleLabel (enabledLabel, tr (NEEDS_TRANS ("Enabled:")),
                tr (NEEDS_TRANS ("If enabled, this genre will be used for auto-detection.\nDisabled genres keep their settings but won't match new "
                    "files.")));
    addAndMakeVisible (enabledLabel);
    enabledToggle.onChange = [this] (bool) { markDirty(); };
    addAndMakeVisible (enabledToggle);

    styleLabel (nameLabel, tr (NEEDS_TRANS ("Name:")), tr (NEEDS_TRANS ("Display name for this genre.\nUsed in the table column, filter chips, and Galaxy view.")));
    addAndMakeVisible (nameLabel);
    styleField (nameEditor, {});
    nameEditor.onTextChange = [this] { markDirty(); };
    addAndMakeVisible (nameEditor);

    styleLabel (colorLabel, tr (NEEDS_TRANS ("Color:")), tr (NEEDS_TRANS ("Color used for the genre chip in the table\nand the Galaxy view dot cluster.")));
    addAndMakeVisible (colorLabel);
    for (const auto& preset : GenreEditorModel::colourPresets())
    {
        auto* swatch = colorSwatches.add (new ColorSwatch (preset));
        swatch->onClick = [this] (juce::Colour colour) { updateColorSelection (colour); };
        addAndMakeVisible (*swatch);
    }

    styleLabel (keywordsLabel, tr (NEEDS_TRANS ("Path keywords:")),
                tr (NEEDS_TRANS ("Keywords matched against parent folder names in file paths.\nShort keywords (<5 chars) use word-boundary matching.")));
    addAndMakeVisible (keywordsLabel);
    styleField (keywordInput, tr (NEEDS_TRANS ("Add keyword...")));
    keywordInput.onReturnKey = [this] { addKeyword(); };
    addAndMakeVisible (keywordInput);
    addKeywordButton.setButtonText (tr (NEEDS_TRANS ("Add")));
    addKeywordButton.onClick = [this] { addKeyword(); };
    addAndMakeVisible (addKeywordButton);

    keywordsTabButton.setButtonText (tr (NEEDS_TRANS ("Keywords")));
    keywordsTabButton.setTooltip (tr (NEEDS_TRANS ("Match genre by keywords in folder names and file names.")));
    keywordsTabButton.onClick = [this] { showTab (0); };
    addAndMakeVisible (keywordsTabButton);
    foldersTabButton.setButtonText (tr (NEEDS_TRANS ("Folders")));
    foldersTabButton.setTooltip (tr (NEEDS_TRANS ("Pin specific folders to this genre.\nAll files in pinned folders are always assigned to this "
                                     "genre,\nregardless of keyword matching.")));
    foldersTabButton.onClick = [this] { showTab (1); };
    addAndMakeVisible (foldersTabButton);

    styleField (folderInput, tr (NEEDS_TRANS ("Enter folder path or use Browse...")));
    folderInput.onReturnKey = [this] { pinTypedFolder(); };
    // The controls of the Folders tab are added hidden, and from then on updateLayout() shows or
    // hides the controls of both tabs by the active tab.
    addChildComponent (folderInput);
    browseFolderButton.setButtonText (tr (NEEDS_TRANS ("Browse...")));
    browseFolderButton.setTooltip (tr (NEEDS_TRANS ("Browse for a folder to pin to this genre")));
    browseFolderButton.onClick = [this] { browseForPinFolder(); };
    addChildComponent (browseFolderButton);

    styleLabel (matchingFoldersLabel, tr (NEEDS_TRANS ("Matching folders:")),
                tr (NEEDS_TRANS ("Top folders containing files tagged with this genre.\nUse 'Test' to preview how many files would match.")));
    addAndMakeVisible (matchingFoldersLabel);
    matchingPreview = std::make_unique<MatchingFoldersPreview>();
    styleViewport (matchingViewport, *matchingPreview);
    addAndMakeVisible (matchingViewport);

    styleViewport (keywordChipViewport, keywordChipContainer);
    addAndMakeVisible (keywordChipViewport);
    styleViewport (folderChipViewport, folderChipContainer);
    addChildComponent (folderChipViewport);

    suggestionsHeader = std::make_unique<SuggestionsHeader> (*this);
    suggestionsHeader->setTooltip (
        tr (NEEDS_TRANS ("Scans your folder structure for unmatched genre suggestions. Expand to review and adopt keywords.")));
    addAndMakeVisible (*suggestionsHeader);
    suggestionsPanel = std::make_unique<SuggestionsPanel> (*this);
    styleViewport (suggestionsViewport, *suggestionsPanel);
    addChildComponent (suggestionsViewport);

    wizardButton = std::make_unique<StyledButton> (tr (NEEDS_TRANS ("Genre Wizard")), StyledButton::Primary);
    wizardButton->setTooltip (tr (NEEDS_TRANS ("Click opens Genre Wizard")));
    wizardButton->onClick = [this] { toggleWizard(); };
    addAndMakeVisible (*wizardButton);
    helpButton = std::make_unique<StyledButton> ("?", StyledButton::Quiet);
    helpButton->setTooltip (tr (NEEDS_TRANS ("Help")));
    helpButton->onClick = [this] { showHelp(); };
    addAndMakeVisible (*helpButton);

    // Created last of the children held by pointer. updateLayout() tests this pointer to learn
    // whether the others can be used, so a new child that it lays out should be created above this
    // line.
    wizardPanel = std::make_unique<GenreWizardPanel> (*this);
    addChildComponent (*wizardPanel);

    saveButton.setButtonText (tr (NEEDS_TRANS ("Save")));
    saveButton.onClick = [this] { handleSaveClicked(); };
    addAndMakeVisible (saveButton);
    testButton.setButtonText (tr (NEEDS_TRANS ("Test")));
    testButton.onClick = [this] { handleTestClicked(); };
    addAndMakeVisible (testButton);
    closeButton.setButtonText (tr (NEEDS_TRANS ("Close")));
    closeButton.onClick = [this] { handleCloseClicked(); };
    addAndMakeVisible (closeButton);

    setHighlighted (keywordsTabButton, state.getActiveTab() == 0);
    setHighlighted (foldersTabButton, state.getActiveTab() == 1);
    saveButton.setEnabled (state.hasUnsavedChanges());
}

//==============================================================================
int GenreEditorPanel::getNumRows()
{
    return (int) state.getGenres().size();
}

void GenreEditorPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto& genres = state.getGenres();
    // The list may still paint a row that the model has just lost, in the time between a deletion
    // and updateContent().
    if (row < 0 || row >= (int) genres.size())
        return;
    const auto& genre = genres[(size_t) row];
    const float w = (float) width, h = (float) height;
    if (selected)
        g.fillAll (juce::Colour (0xff1d1d1d));
    g.setColour (juce::Colour (genre.colour));
    g.fillEllipse (8.0f, (h - 10.0f) / 2.0f, 10.0f, 10.0f);

    const auto count = juce::String (state.fileCountOf (genre.name));
    // The count column grows with its digits: "123" needs 8 * 3 + 6 = 30 and gets the minimum of
    // 38, "12345" gets 46. The name ends 2 px before this column, and the column ends 2 px before
    // the enabled dot.
    const float countW = (float) juce::jmax (38, 8 * count.length() + 6);

    g.setColour (selected ? juce::Colour (0xffff8c00) : juce::Colour (0xffd3d3d3));
    g.setFont (uiFont (13.0f));
    g.drawText (genre.name, juce::Rectangle<float> (24.0f, 0.0f, w - countW - 42.0f, h), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff5a5a5a));
    g.setFont (uiFont (11.0f));
    g.drawText (count, juce::Rectangle<float> (w - countW - 16.0f, 0.0f, countW, h), juce::Justification::centredRight, false);
    g.setColour (genre.enabled ? juce::Colour (0xff4caf50) : juce::Colour (0xff5a5a5a));
    g.fillEllipse (w - 14.0f, (h - 7.0f) / 2.0f, 7.0f, 7.0f);
}

// The controls still show the previous genre when the list reports a new row. Their contents are
// therefore written back first, while `state` still points at that genre; after select() they
// would land in the newly chosen one.
void GenreEditorPanel::selectedRowsChanged (int)
{
    if (state.hasValidSelection())
        applyCurrentEditsToWorkingCopy();
    state.select (genreList.getSelectedRow (0));
    populateRightPanel();
}

// Copies the two values that are not written to the model as they change. Colour, keywords and
// pinned folders go there directly from their own handlers. Call this while the controls and the
// model's selection still refer to the same genre.
void GenreEditorPanel::applyCurrentEditsToWorkingCopy()
{
    state.applyEdits (nameEditor.getText(), enabledToggle.getToggleState());
}

// Loads the selected genre into the right side, or empties it when nothing is selected. The
// setters get false for notification, so loading a genre does not count as an edit.
void GenreEditorPanel::populateRightPanel()
{
    // The former value is put back at the end rather than a plain false, so a nested call cannot
    // end the populating state of the outer one.
    const bool wasPopulating = isPopulating;
    isPopulating = true;
    if (const auto* selected = state.selectedGenre())
    {
        // Works on a copy, since the calls below go back into the model while the values are still
        // being read.
        const auto genre = *selected;
        nameEditor.setText (genre.name, false);
        enabledToggle.setOn (genre.enabled, false);
        updateColorSelection (juce::Colour (genre.colour));
        rebuildKeywordChips();
        rebuildPinnedFolderChips();
        updateMatchingPreview();
        state.setShowAllSuggestions (false);
        if (state.areSuggestionsScanned())
        {
            // The suggestions themselves stay from the last scan; what changes with the genre is
            // how they match, so that is worked out again before the two components repaint.
            state.refreshSuggestionsMatchState();
            suggestionsPanel->repaint();
            suggestionsHeader->repaint();
        }
    }
    else
    {
        nameEditor.setText ({}, false);
        enabledToggle.setOn (true, false);
        keywordChips.clear();
        folderChips.clear();
        matchingPreview->entries.clear();
        matchingPreview->emptyText = {};
        matchingPreview->repaint();
        // The branch above reaches updateLayout() through the chip rebuilds. Here the chips are
        // cleared directly, so the layout has to be asked for.
        updateLayout();
    }
    isPopulating = wasPopulating;
}

// Serves both a click on a swatch and the loading of a genre. The model is given the colour in
// both cases, because that call comes first in the condition; isPopulating then keeps a mere
// change of selection from marking the genre as edited. Swatches are compared by ARGB value, so a
// colour outside the presets leaves them unselected.
void GenreEditorPanel::updateColorSelection (juce::Colour colour)
{
    if (state.setSelectedColour (colour.getARGB()) && ! isPopulating)
        markDirty();
    for (auto* swatch : colorSwatches)
    {
        swatch->selected = swatch->colour.getARGB() == colour.getARGB();
        swatch->repaint();
    }
    genreList.repaint();
}

// Shared by the keyword and the folder chips. The caller names the list through a member pointer
// and passes its own rebuild method, which the remove handler needs later to rebuild the right row
// of chips.
template <typename Chip>
void GenreEditorPanel::rebuildChips (juce::OwnedArray<Chip>& chips, juce::Component& container, juce::StringArray GenreDefinition::*list,
                                     void (GenreEditorPanel::*rebuild)())
{
    chips.clear();
    if (const auto* selected = state.selectedGenre())
    {
        const auto entries = selected->*list;
        for (int i = 0; i < entries.size(); ++i)
        {
            auto* chip = chips.add (new Chip (entries[i]));
            // The handler remembers the entry by its index. That holds because a removal rebuilds
            // the whole row, giving the remaining chips new indices: after removing entry 1 of 3,
            // the former entry 2 gets a new chip with index 1.
            chip->onRemove = [this, list, rebuild, i] { removeChipEntry (list, rebuild, i); };
            container.addAndMakeVisible (*chip);
        }
    }
    updateLayout();
}

// The member pointer decides which list of the model loses the entry. A removal that the model
// refuses leaves chips, preview and unsaved state untouched.
void GenreEditorPanel::removeChipEntry (juce::StringArray GenreDefinition::*list, void (GenreEditorPanel::*rebuild)(), int index)
{
    // Called from the chip that the rebuild deletes, with its lambda: only the arguments are used.
    const bool removed = list == &GenreDefinition::keywords ? state.removeKeyword (index) : state.removePinnedFolder (index);
    if (! removed)
        return;
    (this->*rebuild)();
    updateMatchingPreview();
    markDirty();
}

void GenreEditorPanel::rebuildKeywordChips()
{
    rebuildChips (keywordChips, keywordChipContainer, &GenreDefinition::keywords, &GenreEditorPanel::rebuildKeywordChips);
}

void GenreEditorPanel::rebuildPinnedFolderChips()
{
    rebuildChips (folderChips, folderChipContainer, &GenreDefinition::pinnedFolders, &GenreEditorPanel::rebuildPinnedFolderChips);
}

//==============================================================================
juce::Rectangle<int> GenreEditorPanel::getCardBounds() const
{
    const int aw = juce::jmax (0, getWidth() - 68), ah = juce::jmax (0, getHeight() - 68);
    const int cw = juce::jmin (aw, 760), ch = juce::jmin (ah, 520);
    return { 34 + aw / 2 - cw / 2, 34 + ah / 2 - ch / 2, cw, ch };
}

void GenreEditorPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x94000000));
    const auto card = getCardBounds().toFloat();
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (card, 6.0f, 1.0f);
}

// A click on the dimmed area around the card acts like the Close button, including the question
// about unsaved changes. It is ignored while the wizard shows, and so are events that began on
// another component.
void GenreEditorPanel::mouseDown (const juce::MouseEvent& e)
{
    if (state.isWizardShowing() || e.eventComponent != this)
        return;
    if (! getCardBounds().contains (e.getPosition()))
        handleCloseClicked();
}

// Takes Escape without modifiers and treats it like the Close button. False for other keys lets
// them travel on to the parent components.
bool GenreEditorPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && ! mods.isCommandDown())
    {
        handleCloseClicked();
        return true;
    }
    return false;
}

void GenreEditorPanel::resized()
{
    updateLayout();
}

// Places the children and sets which of them are visible, from the panel size and `state` alone,
// so it can be called again after a change of tab, chips, suggestions, preview or wizard. Heights
// are handed out from top to bottom through Column, widths are clamped to what is left.
void GenreEditorPanel::updateLayout()
{
    // wizardPanel is the last child that setupComponents() creates, so once it exists the button,
    // header and panel pointers used below are set as well.
    if (matchingPreview == nullptr || wizardPanel == nullptr)
        return; // children not built yet
    const auto card = getCardBounds();
    const int x0 = card.getX() + 10, y0 = card.getY() + 10;
    const int iw = juce::jmax (20, card.getWidth()) - 20, ih = juce::jmax (20, card.getHeight()) - 20;
    const int ir = x0 + iw;
    helpButton->setBounds (card.getRight() - 32, card.getY() + 10, 22, 22);

    // The left column takes 40 percent of the inner width, at least 240 px but no more than there
    // is. For a 760 px card the inner width is 740, so left is 296, the gap 10 and the right
    // column 434 px wide, ending exactly at ir.
    const int left = juce::jmin (iw, juce::jmax (240, (int) (0.4 * iw)));
    const int gap = juce::jmin (iw - left, 10);
    const int rx = x0 + left + gap, rw = iw - left - gap;

    // The left column: the wizard button, add and delete, the list.
    {
        Column col { y0, ih };
        int top = col.y;
        int band = col.take (40);
        wizardButton->setBounds (x0 + 2, top + 2, juce::jmax (0, left - 4), juce::jmax (0, band - 4));
        top = col.y;
        band = col.take (40);
        const int c = left - 4, d = juce::jmin (c, c / 2 - 2);
        addGenreButton.setBounds (x0 + 4, top + 4, juce::jmax (0, d - 4), juce::jmax (0, band - 8));
        deleteGenreButton.setBounds (x0 + d + 8, top + 4, juce::jmax (0, c - d - 8), juce::jmax (0, band - 8));
        col.take (10);
        genreList.setBounds (x0, col.y, left, col.remaining);
    }

    // Controls that both tabs share. The wizard covers the right column, so these are hidden
    // together with both tab lists while it shows; a new control on the right has to join one of
    // the three lists to be hidden with them.
    juce::Array<juce::Component*> fields { &nameLabel, &nameEditor, &enabledLabel, &enabledToggle, &colorLabel, &keywordsTabButton,
                                           &foldersTabButton, &matchingFoldersLabel, &matchingViewport, suggestionsHeader.get(),
                                           &saveButton, &testButton, &closeButton, helpButton.get() };
    for (auto* swatch : colorSwatches)
        fields.add (swatch);
    juce::Array<juce::Component*> keywordTab { &keywordsLabel, &keywordInput, &addKeywordButton, &keywordChipViewport };
    juce::Array<juce::Component*> folderTab { &folderInput, &browseFolderButton, &folderChipViewport };

    const bool wizardShowing = state.isWizardShowing();
    const int activeTab = state.getActiveTab();
    wizardPanel->setVisible (wizardShowing);
    if (wizardShowing)
    {
        wizardPanel->setBounds (rx, y0, rw, ih);
        for (auto* list : { &fields, &keywordTab, &folderTab })
            for (auto* c : *list)
                c->setVisible (false);
        suggestionsViewport.setVisible (false);
        // The controls underneath keep their old bounds. Closing the wizard must therefore run
        // updateLayout() again, which toggleWizard() and addWizardGenres() do.
        return;
    }
    for (auto* c : fields)
        c->setVisible (true);
    suggestionsViewport.setVisible (state.areSuggestionsExpanded());
    for (auto* c : keywordTab)
        c->setVisible (activeTab == 0);
    for (auto* c : folderTab)
        c->setVisible (activeTab == 1);

    const int lw = juce::jmin (rw, 150), fw = rw - lw;
    Column col { y0, ih };
    col.take (10);

    int top = col.y;
    int band = col.take (30);
    enabledLabel.setBounds (rx, top, lw, band);
    // The toggle keeps its full 42 by 24 size. In a field narrower than 42 px it moves left by
    // half of what is missing, which centres it on the field.
    enabledToggle.setBounds (rx + lw - (42 - juce::jmin (fw, 42)) / 2, top + (band - 24) / 2, 42, 24);

    col.take (10);
    top = col.y;
    band = col.take (30);
    nameLabel.setBounds (rx, top, lw, band);
    nameEditor.setBounds (rx + lw, top, juce::jmin (fw, 200), band);

    col.take (10);
    top = col.y;
    band = col.take (30);
    colorLabel.setBounds (rx, top, lw, band);
    {
        // A swatch takes 22 px and a 4 px gap until the row is used up. With 284 px, ten swatches
        // use 260, the eleventh still gets its 22 and a twelfth gets width 0, so surplus presets
        // vanish instead of running past the card.
        int x = rx + lw, available = fw;
        for (auto* swatch : colorSwatches)
        {
            const int w = juce::jmax (0, juce::jmin (available, 22));
            swatch->setBounds (x, top, w, band);
            x += w;
            available -= w;
            const int g = juce::jmax (0, juce::jmin (available, 4));
            x += g;
            available -= g;
        }
    }

    col.take (10);
    top = col.y;
    suggestionsHeader->setBounds (rx, top, rw, col.take (44));

    if (state.areSuggestionsExpanded())
    {
        // The viewport gets at most 150 px of the column while the panel inside has its full
        // height and scrolls. The 12 px taken off its width leave room for the scroll bar;
        // startFolderScan() uses the same figure.
        const int desired = SuggestionsPanel::desiredHeight (state.areSuggestionsScanned(), (int) state.getSuggestions().size(),
                                                             state.showsAllSuggestions());
        top = col.y;
        suggestionsViewport.setBounds (rx, top, rw, col.take (juce::jmin (desired, 150)));
        suggestionsPanel->setSize (juce::jmax (0, rw - 12), desired);
    }

    col.take (10);
    top = col.y;
    band = col.take (28);
    // Both tabs are at least 74 + 26 = 100 px wide and grow with a longer translated caption. The
    // second starts where the first ends and takes no more than the rest of the row.
    const int firstTab = juce::jmin (rw, captionButtonWidth (keywordsTabButton.getButtonText(), 74));
    keywordsTabButton.setBounds (rx, top, firstTab, band);
    foldersTabButton.setBounds (rx + firstTab, top, juce::jmax (0, juce::jmin (rw - firstTab, captionButtonWidth (foldersTabButton.getButtonText(), 74))),
                                band);

    col.take (4);
    top = col.y;
    band = col.take (30);
    if (activeTab == 1)
    {
        const int bw = juce::jmin (rw, 70);
        browseFolderButton.setBounds (ir - bw, top, bw, band);
        folderInput.setBounds (rx, top, (rw - bw) - juce::jmin (rw - bw, 4), band);
    }
    else
    {
        keywordsLabel.setBounds (rx, top, lw, band);
        const int ab = juce::jmax (0, juce::jmin (fw, captionButtonWidth (addKeywordButton.getButtonText(), 24)));
        addKeywordButton.setBounds (ir - ab, top, ab, band);
        keywordInput.setBounds (rx + lw, top, juce::jmax (0, (fw - ab) - juce::jmin (fw - ab, 4)), band);
    }

    col.take (4);
    // The footer gets its height before the chips and the preview share the remainder, so on a
    // small window those two shrink first. With a 520 px card and the suggestions collapsed, 250
    // px are left here: 30 for the footer and 220 for the middle.
    const int footerH = juce::jmin (col.remaining, 30);
    const int middle = col.remaining - footerH;
    const int middleTop = col.y;
    const int footerTop = middleTop + middle;
    {
        // Placed from the right edge inwards, in the order Save, Close, Test, so on a narrow card
        // Test is the first to lose width. A slot is the button face plus 2 px on either side: a
        // 96 px face takes 100 px, followed by a gap of 5.
        int right = ir, available = rw;
        for (auto* button : { &saveButton, &closeButton, &testButton })
        {
            // A 96 px face, or what a longer language's text needs (Save also as "Saved").
            const int face = button == &saveButton
                                 ? juce::jmax (96, StyledButton::widthToFit (juce::translate ("Save"), true), StyledButton::widthToFit (juce::translate ("Saved"), true))
                                 : button->widthAtLeast (96);
            const int slot = juce::jmax (0, juce::jmin (available, face + 4));
            button->setBounds (right - slot + 2, footerTop + 2, juce::jmax (0, slot - 4), juce::jmax (0, footerH - 4));
            right -= slot;
            available -= slot;
            const int g = juce::jmax (0, juce::jmin (available, 5));
            right -= g;
            available -= g;
        }
    }

    // The chips, in what is left above a 10 px gap over the footer.
    const int usable = middle - juce::jmin (middle, 10);
    // The 122 px held back are the gap of 10, the label of 20, the gap of 2 and 90 for the folder
    // preview. With 210 usable px the chips may take 88. Below 149 the rule would give less than
    // 27, so the limit becomes one chip row of 26.
    const int chipLimit = usable < 149 ? 26 : usable - 122;
    int chipContent = 0, chipWidth = rw;
    auto& viewport = activeTab == 1 ? folderChipViewport : keywordChipViewport;
    auto& container = activeTab == 1 ? folderChipContainer : keywordChipContainer;
    const int scrollBar = viewport.getScrollBarThickness();
    if (activeTab == 1)
    {
        // Folder chips stand one to a row of 28 px. With a limit of 88, three chips need 84 and
        // fit, while four need 112 and become narrower to leave space for the scroll bar. The row
        // height is fixed, so the content height need not be worked out again.
        chipContent = 28 * folderChips.size();
        if (chipContent > chipLimit && scrollBar > 0)
            chipWidth = juce::jmax (10, rw - scrollBar);
        for (int i = 0; i < folderChips.size(); ++i)
            folderChips[i]->setBounds (0, 28 * i, chipWidth, 26);
    }
    else
    {
        // Places the keyword chips from left to right, wraps at the given width and returns the
        // height used. It sets bounds as it goes, so the last call decides where the chips end up.
        const auto flow = [this] (int available) {
            int x = 0, lineTop = 0;
            for (int i = 0; i < keywordChips.size(); ++i)
            {
                const int characters = keywordChips[i]->text.length();
                // The width is estimated from the character count: up to three characters get 50
                // px, since 8 * 3 = 24 is below 27, and four get 8 * 4 + 24 = 56. One very long
                // keyword is cut to the width of the row.
                const int w = juce::jmin (available, 8 * characters < 27 ? 50 : 8 * characters + 24);
                // The test for x > 0 keeps the first chip of a row where it is; without it, a chip
                // that does not fit could leave an empty row above itself.
                if (x > 0 && x + w > available)
                {
                    x = 0;
                    lineTop += 26;
                }
                keywordChips[i]->setBounds (x, lineTop, w, 22);
                x += w + 4;
            }
            return keywordChips.isEmpty() ? 0 : lineTop + 26;
        };
        chipContent = flow (rw);
        if (chipContent > chipLimit && scrollBar > 0)
        {
            chipWidth = juce::jmax (10, rw - scrollBar);
            // The narrower width may push chips onto further rows, so they are placed a second
            // time and the height is taken from that pass.
            chipContent = flow (chipWidth);
        }
    }
    // Takes no more than the content needs, so with few chips the spare height goes to the folder
    // preview below. An empty list still keeps one row of 26 px if there is room for it.
    const int chipView = juce::jmin (usable, juce::jmax (26, juce::jmin (chipLimit, chipContent)));
    viewport.setBounds (rx, middleTop, rw, chipView);
    container.setSize (chipWidth, juce::jmax (26, chipContent));

    Column rest { middleTop + chipView, usable - chipView };
    rest.take (10);
    top = rest.y;
    matchingFoldersLabel.setBounds (rx, top, rw, rest.take (20));
    rest.take (2);
    const int previewH = rest.remaining;
    matchingViewport.setBounds (rx, rest.y, rw, previewH);
    const int content = matchingPreview->contentHeight();
    // The preview fills its viewport even when it has few entries. It gives up the width of the
    // scroll bar only if its content is taller than the view.
    matchingPreview->setSize (content > previewH ? juce::jmax (0, rw - matchingViewport.getScrollBarThickness()) : rw,
                              juce::jmax (content, previewH));
}

//==============================================================================
void GenreEditorPanel::addGenre()
{
    if (state.hasValidSelection())
        applyCurrentEditsToWorkingCopy();
    state.addGenre (juce::Time::currentTimeMillis());
    markDirty();
    // The outgoing genre was stored above. With no selection held, selectedRowsChanged() skips its
    // own write-back, so the old name in the editor cannot reach another genre when the new row is
    // selected.
    state.select (-1);
    // The list caches its row count and ignores a request for a row beyond it, so it has to learn
    // of the new row before selectRow().
    genreList.updateContent();
    genreList.selectRow (getNumRows() - 1);
    nameEditor.grabKeyboardFocus();
    nameEditor.selectAll();
    updateMatchingPreview();
}

// Runs from the Add button and the Return key. If the model refuses the text, it stays in the
// field and nothing is marked as changed.
void GenreEditorPanel::addKeyword()
{
    if (! state.addKeyword (keywordInput.getText()))
        return;
    keywordInput.clear();
    rebuildKeywordChips();
    markDirty();
    updateMatchingPreview();
}

void GenreEditorPanel::showTab (int tab)
{
    state.showTab (tab);
    setHighlighted (keywordsTabButton, state.getActiveTab() == 0);
    setHighlighted (foldersTabButton, state.getActiveTab() == 1);
    updateLayout();
}

// The text is trimmed, so a field holding nothing but spaces counts as empty and opens no dialog.
void GenreEditorPanel::pinTypedFolder()
{
    const auto text = folderInput.getText().trim();
    if (text.isEmpty())
        return;
    addPinnedFolder (text);
    folderInput.clear();
}

void GenreEditorPanel::browseForPinFolder()
{
    // A remembered folder may have been deleted or unmounted since, so it is checked again before
    // use; the music folder is the fallback.
    const auto start = sLastBrowsedPinFolder.getFullPathName().isNotEmpty() && sLastBrowsedPinFolder.isDirectory()
                           ? sLastBrowsedPinFolder
                           : PathProvider::getMusicFolder();
    // Receives the result of either chooser, possibly long after this method has returned, and so
    // checks that the panel still exists. A cancelled chooser gives an empty File, which ends here
    // without a change.
    auto deliver = [safe = juce::Component::SafePointer<GenreEditorPanel> (this), destroyed = destroyedFlag] (const juce::File& chosen) {
        if (destroyed->load() || safe == nullptr)
            return;
        if (chosen.getFullPathName().isEmpty() || ! chosen.isDirectory())
            return;
        // Remembers the parent, not the choice itself: after picking Music/Jazz the next browse
        // starts in Music, where the neighbouring folders are. The value is kept even if
        // addPinnedFolder() then turns the folder down.
        sLastBrowsedPinFolder = chosen.getParentDirectory();
        safe->addPinnedFolder (chosen.getFullPathName());
    };
    // If this callback is set it stands in for the native dialog and gets the same start folder
    // and result handler.
    if (chooseFolder)
    {
        chooseFolder (start, std::move (deliver));
        return;
    }
    // The chooser must live until its asynchronous dialog is finished, so the completion lambda
    // holds a shared pointer to it. As a plain local it would be destroyed when this method
    // returns.
    auto chooser = std::make_shared<juce::FileChooser> ("Select folder to pin to this genre", start, juce::String());
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [chooser, deliver] (const juce::FileChooser& fc) { deliver (fc.getResult()); });
}

void GenreEditorPanel::toggleWizard()
{
    if (! state.isWizardShowing())
    {
        showWizard();
        return;
    }
    state.setWizardShowing (false);
    setHighlighted (*wizardButton, false);
    updateLayout();
}

void GenreEditorPanel::showHelp()
{
    auto label = std::make_unique<juce::Label>();
    label->setText (helpText(), juce::dontSendNotification);
    label->setFont (uiFont (12.0f));
    label->setJustificationType (juce::Justification::topLeft);
    label->setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff2a2a2a));
    label->setSize (340, 400);
    // The call-out box takes ownership of the label and deletes itself when dismissed. Having no
    // parent component, it is placed on the desktop, which is why the button's bounds are given in
    // screen coordinates.
    juce::CallOutBox::launchAsynchronously (std::move (label), helpButton->getScreenBounds(), nullptr);
}

//==============================================================================
bool GenreEditorPanel::saveWorkingCopy()
{
    applyCurrentEditsToWorkingCopy();
    const auto problem = state.firstNameProblem();
    if (problem.isNotEmpty())
    {
        QuilloMessageDialog::show (this, juce::translate ("Validation Error"), problem, nullptr);
        return false;
    }

    // Handed to the port with the save, to be run when the recount is finished. It fetches the
    // counts once more, because those requested further down in this method may predate the
    // recount.
    auto completion = [safe = juce::Component::SafePointer<GenreEditorPanel> (this), destroyed = destroyedFlag] {
        if (destroyed->load() || safe == nullptr)
            return;
        safe->state.recountDone();
        safe->refreshFileCountCache();
        safe->genreList.repaint();
        safe->updateMatchingPreview();
    };
    if (! library.saveGenresFromEditor (state.getGenres(), state.getSavedGenres(), state.getDeletedNames(), std::move (completion)))
    {
        QuilloMessageDialog::show (this, juce::translate ("Genres not saved"), juce::translate ("Quillo could not write to its data folder."),
                                   nullptr);
        return false;
    }

    // The names and figures for the activity events are collected before markSaved() updates what
    // the model regards as saved. One genre.save event covers the whole save, and a genre.create
    // event follows for each new name.
    const auto created = state.createdNames();
    ActivityEvent saved;
    saved.category = ActivityCategory::Collection;
    saved.name = "genre.save";
    saved.message = "Saved genres from editor";
    saved.details.set ("genres", juce::String ((int) state.getGenres().size()));
    saved.details.set ("deleted", juce::String (state.getDeletedNames().size()));
    saved.details.set ("created", juce::String (created.size()));
    QuilloActivity::dispatch (saved);
    for (const auto& name : created)
    {
        ActivityEvent event;
        event.category = ActivityCategory::Collection;
        event.name = "genre.create";
        event.message = "Created new genre";
        event.details.set ("name", name);
        QuilloActivity::dispatch (event);
    }

    state.markSaved();
    if (onGenresSaved)
        onGenresSaved();
    refreshFileCountCache();
    genreList.repaint();
    updateMatchingPreview();
    showSavedFeedback();
    QuilloLog::write ("Genre definitions saved: " + juce::String ((int) state.getGenres().size()) + " genres");
    return true;
}

void GenreEditorPanel::handleSaveClicked()
{
    saveWorkingCopy();
}

// Shows "Saved" on the disabled button for 1.5 seconds. A second save in that time replaces the
// timer and so starts the period again.
void GenreEditorPanel::showSavedFeedback()
{
    saveButton.setButtonText (juce::translate ("Saved"));
    saveButton.setEnabled (false);
    // Owned by the panel rather than a free-standing delayed call, so nothing of the
    // module's code is left pending once the panel (or the plug-in) is gone.
    savedFeedbackEnd = std::make_unique<OneShot> ([this] {
        saveButton.setButtonText (juce::translate ("Save"));
        // Asks the model instead of assuming there is nothing to save, since the user may have
        // gone on editing while the caption was showing.
        saveButton.setEnabled (state.hasUnsavedChanges());
    });
    savedFeedbackEnd->startTimer (1500);
}

void GenreEditorPanel::refreshFileCountCache()
{
    // Counted off the message thread; an earlier count still on its way is dropped. Until
    // the answer is back, the counts held stand and a genre saved since reads 0.
    const auto& held = state.getFileCounts();
    // The braces build a separate list from `held` before the call, so the model can replace its
    // counts although `held` refers to them.
    state.setFileCounts ({ held.begin(), held.end() });
    // Raises the flag that the earlier request carries and then makes a fresh one for the new
    // request. Reusing the same object would cancel the new request too or revive the old one.
    countsAsked->store (true);
    countsAsked = std::make_shared<std::atomic<bool>> (false);
    library.getGenreCounts ({ windowLifetime, destroyedFlag, countsAsked },
                            [safe = juce::Component::SafePointer<GenreEditorPanel> (this)] (std::vector<std::pair<juce::String, int>> counts)
                            {
                                if (safe == nullptr)
                                    return;
                                safe->state.setFileCounts (counts);
                                safe->genreList.repaint();
                                safe->updateMatchingPreview();
                            });
}

void GenreEditorPanel::closeEditor()
{
    if (onClose)
        onClose();
    exitModalState (0);
}

// Common exit for the Close button, Escape and a click beside the card. Without unsaved changes it
// closes at once; otherwise result 1 saves and then closes, 2 closes without saving, and other
// results leave the editor open.
void GenreEditorPanel::handleCloseClicked()
{
    if (! state.hasUnsavedChanges())
    {
        closeEditor();
        return;
    }
    QuilloMessageDialog::showThreeButton (
        this, juce::translate ("Unsaved Changes"), juce::translate ("You have unsaved changes. Save before closing?"),
        juce::translate ("Save"), juce::translate ("Discard"), juce::translate ("Cancel"),
        [safe = juce::Component::SafePointer<GenreEditorPanel> (this), destroyed = destroyedFlag] (int result) {
            if (destroyed->load() || safe == nullptr)
                return;
            if (result == 1)
            {
                // A failed check or a refused save keeps the editor open with its edits.
                if (safe->saveWorkingCopy() && safe != nullptr)
                    safe->closeEditor();
            }
            else if (result == 2)
            {
                safe->closeEditor();
            }
        });
}

// Deletes from the working copy after a confirmation. The library learns of it when
// saveWorkingCopy() passes on the deleted names, which is why the message speaks of tags being
// cleared on Save.
void GenreEditorPanel::handleDeleteClicked()
{
    if (! state.hasValidSelection())
        return;
    const auto name = state.selectedGenre()->name;
    const int count = state.fileCountOf (name);
    auto message = juce::translate ("Delete genre \"{name}\"?").replace ("{name}", name);
    if (count > 0)
        message << "\n"
                << juce::translate ("{count} files are tagged with this genre. Their genre tags will be cleared on Save.")
                       .replace ("{count}", juce::String (count));
    QuilloMessageDialog::showOkCancel (this, juce::translate ("Delete Genre"), message, juce::translate ("Delete"), juce::translate ("Cancel"),
                                       [safe = juce::Component::SafePointer<GenreEditorPanel> (this), destroyed = destroyedFlag,
                                        name] (bool confirmed) {
                                           if (! confirmed || destroyed->load() || safe == nullptr)
                                               return;
                                           auto& panel = *safe;
                                           // The dialog is asynchronous and the selection may have
                                           // moved meanwhile, so the name that was confirmed goes
                                           // along with the request. If the model declines,
                                           // nothing is refreshed or marked as changed.
                                           if (! panel.state.deleteSelected (name))
                                               return;
                                           panel.markDirty();
                                           panel.genreList.updateContent();
                                           panel.state.clampSelection();
                                           if (panel.state.getSelectedIndex() >= 0)
                                               panel.genreList.selectRow (panel.state.getSelectedIndex());
                                           // Needed even though selectRow() normally reports a
                                           // change. After deleting row 1 of three, the next genre
                                           // moves up to row 1, the list finds that row already
                                           // selected and sends nothing. The controls would keep
                                           // showing the deleted genre, and the next write-back
                                           // would give its name to the one that took its place.
                                           panel.populateRightPanel();
                                       });
}

//==============================================================================
void GenreEditorPanel::updateMatchingPreview()
{
    // The panel asks for counts in its constructor before setupComponents() has created the
    // preview, so an answer coming that early must find a harmless exit.
    if (matchingPreview == nullptr)
        return;
    auto& preview = *matchingPreview;
    preview.entries.clear();
    preview.emptyText = {};

    matchingFoldersLabel.setText (juce::translate (state.showsLastSavedScan() ? "Matching folders (last saved scan):" : "Matching folders:"),
                                  juce::dontSendNotification);
    if (! state.hasValidSelection())
    {
        preview.repaint();
        return;
    }

    // The counts are read off the message thread: the preview shows once all are back,
    // and an earlier preview still on its way is dropped.
    previewAsked->store (true);
    previewAsked = std::make_shared<std::atomic<bool>> (false);
    const auto genre = *state.selectedGenre();
    auto read = std::make_shared<PreviewRead>();
    // The entries are created up front in the order of the pins. Answers may then arrive in any
    // order, since each writes its count at its own index.
    for (const auto& folder : genre.pinnedFolders)
        read->pins.push_back ({ juce::translate ("{folder}  (pinned)").replace ("{folder}", MatchingFoldersPreview::shortFolderLabel (folder)), 0 });
    const bool breakdown = state.fileCountOf (genre.name) > 0;
    // The number of answers still to come, set before the first request goes out. Two pins and a
    // genre with files make 3; counting up while asking would let a prompt first answer bring the
    // number to zero too early.
    read->waiting = genre.pinnedFolders.size() + (breakdown ? 1 : 0);
    // With neither pins nor counted files no answer would ever arrive to trigger the display, so
    // the empty preview is shown right away.
    if (read->waiting == 0)
        return showMatchingPreview (*read);
    const LibraryPort::Flags flags { windowLifetime, destroyedFlag, previewAsked };
    const auto answered = [safe = juce::Component::SafePointer<GenreEditorPanel> (this), read]
    {
        if (--read->waiting == 0 && safe != nullptr)
            safe->showMatchingPreview (*read);
    };
    for (int i = 0; i < genre.pinnedFolders.size(); ++i)
        library.countFilesUnderPath (genre.pinnedFolders[i], flags, [read, i, answered] (int count)
        {
            read->pins[(size_t) i].second = count;
            answered();
        });
    if (breakdown)
        library.getGenreFolderBreakdown (genre.name, 12, flags, [read, answered] (std::vector<std::pair<juce::String, int>> folders)
        {
            read->folders = std::move (folders);
            answered();
        });
}

// Fills the preview with the pinned folders first and the counted folders after them. The
// explanatory text appears only when both lists are empty. The final updateLayout() is needed
// because the content height depends on the number of entries.
void GenreEditorPanel::showMatchingPreview (const PreviewRead& read)
{
    auto& preview = *matchingPreview;
    preview.entries.clear();
    preview.emptyText = {};
    for (const auto& [label, count] : read.pins)
        preview.entries.push_back ({ label, count });
    for (const auto& [folder, count] : read.folders)
        preview.entries.push_back ({ MatchingFoldersPreview::shortFolderLabel (folder), count });
    if (preview.entries.empty())
        preview.emptyText = state.emptyPreviewText();
    preview.repaint();
    updateLayout();
}

// Typed and browsed folders both end here. The rules check the text against the watched folders
// and the genre's present pins and give one of three results: nothing to do, which is silent;
// accepted; or a refusal explained in a dialog. What gets pinned is the path returned by the
// check, not the text as entered.
void GenreEditorPanel::addPinnedFolder (const juce::String& folderText)
{
    if (! state.hasValidSelection())
        return;
    const auto check = GenreEditorRules::checkPinnedFolder (folderText, library.getWatchedFolders(), state.selectedGenre()->pinnedFolders);
    using Outcome = GenreEditorRules::PinCheck::Outcome;
    if (check.outcome == Outcome::nothing)
        return;
    if (check.outcome != Outcome::accepted)
    {
        QuilloMessageDialog::show (this, check.title, check.message, nullptr);
        return;
    }
    state.pinFolder (check.path);
    rebuildPinnedFolderChips();
    updateMatchingPreview();
    markDirty();
}

//==============================================================================
void GenreEditorPanel::handleTestClicked()
{
    if (! state.hasValidSelection() || state.isTestRunning())
        return;
    applyCurrentEditsToWorkingCopy();
    const auto genre = *state.selectedGenre();
    if (genre.keywords.isEmpty() && genre.pinnedFolders.isEmpty())
    {
        QuilloMessageDialog::show (this, juce::translate ("Test Results"),
                                   juce::translate ("No keywords or pinned folders defined for \"{name}\".").replace ("{name}", genre.name),
                                   nullptr);
        return;
    }
    // The run opens a connection of its own; without the processor's there is no library to count.
    if (! library.isLibraryOpen())
        return;

    auto input = GenreTestRun::makeInput (state.getGenres(), state.getSelectedIndex());
    // fetch_add() returns the old value, so with the counter at 4 this run gets number 5 and the
    // counter holds 5 as well. The destructor moves it to 6, after which the run no longer
    // matches.
    input.runGeneration = testGeneration->fetch_add (1) + 1;
    input.generation = testGeneration;
    input.destroyed = destroyedFlag;
    state.setTestRunning (true);
    testButton.setButtonText (juce::translate ("Counting..."));
    testButton.setEnabled (false);

    // Both values are copied out because `input` is moved into the call below, while the callbacks
    // still need them.
    const auto runGeneration = input.runGeneration;
    const auto genreName = input.genreName;
    // Does two jobs for the callbacks: it returns null if the run is stale or the panel is gone,
    // and otherwise ends the running state and restores the Test button before returning the
    // panel. The second callback below calls it for that side effect alone.
    const auto current = [safe = juce::Component::SafePointer<GenreEditorPanel> (this), destroyed = destroyedFlag,
                          generation = testGeneration, runGeneration] () -> GenreEditorPanel* {
        if (destroyed->load() || generation->load() != runGeneration || safe == nullptr)
            return nullptr;
        safe->state.setTestRunning (false);
        safe->testButton.setButtonText (juce::translate ("Test"));
        safe->testButton.setEnabled (true);
        return safe.getComponent();
    };
    library.countGenreTest (
        std::move (input), { destroyedFlag },
        [current, genreName] (GenreTestRun::Totals totals) {
            if (auto* panel = current())
                QuilloMessageDialog::show (panel, juce::translate ("Test Results"), GenreTestRun::resultMessage (genreName, totals), nullptr);
        },
        [current] { current(); });
}

// Opens the wizard with folder counts already held, or starts a scan and fills it when the answer
// arrives. A suggestion scan stores its counts in the same place, so the wizard can reuse them
// without scanning again.
void GenreEditorPanel::showWizard()
{
    applyCurrentEditsToWorkingCopy();
    state.setWizardShowing (true);
    const bool open = library.isLibraryOpen();
    const bool canScan = state.getWizardFolderCounts().empty() && juce::MessageManager::existsAndIsCurrentThread() && open;
    if (canScan)
    {
        wizardPanel->scanning = true;
        const int generation = wizardGeneration->fetch_add (1) + 1;
        library.countLibraryFolderNames ({ windowLifetime, destroyedFlag },
                                         [shared = wizardGeneration, generation,
                                          safe = juce::Component::SafePointer<GenreEditorPanel> (this)] (GenreFolderScan::Result result) {
                                             // If the wizard is closed and reopened while a scan
                                             // is running, a second scan starts with a higher
                                             // number, and the first answer is dropped here.
                                             if (shared->load() != generation || safe == nullptr)
                                                 return;
                                             safe->state.setWizardFolderCounts (std::move (result.counts));
                                             safe->wizardPanel->scanning = false;
                                             safe->wizardPanel->populate (safe->state.getWizardFolderCounts(), result.totalFiles);
                                             safe->updateLayout();
                                             safe->wizardPanel->repaint();
                                         });
    }
    else
    {
        wizardPanel->populate (state.getWizardFolderCounts(), state.wizardTotalFiles());
    }
    setHighlighted (*wizardButton, true);
    updateLayout();
    // In this case populate() has not been called yet, so the content is sized here, after
    // updateLayout() has given the wizard its bounds.
    if (canScan)
        wizardPanel->sizeContent();
}

// Scans folder names for suggestions on behalf of the expanded suggestions section. It does
// nothing without an open library, off the message thread or while a scan is already under way.
void GenreEditorPanel::startFolderScan()
{
    const bool open = library.isLibraryOpen();
    if (! juce::MessageManager::existsAndIsCurrentThread() || ! open || state.areSuggestionsScanning())
        return;
    // The genres are handed to the scan below, so a name or enabled flag still sitting in the
    // controls has to be in the model first.
    applyCurrentEditsToWorkingCopy();
    state.suggestionScanStarted();
    suggestionsHeader->repaint();
    const int generation = suggestionScanGeneration->fetch_add (1) + 1;
    // One test used twice: the port receives it along with the request, and the answer checks it
    // again on arrival. It captures shared objects only and so stays usable after the panel is
    // gone.
    const auto superseded = [destroyed = destroyedFlag, shared = suggestionScanGeneration, generation] {
        return destroyed->load() || shared->load() != generation;
    };
    library.suggestGenresFromFolderNames (
        state.getGenres(), 20, superseded, { windowLifetime, destroyedFlag },
        [superseded, safe = juce::Component::SafePointer<GenreEditorPanel> (this)] (std::vector<FolderClusterEngine::Cluster> suggestions,
                                                                                 std::map<juce::String, int> counts) {
            if (superseded() || safe == nullptr)
                return;
            safe->state.suggestionScanFinished (std::move (suggestions));
            // Keeps the counts of this scan for the wizard, which then skips a scan of its own if
            // they are not empty.
            safe->state.setWizardFolderCounts (std::move (counts));
            safe->suggestionsHeader->repaint();
            safe->suggestionsPanel->setSize (safe->suggestionsViewport.getWidth() - 12,
                                             SuggestionsPanel::desiredHeight (true, (int) safe->state.getSuggestions().size(),
                                                                              safe->state.showsAllSuggestions()));
            safe->updateLayout();
        });
}

// Returns false when the model adds nothing, in which case the panel is neither marked as changed
// nor rebuilt. The genre is given by index and need not be the selected one.
bool GenreEditorPanel::addKeywordOnce (int genreIndex, const juce::String& keyword)
{
    if (! state.addKeywordOnce (genreIndex, keyword))
        return false;
    markDirty();
    rebuildKeywordChips();
    updateMatchingPreview();
    return true;
}

void GenreEditorPanel::toggleSuggestions()
{
    // The model reports whether this toggle calls for a scan, so opening the section again need
    // not start another.
    if (state.toggleSuggestions())
        startFolderScan();
    suggestionsHeader->repaint();
    updateLayout();
}

// Stores the name and enabled flag first, so the model adopts the suggestion into a genre that is
// up to date. If it declines the row, the chips and the unsaved state stay as they are.
void GenreEditorPanel::adoptSuggestion (int row)
{
    applyCurrentEditsToWorkingCopy();
    if (state.adoptSuggestion (row))
    {
        markDirty();
        rebuildKeywordChips();
        updateMatchingPreview();
    }
}

// Takes the chosen wizard cards into the working copy, closes the wizard and hands the model's
// outcome back to the caller. The library is not changed until the user saves.
GenreEditorModel::WizardOutcome GenreEditorPanel::addWizardGenres (const std::vector<WizardGenreCard>& cards)
{
    applyCurrentEditsToWorkingCopy();
    const auto outcome = state.adoptWizardCards (cards);
    markDirty();
    // The list must know the new number of rows before a row is selected and painted again.
    genreList.updateContent();
    refreshFileCountCache();

    state.setWizardShowing (false);
    setHighlighted (*wizardButton, false);
    if (! state.getGenres().empty())
        genreList.selectRow (0);
    updateLayout();
    return outcome;
}
} // namespace quillo::ui
