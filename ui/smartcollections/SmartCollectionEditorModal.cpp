/*
 * Runs a modal editor for smart collections, with the list on the left and the rules of the
 * selected entry on the right. The working list, search terms, colour and AI choices live in
 * state, while text fields and switches hold their own values until typedFields() gathers them.
 * Selecting a row ends in populateEditorFields(), which loads the controls from state; Save merges
 * the controls back and hands the whole list to the library. Dialog answers, posted calls and
 * button clicks look at the shared destroyed flag before they touch the window.
 */
#include "ui/smartcollections/SmartCollectionEditorModal.h"

#include "app/text/CaseMapping.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/WindowWorkers.h"
#include "ui/genres/GenreEditorPanel.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
namespace
{
    const juce::Colour orange (0xffff8c00);
    const juce::Colour labelOn (0xffe8e8e8);
    const juce::Colour labelOff (0xff8a8a8a);
    void styleLabel (juce::Label& label, const juce::String& text, float size)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (uiFont (size));
        label.setColour (juce::Label::textColourId, labelOn);
        // Clicks on a label fall through to the editor behind it, where mouseDown() finds them
        // inside panelArea and does nothing.
        label.setInterceptsMouseClicks (false, false);
    }

    // A switch's label keeps its width unless its text (a longer language's) would be cut
    // there even narrowed; then it takes the width the text needs, up to room.
    int switchLabelWidth (const juce::Label& label, int width, int room)
    {
        const auto font = label.getFont();
        const int border = label.getBorderSize().getLeftAndRight();
        const float natural = font.getStringWidthFloat (label.getText());
        // A scale of zero on a label means that none was set, so the font default applies, as it
        // does when the label is drawn.
        const float narrowest = label.getMinimumHorizontalScale() > 0.0f ? label.getMinimumHorizontalScale() : juce::Font::getDefaultMinimumHorizontalScaleFactor();
        // With a width of 46, a border of 10 and a scale of 0.7, text 50 wide narrows to 35 and
        // fits in 36, so the width stays. Text 60 wide still needs 42, so the label grows to 70 if
        // room allows.
        if (natural * narrowest < (float) (width - border))
            return width;
        // The inner jmax keeps the upper limit from dropping below the lower one when room is
        // smaller than width, which jlimit requires.
        return juce::jlimit (width, juce::jmax (width, room), (int) std::ceil (natural) + border);
    }

    void styleField (juce::TextEditor& field)
    {
        field.setMultiLine (false);
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        field.setColour (juce::TextEditor::textColourId, labelOn);
        field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3a3a3a));
        field.setFont (uiFont (13.0f));
    }

    // JUCE's setText also clears the field's undo history.
    void setFieldText (juce::TextEditor& field, const juce::String& text)
    {
        // The false suppresses the change message, so filling termField from code does not run
        // textEditorTextChanged().
        field.setText (text, false);
    }
} // namespace

//==============================================================================
SmartCollectionEditorModal::SmartCollectionEditorModal (LibraryPort& owner, WindowWorkers& workers)
    : library (owner), state (owner.smartCollections().getAllCollections()), testPool (workers, 1)
{
    // Paired with definitionEditorClosed() in the destructor; the two calls must stay balanced.
    library.definitionEditorOpened();
    if (QuilloSettings().getTooltipsEnabled())
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 800);

    const auto rememberedId = QuilloSettings().getValue ("lastSmartCollectionId", {}).toString();

    // The controls have to exist first, because selecting a row writes to the toggles and buttons
    // that are made here. The list must also know its rows before one of them can be selected.
    setupComponents();
    updateList();
    selectRow (state.initialRow (rememberedId));
    // populateEditorFields() leaves this button alone when no row is selected, so its state is
    // settled here for an empty list too.
    deleteButton->setEnabled (state.canDeleteSelected());
    QuilloLog::write ("SmartCollectionEditorModal created");
}

SmartCollectionEditorModal::~SmartCollectionEditorModal()
{
    // Raised before anything is taken down, so a callback that checks the flag returns early even
    // while the pool is still being stopped.
    destroyed->store (true);
    library.definitionEditorClosed();
    testPool.stop (3000);
    termField.removeListener (this);
    // The list holds a plain pointer to this object as its model and, being a member, is destroyed
    // after this body has run.
    list.setModel (nullptr);
    QuilloLog::write ("SmartCollectionEditorModal destroyed");
}

//==============================================================================
void SmartCollectionEditorModal::setupComponents()
{
    // Builds a click handler from a member function. The handler owns a share of the flag, so it
    // can still read the flag once the window is gone, and it does so before using this.
    const auto guarded = [this] (void (SmartCollectionEditorModal::*action)()) {
        return [this, action, flag = destroyed] {
            if (! flag->load())
                (this->*action)();
        };
    };

    addButton = std::make_unique<StyledButton> (TRANS ("+ Add"), StyledButton::Secondary);
    addButton->setTooltip (TRANS ("Create a new smart collection."));
    addButton->onClick = guarded (&SmartCollectionEditorModal::handleAddClicked);
    addAndMakeVisible (*addButton);

    deleteButton = std::make_unique<StyledButton> (TRANS ("- Delete"), StyledButton::Secondary);
    deleteButton->setTooltip (TRANS ("Delete the selected collection."));
    deleteButton->onClick = guarded (&SmartCollectionEditorModal::handleDeleteClicked);
    deleteButton->setEnabled (false);
    addAndMakeVisible (*deleteButton);

    list.setModel (this);
    list.setRowHeight (30);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff242424));
    list.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
    list.setOutlineThickness (1);
    addAndMakeVisible (list);

    styleLabel (enabledLabel, TRANS ("Enabled"), 13.0f);
    addAndMakeVisible (enabledLabel);
    // This switch has no change callback: its value stays in the control until typedFields() reads
    // it for Save, Test, Close or the outdated check. The drum switch works the same way.
    enabledToggle = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
    enabledToggle->setTooltip (TRANS ("Enable or disable this collection. Disabled collections stay hidden in the browser."));
    addAndMakeVisible (*enabledToggle);

    styleField (nameField);
    nameField.setTooltip (TRANS ("The collection's display name shown in the browser."));
    addAndMakeVisible (nameField);
    styleLabel (iconLabel, TRANS ("Icon:"), 10.0f);
    addAndMakeVisible (iconLabel);
    styleField (iconField);
    iconField.setTooltip (TRANS ("A short icon or number shown before the collection name."));
    addAndMakeVisible (iconField);

    for (const auto& preset : GenreEditorModel::colourPresets())
    {
        auto* swatch = swatches.add (new ColorSwatch (preset.getARGB()));
        swatch->setTooltip (TRANS ("Pick a color for this collection."));
        swatch->onClick = [this, flag = destroyed] (juce::uint32 argb) {
            if (! flag->load())
            {
                // The colour goes straight into state because typedFields() does not carry it.
                state.setColour (argb);
                showSwatchSelection();
            }
        };
        addAndMakeVisible (*swatch);
    }

    aiMode.setTooltip (TRANS ("Choose whether to filter by AI-detected content type."));
    // The choice is written to state first and the control is then set from state, so it shows
    // what the model accepted rather than what was clicked.
    aiMode.onChange = [this] (bool matchTypes) {
        state.setAIFilter (matchTypes);
        refreshAIClassificationUI();
    };
    addAndMakeVisible (aiMode);

    aiTypes.setTooltip (TRANS ("Pick the AI-detected content types to include."));
    // Asked through state at the time of use, so the chips need no update of their own when
    // another row is selected.
    aiTypes.isLocked = [this] { return state.aiTypesLocked(); };
    aiTypes.onToggle = [this] (int index) {
        // A refused toggle changes nothing, so there is nothing to redraw.
        if (state.toggleAIType (index))
            refreshAIClassificationUI();
    };
    addAndMakeVisible (aiTypes);

    styleLabel (excludeDrumsLabel, TRANS ("Exclude drums"), 13.0f);
    addAndMakeVisible (excludeDrumsLabel);
    excludeDrumsToggle = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
    excludeDrumsToggle->setTooltip (TRANS ("Exclude drum files from this collection."));
    addAndMakeVisible (*excludeDrumsToggle);

    const auto termsTip = TRANS ("Enable keyword matching against filename and instrument names. Configure OR/AND logic below.");
    styleLabel (useTermsLabel, TRANS ("Use search terms"), 13.0f);
    useTermsLabel.setTooltip (termsTip);
    addAndMakeVisible (useTermsLabel);
    useTermsToggle = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
    useTermsToggle->setTooltip (termsTip);
    useTermsToggle->onChange = [this] (bool) { refreshKeywordSectionEnabled(); };
    addAndMakeVisible (*useTermsToggle);

    const auto matchTip = TRANS ("OR: Match if ANY term found. AND: Match only if ALL terms found.");
    styleLabel (termMatchingLabel, TRANS ("Term matching"), 12.0f);
    termMatchingLabel.setTooltip (matchTip);
    addAndMakeVisible (termMatchingLabel);
    termMatching.setTooltip (matchTip);
    addAndMakeVisible (termMatching);

    styleLabel (searchTermsLabel, TRANS ("Search terms"), 12.0f);
    searchTermsLabel.setTooltip (TRANS ("Enter keyword, press Enter. Matching uses operator selected above. Max 20 terms."));
    addAndMakeVisible (searchTermsLabel);
    styleField (termField);
    termField.setTooltip (TRANS ("Type a keyword and press Enter to add it."));
    termField.addListener (this);
    addAndMakeVisible (termField);
    addTermButton = std::make_unique<StyledButton> (TRANS ("Add"), StyledButton::Secondary);
    addTermButton->setTooltip (TRANS ("Add search term"));
    // Written out instead of using guarded(), because the call needs an argument: the text as it
    // stands at the moment of the click.
    addTermButton->onClick = [this, flag = destroyed] {
        if (! flag->load())
            addSearchTerm (termField.getText());
    };
    addAndMakeVisible (*addTermButton);

    // The false leaves ownership of the strip here. It is a member, so the viewport must not
    // delete it.
    termViewport.setViewedComponent (&termStrip, false);
    // Vertical scrolling is enough, as layoutSearchTermCards() wraps the cards to the width of the
    // viewport.
    termViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (termViewport);

    const auto pathTip = TRANS ("When ON, search terms also match against the full file path (folder names). "
                                "Default OFF = only filename and instrument names.");
    styleLabel (filePathLabel, TRANS ("in file path"), 12.0f);
    filePathLabel.setTooltip (pathTip);
    addAndMakeVisible (filePathLabel);
    filePath.setTooltip (pathTip);
    addAndMakeVisible (filePath);

    saveButton = std::make_unique<StyledButton> (TRANS ("Save"), StyledButton::Primary);
    saveButton->setTooltip (TRANS ("Save changes to this collection."));
    saveButton->onClick = [this, flag = destroyed] {
        if (! flag->load())
            handleSaveClicked (true);
    };
    addAndMakeVisible (*saveButton);
    testButton = std::make_unique<StyledButton> (TRANS ("Test"), StyledButton::Secondary);
    testButton->setTooltip (TRANS ("Count how many files currently match these rules."));
    testButton->onClick = guarded (&SmartCollectionEditorModal::handleTestClicked);
    addAndMakeVisible (*testButton);
    closeButton = std::make_unique<StyledButton> (TRANS ("Close"), StyledButton::Secondary);
    closeButton->setTooltip (TRANS ("Close the editor."));
    closeButton->onClick = guarded (&SmartCollectionEditorModal::handleCloseClicked);
    addAndMakeVisible (*closeButton);

    // Comes last because it reads useTermsToggle and enables or disables the other keyword
    // controls, so all of them must have been made.
    refreshSearchTermCards();
}

//==============================================================================
int SmartCollectionEditorModal::getNumRows()
{
    return (int) state.getCollections().size();
}

void SmartCollectionEditorModal::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto& collections = state.getCollections();
    // A row outside the working list paints nothing, so a list that has not caught up with a
    // removal cannot index past the end.
    if (row < 0 || row >= (int) collections.size())
        return;
    const auto& c = collections[(size_t) row];
    if (selected)
        g.fillAll (juce::Colour (0xff1d1d1d));
    const auto font = uiFont (14.0f);
    g.setFont (font);
    const auto text = "[" + c.icon + "] " + c.name;
    auto nameArea = juce::Rectangle<int> (5, 0, juce::jmax (0, width - 5), height);
    if (SmartCollectionEditorModel::isBuiltInCollectionId (c.id))
    {
        const auto suffix = " " + TRANS ("(default)");
        const int suffixWidth = font.getStringWidth (suffix);
        // The suffix follows the name but never leaves the row. At width 300 with a suffix of 60,
        // the name gets 230: a name 100 wide puts the suffix at 105, while one 400 wide is
        // shortened and puts it at 235, ending 5 before the edge.
        nameArea.setWidth (juce::jmax (0, width - suffixWidth - 10));
        const int suffixX = 5 + juce::jmin (font.getStringWidth (text), nameArea.getWidth());
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (suffix, suffixX, 0, suffixWidth, height, juce::Justification::centredLeft, false);
    }
    g.setColour (selected ? orange : labelOn);
    g.drawText (text, nameArea, juce::Justification::centredLeft, true);
}

void SmartCollectionEditorModal::selectRow (int row)
{
    // The model moves first, then the list highlight and the fields follow it. The constructor,
    // mouse clicks and keyboard moves all come through here, so the three stay in step.
    if (state.select (row))
        updateList();
    showSelection();
}

void SmartCollectionEditorModal::showSelection()
{
    if (state.selectedCollection() != nullptr)
    {
        // Selecting a row makes the list call selectedRowsChanged(). While selectingRow is set
        // that call returns at once; otherwise it could lead back into selectRow().
        const juce::ScopedValueSetter<bool> quiet (selectingRow, true);
        list.selectRow (state.getSelectedRow());
    }
    else
        list.deselectAllRows();
    populateEditorFields();
}

void SmartCollectionEditorModal::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    selectRow (row);
}

void SmartCollectionEditorModal::selectedRowsChanged (int lastRowSelected)
{
    // Drops two kinds of echo: changes made by this code, and a row that state already has. What
    // remains, such as a move with the arrow keys, is treated as a new selection.
    if (selectingRow || lastRowSelected == state.getSelectedRow())
        return;
    selectRow (lastRowSelected);
}

void SmartCollectionEditorModal::updateList()
{
    // updateContent() drops a selection that lies beyond the new row count and reports it, which
    // must not be taken for a choice by the user.
    const juce::ScopedValueSetter<bool> quiet (selectingRow, true);
    list.updateContent();
    list.repaint();
}

//==============================================================================
void SmartCollectionEditorModal::showSwatchSelection()
{
    for (auto* swatch : swatches)
    {
        // Compares by exact value, so a collection whose colour is not among the presets shows no
        // swatch as selected.
        swatch->selected = swatch->colour == state.getColour();
        swatch->repaint();
    }
}

void SmartCollectionEditorModal::populateEditorFields()
{
    // The timer compares the form with the tested rules. It stops before the fields are replaced,
    // and onTestFinished() starts it again for the next result.
    stopTimer();
    const auto fields = state.shownFields();
    enabledToggle->setOn (fields.enabled, false);
    setFieldText (nameField, fields.name);
    setFieldText (iconField, fields.icon);
    showSwatchSelection();
    excludeDrumsToggle->setOn (fields.excludeDrums, false);
    useTermsToggle->setOn (fields.useSearchTerms, false);
    // The choice is a plain value on the control, so setting it needs a repaint of its own. The
    // same goes for filePath below.
    termMatching.choice = fields.searchTermsUseAnd;
    termMatching.repaint();
    refreshAIClassificationUI();
    setFieldText (termField, {});
    // Has to follow the setting of useTermsToggle above, because rebuilding the cards also enables
    // or greys the keyword controls by that switch.
    refreshSearchTermCards();
    filePath.choice = fields.searchInFilePath;
    filePath.repaint();
    // With no row selected the button is left as it is, so the constructor and the delete handler
    // set it themselves.
    if (state.selectedCollection() != nullptr)
        deleteButton->setEnabled (! state.selectedRowIsBuiltIn());
    repaint();
}

SmartCollectionTypedFields SmartCollectionEditorModal::typedFields() const
{
    // Collects only what the controls hold. The colour, the search terms and the AI choices are
    // missing here because their handlers write them to state as they change.
    SmartCollectionTypedFields fields;
    fields.name = nameField.getText();
    fields.icon = iconField.getText();
    fields.enabled = enabledToggle->getToggleState();
    fields.excludeDrums = excludeDrumsToggle->getToggleState();
    fields.useSearchTerms = useTermsToggle->getToggleState();
    fields.searchTermsUseAnd = termMatching.choice;
    fields.searchInFilePath = filePath.choice;
    return fields;
}

FlexibleCollection SmartCollectionEditorModal::createCollectionFromFormValues() const
{
    // Joins the two halves of the form, the typed values and those already in state, without
    // storing anything. Save, Test and the timer all build their collection here, so they judge
    // the same values.
    return state.collectionFromForm (typedFields());
}

bool SmartCollectionEditorModal::validateFields (juce::StringArray& messages) const
{
    return state.validate (typedFields(), messages);
}

//==============================================================================
void SmartCollectionEditorModal::storeWorkingList()
{
    // Replaces the library's collections with the whole working list, not just the edited entry,
    // and then has them saved. The order matters, since the second call takes no list of its own.
    library.setSmartCollections (state.getCollections());
    library.saveFlexibleCollections();
}

bool SmartCollectionEditorModal::handleSaveClicked (bool confirm)
{
    juce::StringArray messages;
    // Nothing has been stored at this point. The false result also tells the Close path to keep
    // the window open.
    if (! validateFields (messages))
    {
        QuilloMessageDialog::show (this, TRANS ("Validation Failed"), messages.joinIntoString ("\n"), {});
        return false;
    }
    // The form goes into state first, as storeWorkingList() reads only from there.
    // onCollectionSaved comes after the library has been updated, so a listener that reads the
    // library finds the new rules.
    const auto savedId = state.save (createCollectionFromFormValues());
    storeWorkingList();
    QuilloSettings().setLastSmartCollectionId (savedId);
    updateList();
    if (onCollectionSaved)
        onCollectionSaved (savedId);
    // Close saves with confirm off, so no success message appears over a window that is about to
    // go.
    if (confirm)
        QuilloMessageDialog::show (this, TRANS ("Success"), TRANS ("Collections saved successfully."), {});
    QuilloLog::write ("Collections saved successfully");
    return true;
}

void SmartCollectionEditorModal::leaveModal()
{
    const auto* shown = state.selectedCollection();
    // With no row selected, an empty id is remembered instead of the previous one.
    QuilloSettings().setLastSmartCollectionId (shown != nullptr ? shown->id : juce::String());
    if (onClosed)
        onClosed();
    exitModalState (0);
}

void SmartCollectionEditorModal::handleCloseClicked()
{
    // The Close button, Escape and a click outside the panel all arrive here, so each of them asks
    // before edits are lost.
    if (! state.hasUnsavedEdits (typedFields()))
    {
        leaveModal();
        return;
    }
    QuilloMessageDialog::showThreeButton (this, TRANS ("Unsaved Changes"), TRANS ("You have unsaved changes. Save before closing?"),
                                          TRANS ("Save"), TRANS ("Discard"), TRANS ("Cancel"),
                                          [this, flag = destroyed] (int choice) {
                                              if (flag->load())
                                                  return;
                                              // Answer 1 saves and leaves, and 2 leaves without
                                              // saving; any other answer keeps the window open. If
                                              // validation stops the save, the window also stays,
                                              // with the messages showing.
                                              if (choice == 1 && ! handleSaveClicked (false))
                                                  return;
                                              if (choice == 1 || choice == 2)
                                                  leaveModal();
                                          });
}

void SmartCollectionEditorModal::handleDeleteClicked()
{
    if (! state.canDeleteSelected())
        return;
    // The answer arrives later, so the id and name are copied now. The entry is then removed by
    // id, which does not depend on the selected row or a pointer into the list staying the same.
    const auto id = state.selectedCollection()->id;
    const auto name = state.selectedCollection()->name;
    QuilloMessageDialog::showOkCancel (
        this, TRANS ("Confirm Delete"), TRANS ("Are you sure you want to delete the collection '{name}'?").replace ("{name}", name), TRANS ("Delete"),
        TRANS ("Cancel"), [this, flag = destroyed, id] (bool ok) {
            if (! ok || flag->load())
                return;
            // False means that nothing was removed, so neither the list nor the library is
            // touched.
            if (! state.removeCollection (id))
                return;
            updateList();
            list.deselectAllRows();
            populateEditorFields();
            // Needed in addition to populateEditorFields(), which does not change the button when
            // nothing is selected.
            deleteButton->setEnabled (false);
            storeWorkingList();
            QuilloSettings().setLastSmartCollectionId ({});
            // The empty id tells the listener that collections changed without one to show.
            if (onCollectionSaved)
                onCollectionSaved ({});
        });
}

void SmartCollectionEditorModal::handleAddClicked()
{
    // The new entry exists only in the working list for now. The library receives it with the next
    // storeWorkingList(), from Save or from a confirmed delete.
    state.addCollection();
    // The list must count the new row before showSelection() can select it, because a ListBox
    // ignores a row number beyond its known rows.
    updateList();
    showSelection();
    // Relies on addCollection() leaving the new entry selected, as the pointer is used without a
    // null check.
    const auto& added = *state.selectedCollection();
    QuilloLog::write ("Added new collection: " + added.id);
}

//==============================================================================
void SmartCollectionEditorModal::handleTestClicked()
{
    // One count runs at a time. The model keeps that state, and the disabled button below only
    // shows it.
    if (state.isTestRunning())
        return;
    juce::StringArray messages;
    if (! validateFields (messages))
    {
        QuilloMessageDialog::show (this, TRANS ("Validation Failed"),
                                   TRANS ("Please fix validation errors before testing:") + "\n" + messages.joinIntoString ("\n"), {});
        return;
    }
    // Takes the rules as they stand on the form, unsaved edits included. The copy travels with the
    // count, so the result is later compared with what was counted and not with whatever the form
    // holds by then.
    const auto tested = createCollectionFromFormValues();
    const auto label = tested.name.isNotEmpty() ? tested.name : tested.id;
    state.testStarted();
    testButton->setEnabled (false);

    library.countSmartCollectionMatches (testPool, tested, destroyed, { destroyed },
                                         [this, tested, label] (SmartCollectionMatchCounts counts) {
                                             onTestFinished (counts.matches, counts.total, tested, label);
                                         });
}

void SmartCollectionEditorModal::onTestFinished (int matches, int total, const FlexibleCollection& tested, const juce::String& label)
{
    // Comes before the check for an empty library, so the button can be used again on both ways
    // out.
    testButton->setEnabled (true);
    if (! state.testFinished (matches, total, tested))
    {
        QuilloMessageDialog::show (this, TRANS ("Test Results for {name}").replace ("{name}", label),
                                   TRANS ("No files were found in the library. Add folders and rescan to test this collection."), {});
        return;
    }
    // Looks at the form eight times a second while a result is on show. Polling also catches edits
    // in controls that have no change callback.
    startTimer (125);
    repaint();
}

void SmartCollectionEditorModal::timerCallback()
{
    if (! state.hasTestResult())
    {
        stopTimer();
        return;
    }
    // Rebuilds the collection from the form on each tick, but repaints only on a true answer, and
    // then only the result text.
    if (state.updateTestOutdated (createCollectionFromFormValues()))
        repaint (testResultArea);
}

void SmartCollectionEditorModal::addSearchTerm (const juce::String& text)
{
    // The outcome decides what happens to the typed text. A repeated or added term clears the
    // field, while a full list keeps the text so that it can be added once another term is
    // removed.
    switch (state.addSearchTerm (text))
    {
        case SmartCollectionEditorModel::TermAdded::empty:
            return;
        case SmartCollectionEditorModel::TermAdded::repeated:
            setFieldText (termField, {});
            return;
        case SmartCollectionEditorModel::TermAdded::full:
            QuilloMessageDialog::show (this, TRANS ("Too Many Search Terms"), TRANS ("A maximum of 20 search terms is allowed."), {});
            return;
        case SmartCollectionEditorModel::TermAdded::added:
            break;
    }
    setFieldText (termField, {});
    refreshSearchTermCards();
    // Scrolls to the newest card, so it must follow the rebuild that sets the strip height. A
    // strip 200 high in a viewport of 80 scrolls to 120; one that fits stays at 0.
    termViewport.setViewPosition (0, juce::jmax (0, termStrip.getHeight() - termViewport.getHeight()));
}

void SmartCollectionEditorModal::textEditorTextChanged (juce::TextEditor& field)
{
    if (&field != &termField)
        return;
    const auto text = field.getText();
    const auto clean = SmartCollectionEditorModel::sanitizeSearchTerm (text);
    // Text that is already in its sanitized form is left alone, because setting it again would
    // move the caret and clear the undo history on every keystroke.
    if (clean == text)
        return;
    const int caret = field.getCaretPosition();
    field.setText (clean, false);
    // Replacing the text moves the caret, so it is put back, but not beyond the new end: a caret
    // at 8 in text cut to 7 characters lands at 7.
    field.setCaretPosition (juce::jmin (caret, clean.length()));
}

void SmartCollectionEditorModal::textEditorReturnKeyPressed (juce::TextEditor& field)
{
    if (&field == &termField)
        addSearchTerm (field.getText());
}

void SmartCollectionEditorModal::textEditorEscapeKeyPressed (juce::TextEditor& field)
{
    if (&field == &termField)
        setFieldText (termField, {});
}

void SmartCollectionEditorModal::textEditorFocusLost (juce::TextEditor& field)
{
    // The field is rewritten only if trimming changes something, which keeps its undo history
    // otherwise.
    if (&field == &termField && field.getText() != field.getText().trim())
        field.setText (field.getText().trim(), false);
}

void SmartCollectionEditorModal::refreshSearchTermCards()
{
    const auto& searchTerms = state.getSearchTerms();
    searchTermsLabel.setText (TRANS ("Search terms (n={count}):").replace ("{count}", juce::String (searchTerms.size())) + " ",
                              juce::dontSendNotification);
    // Cards are always rebuilt as a set because each one captures its index. After term 0 of three
    // is removed, the old term 2 is term 1, and a card kept from before would remove the wrong
    // one.
    termCards.clear();
    for (int i = 0; i < searchTerms.size(); ++i)
    {
        auto card = std::make_unique<SearchTermCard> (searchTerms[i], [this, i, flag = destroyed] {
            if (flag->load())
                return;
            state.removeSearchTerm (i);
            // Deleting the card now would pull the button out from under its own click.
            WindowWorkers::postIfAlive ({ flag }, [this] { refreshSearchTermCards(); });
        });
        termStrip.addAndMakeVisible (*card);
        termCards.push_back (std::move (card));
    }
    termField.setEnabled (useTermsToggle->getToggleState() && state.canTakeMoreTerms());
    layoutSearchTermCards();
    refreshKeywordSectionEnabled();
}

void SmartCollectionEditorModal::layoutSearchTermCards()
{
    // Room for the scroll bar is set aside even while it is hidden, so cards do not move when it
    // appears. Before the first layout the width is not positive and nothing is placed; resized()
    // calls again.
    const int stripWidth = termViewport.getWidth() - termViewport.getScrollBarThickness();
    if (stripWidth <= 0)
        return;
    const int avail = stripWidth < 9 ? 0 : stripWidth - 8;
    int x = 4, y = 4, bottom = 0;
    for (auto& card : termCards)
    {
        const int textWidth = card->label.getFont().getStringWidth (card->label.getText());
        // Text 100 wide gives a card of 140, and text of 300 is held at 220 and gives 260.
        // Anything under 30 gives 70. No card is wider than the strip's usable width.
        const int width = textWidth < 30 ? juce::jmin (avail, 70) : juce::jmin (avail, juce::jmin (textWidth, 220) + 40);
        // In a strip of 300, avail is 292 and the right limit 296. Two cards of 140 sit at 4 and
        // 150, and a third at 296 would pass the limit, so it starts the next row. A card at the
        // left edge never wraps, because its width is at most avail.
        if (x + width > avail + 4)
        {
            x = 4;
            y += 36;
        }
        card->setBounds (x, y, width, 30);
        x += width + 6;
        bottom = y + 34;
    }
    termStrip.setSize (stripWidth, termCards.empty() ? termViewport.getHeight() : juce::jmax (termViewport.getHeight(), bottom));
}

void SmartCollectionEditorModal::refreshKeywordSectionEnabled()
{
    const bool on = useTermsToggle->getToggleState();
    termMatching.setEnabled (on);
    filePath.setEnabled (on);
    addTermButton->setEnabled (on);
    termStrip.setEnabled (on);
    termViewport.setEnabled (on);
    // The field needs both the switch and room for another term. The Add button follows the switch
    // alone, so at the limit a click on it reaches addSearchTerm() and its message.
    termField.setEnabled (on && state.canTakeMoreTerms());
    for (auto* label : { &termMatchingLabel, &searchTermsLabel, &filePathLabel })
        label->setColour (juce::Label::textColourId, on ? labelOn : labelOff);
    termMatching.repaint();
    filePath.repaint();
}

void SmartCollectionEditorModal::refreshAIClassificationUI()
{
    aiMode.choice = state.aiModeShowsMatch();
    // Built-in collections have the mode locked, so this must run again after each change of
    // selection; populateEditorFields() sees to that.
    aiMode.locked = state.selectedRowIsBuiltIn();
    aiMode.repaint();
    aiTypes.repaint();
}

//==============================================================================
void SmartCollectionEditorModal::mouseDown (const juce::MouseEvent& e)
{
    // The component covers the area around the panel as well, so a click there counts as Close.
    // The position is converted to this component's coordinates because panelArea is kept in them.
    if (! panelArea.contains (e.getEventRelativeTo (this).getPosition()))
        handleCloseClicked();
}

bool SmartCollectionEditorModal::keyPressed (const juce::KeyPress& key)
{
    // Only a bare Escape closes. Mouse buttons are taken out of the comparison, so holding one
    // down does not block the key.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
    {
        handleCloseClicked();
        return true;
    }
    return false;
}

void SmartCollectionEditorModal::resized()
{
    const int W = getWidth(), H = getHeight();
    // A window of 1000 by 700 gives a panel of 760 by 600, its largest size. At 500 wide the panel
    // shrinks to 476, and in a tiny window it stops at zero instead of going negative.
    panelArea = juce::Rectangle<int> (juce::jmax (0, juce::jmin (W, 784) - 24), juce::jmax (0, juce::jmin (H, 624) - 24))
                    .withCentre (getLocalBounds().getCentre());
    auto content = panelArea.reduced (10);

    // The list takes 40 percent: 296 of a content width of 740. Below 600 it holds at 240, and it
    // never takes more than there is.
    const int leftWidth = juce::jmin (content.getWidth(), juce::jmax (240, content.getWidth() * 40 / 100));
    auto left = content.removeFromLeft (leftWidth);
    auto buttons = left.removeFromTop (40);
    addButton->setBounds (buttons.removeFromLeft (buttons.getWidth() / 2).reduced (2));
    deleteButton->setBounds (buttons.reduced (2));
    left.removeFromTop (10);
    list.setBounds (left);

    content.removeFromLeft (10);
    auto right = content;
    auto enabledRow = right.removeFromTop (30);
    enabledLabel.setBounds (enabledRow.removeFromLeft (switchLabelWidth (enabledLabel, 46, enabledRow.getWidth() - 42)));
    enabledToggle->setBounds (enabledRow.getX(), enabledRow.getCentreY() - 12, 42, 24);

    // The button row is cut from the bottom before the cards are measured. The first two cards
    // have fixed heights and the keyword card takes what is left, 246 in a panel 600 high.
    auto buttonRow = right.removeFromBottom (36);
    right.removeFromTop (8);
    identityCard = right.removeFromTop (86);
    right.removeFromTop (8);
    contentCard = right.removeFromTop (158);
    right.removeFromTop (8);
    keywordCard = right;

    // Identity: name and icon, then the swatches.
    {
        auto inner = identityCard.reduced (12, 0);
        auto heading = juce::Rectangle<int> (inner.getX(), identityCard.getY() + 8, inner.getWidth(), 20);
        iconLabel.setBounds (heading.removeFromRight (46));
        auto fields = juce::Rectangle<int> (inner.getX(), identityCard.getY() + 28, inner.getWidth(), 26);
        iconField.setBounds (fields.removeFromRight (46));
        fields.removeFromRight (6);
        nameField.setBounds (fields);
        int x = inner.getX();
        const int y = fields.getBottom() + 4;
        for (auto* swatch : swatches)
        {
            swatch->setBounds (x + 2, y + 1, 18, 18);
            x += 22 + 3;
        }
    }
    // Content: the AI mode, the chips and the drum exclusion.
    {
        auto inner = contentCard.reduced (12, 0);
        // The first 28 pixels of a card belong to the badge and title that paintSectionCard()
        // draws, so the controls start below them.
        int y = contentCard.getY() + 8 + 20;
        aiMode.setBounds (inner.getX(), y, inner.getWidth(), 26);
        y += 26 + 5;
        aiTypes.setBounds (inner.getX(), y, inner.getWidth(), AITypesContainer::requiredHeight());
        y += AITypesContainer::requiredHeight() + 5;
        const int drumsWidth = switchLabelWidth (excludeDrumsLabel, 94, inner.getWidth() - 42);
        excludeDrumsLabel.setBounds (inner.getX(), y, drumsWidth, 24);
        excludeDrumsToggle->setBounds (inner.getX() + drumsWidth, y, 42, 24);
    }
    // Keyword rules.
    {
        auto inner = keywordCard.reduced (12, 0);
        int y = keywordCard.getY() + 8 + 20;
        const int termsWidth = switchLabelWidth (useTermsLabel, 102, inner.getWidth() - 42);
        useTermsLabel.setBounds (inner.getX(), y, termsWidth, 24);
        useTermsToggle->setBounds (inner.getX() + termsWidth, y, 42, 24);
        y += 24 + 4;
        const int pathX = inner.getX() + 120 + 12;
        // The second column starts after the matching switch and a gap of 12. It narrows with the
        // panel and ends at zero width.
        const int pathWidth = juce::jmax (0, juce::jmin (120, inner.getRight() - pathX));
        termMatchingLabel.setBounds (inner.getX(), y, 120, 14);
        filePathLabel.setBounds (pathX, y, pathWidth, 14);
        y += 14;
        termMatching.setBounds (inner.getX(), y, 120, 26);
        filePath.setBounds (pathX, y, pathWidth, 26);
        y += 26 + 5;
        auto fieldRow = juce::Rectangle<int> (inner.getX(), y, inner.getWidth(), 26);
        const int textWidth = uiFont (13.0f).getStringWidth (addTermButton->getButtonText());
        // The button is cut from the row first and the field gets the rest. A translated label 40
        // wide makes the button 68, while one under 25 gets the fixed 52.
        addTermButton->setBounds (fieldRow.removeFromRight (textWidth < 25 ? 52 : textWidth + 28));
        termField.setBounds (fieldRow);
        y += 26 + 3;
        searchTermsLabel.setBounds (inner.getX(), y, inner.getWidth(), 16);
        y += 16 + 2;
        termViewport.setBounds (inner.getX(), y, inner.getWidth(), juce::jmax (0, keywordCard.getBottom() - y));
        // Follows the new bounds of the viewport, because the wrapping of the cards is worked out
        // from its width.
        layoutSearchTermCards();
    }
    // Buttons from the right: Save, Close, Test; the rest shows the Test result.
    // A label longer than its button's width (a longer language) widens the button into the result area.
    saveButton->setBounds (buttonRow.removeFromRight (saveButton->widthAtLeast (88)));
    buttonRow.removeFromRight (6);
    closeButton->setBounds (buttonRow.removeFromRight (closeButton->widthAtLeast (90)));
    buttonRow.removeFromRight (6);
    testButton->setBounds (buttonRow.removeFromRight (testButton->widthAtLeast (78)));
    // Whatever the three buttons leave over. It can be empty in a narrow panel, and paint() then
    // skips the result text.
    testResultArea = buttonRow.withTrimmedRight (8);
}

void SmartCollectionEditorModal::paintSectionCard (juce::Graphics& g, juce::Rectangle<int> card, int number, const juce::String& title) const
{
    if (card.isEmpty())
        return;
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (card.toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 6.0f, 1.0f);
    const juce::Rectangle<float> badge ((float) card.getX() + 12.0f, (float) card.getY() + 6.0f, 18.0f, 20.0f);
    g.setColour (orange);
    g.fillEllipse (badge);
    g.setColour (juce::Colour (0xff141414));
    g.setFont (uiFont (10.0f, juce::Font::bold));
    g.drawText (juce::String (number), badge, juce::Justification::centred, false);
    g.setColour (orange);
    g.setFont (uiFont (11.0f, juce::Font::bold));
    // The title ends 64 pixels before the right edge of the card. On the identity card the icon
    // label begins 58 before that edge, so a long translated title is shortened instead of running
    // into it.
    g.drawText (quillo::text::toUpperCase (title), juce::Rectangle<float> (badge.getRight() + 6.0f, badge.getY(), (float) card.getRight() - badge.getRight() - 70.0f, 20.0f),
                juce::Justification::centredLeft, true);
}

void SmartCollectionEditorModal::paint (juce::Graphics& g)
{
    // The backdrop is partly transparent, so the window below stays visible but dimmed. The child
    // controls are drawn later, on top of the cards painted here.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x94));
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (panelArea.toFloat(), 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (panelArea.toFloat().reduced (0.5f), 8.0f, 1.0f);
    paintSectionCard (g, identityCard, 1, TRANS ("Identity"));
    paintSectionCard (g, contentCard, 2, TRANS ("Content"));
    paintSectionCard (g, keywordCard, 3, TRANS ("Keyword Rules"));
    if (state.hasTestResult() && ! testResultArea.isEmpty())
    {
        g.setFont (uiFont (11.0f, juce::Font::bold));
        // A result turns grey once the form differs from the rules that were counted;
        // timerCallback() triggers the repaint.
        g.setColour (state.isTestOutdated() ? juce::Colour (0xff8a8a8a) : orange);
        g.drawText (testResultText(), testResultArea, juce::Justification::centredRight, true);
    }
}
} // namespace quillo::ui
