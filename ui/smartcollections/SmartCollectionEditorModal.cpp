#include "ui/smartcollections/SmartCollectionEditorModal.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "core/collections/CollectionIds.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/db/QuilloDatabase.h"
#include "ui/session/LibraryPort.h"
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
    constexpr int maxTerms = 20;

    // Characters that would break the collection's stored JSON text.
    const juce::String kJsonForbiddenCharacters ("\"\\{}[]:,");

    void styleLabel (juce::Label& label, const juce::String& text, float size)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (uiFont (size));
        label.setColour (juce::Label::textColourId, labelOn);
        label.setInterceptsMouseClicks (false, false);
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
        field.setText (text, false);
    }

    int codePointCount (const juce::String& text)
    {
        return (int) text.getCharPointer().length();
    }
} // namespace

//==============================================================================
SmartCollectionEditorModal::SmartCollectionEditorModal (FlexibleCollectionManager& manager, LibraryPort& owner)
    : collectionManager (manager), library (owner)
{
    library.definitionEditorOpened();
    if (QuilloSettings().getTooltipsEnabled())
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 800);

    collections = collectionManager.getAllCollections();
    for (const auto& c : collections)
        if (isUserDefinedCollectionId (c.id))
            ++userCollectionCount;
    lastSmartCollectionId = QuilloSettings().getValue ("lastSmartCollectionId", {}).toString();

    setupComponents();
    updateList();

    if (collections.empty())
        clearEditorFields();
    else
    {
        int row = 0;
        for (size_t i = 0; i < collections.size(); ++i)
            if (lastSmartCollectionId.isNotEmpty() && collections[i].id == lastSmartCollectionId)
                row = (int) i;
        selectRow (row);
    }
    deleteButton->setEnabled (selectedRow >= 0 && ! selectedRowIsBuiltIn());
    QuilloLog::write ("SmartCollectionEditorModal created");
}

SmartCollectionEditorModal::~SmartCollectionEditorModal()
{
    destroyed->store (true);
    library.definitionEditorClosed();
    testPool.stop (3000);
    termField.removeListener (this);
    list.setModel (nullptr);
    QuilloLog::write ("SmartCollectionEditorModal destroyed");
}

//==============================================================================
void SmartCollectionEditorModal::setupComponents()
{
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
                setSelectedColour (argb);
        };
        addAndMakeVisible (*swatch);
    }

    aiMode.setTooltip (TRANS ("Choose whether to filter by AI-detected content type."));
    aiMode.onChange = [this] (bool matchTypes) {
        aiFilterEnabled = matchTypes;
        if (! matchTypes)
            selectedAITypes.clear();
        refreshAIClassificationUI();
    };
    addAndMakeVisible (aiMode);

    aiTypes.setTooltip (TRANS ("Pick the AI-detected content types to include."));
    aiTypes.isLocked = [this] { return selectedRowIsBuiltIn() || (! aiFilterEnabled && selectedAITypes.isEmpty()); };
    aiTypes.onToggle = [this] (int index) {
        if (selectedRowIsBuiltIn() || aiTypes.isLocked() || index < 0 || index >= legacyAITypeIds().size())
            return;
        const auto& id = legacyAITypeIds()[index];
        if (selectedAITypes.contains (id))
            selectedAITypes.removeString (id);
        else
            selectedAITypes.add (id);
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
    addTermButton->onClick = [this, flag = destroyed] {
        if (! flag->load())
            addSearchTerm (termField.getText());
    };
    addAndMakeVisible (*addTermButton);

    termViewport.setViewedComponent (&termStrip, false);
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
    closeButton = std::make_unique<StyledButton> (TRANS ("Close"), StyledButton::Quiet);
    closeButton->setTooltip (TRANS ("Close the editor."));
    closeButton->onClick = guarded (&SmartCollectionEditorModal::handleCloseClicked);
    addAndMakeVisible (*closeButton);

    refreshSearchTermCards();
}

//==============================================================================
bool SmartCollectionEditorModal::isBuiltInCollectionId (const juce::String& id)
{
    return CollectionIds::isBuiltIn (id);
}

bool SmartCollectionEditorModal::isUserDefinedCollectionId (const juce::String& id)
{
    if (id.isEmpty())
        return true;
    if (isBuiltInCollectionId (id))
        return false;
    const auto lower = id.toLowerCase();
    return lower.startsWith ("custom_") || lower.endsWith ("_user_defined");
}

bool SmartCollectionEditorModal::selectedRowIsBuiltIn() const
{
    return selectedRow >= 0 && selectedRow < (int) collections.size() && isBuiltInCollectionId (collections[(size_t) selectedRow].id);
}

juce::String SmartCollectionEditorModal::generateInternalNameFromDisplayName (const juce::String& displayName, int rowToLeaveOut) const
{
    return CollectionIds::makeUserId (displayName, [this, rowToLeaveOut] (const juce::String& candidate) {
        for (size_t i = 0; i < collections.size(); ++i)
            if ((int) i != rowToLeaveOut && collections[i].id == candidate)
                return true;
        return false;
    });
}

//==============================================================================
int SmartCollectionEditorModal::getNumRows()
{
    return (int) collections.size();
}

void SmartCollectionEditorModal::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int) collections.size())
        return;
    const auto& c = collections[(size_t) row];
    if (selected)
        g.fillAll (juce::Colour (0xff1d1d1d));
    const auto font = uiFont (14.0f);
    g.setFont (font);
    const auto text = "[" + c.icon + "] " + c.name;
    auto nameArea = juce::Rectangle<int> (5, 0, juce::jmax (0, width - 5), height);
    if (isBuiltInCollectionId (c.id))
    {
        const auto suffix = " " + TRANS ("(default)");
        const int suffixWidth = font.getStringWidth (suffix);
        nameArea.setWidth (juce::jmax (0, width - suffixWidth - 10));
        const int suffixX = 5 + juce::jmin (font.getStringWidth (text), nameArea.getWidth());
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (suffix, suffixX, 0, suffixWidth, height, juce::Justification::centredLeft, false);
    }
    g.setColour (selected ? orange : labelOn);
    g.drawText (text, nameArea, juce::Justification::centredLeft, true);
}

bool SmartCollectionEditorModal::deletePendingAddition()
{
    if (! newCollectionPending || selectedRow < 0 || selectedRow >= (int) collections.size())
        return false;
    // An addition that was never saved goes with the row's other unsaved edits, so a
    // later Save cannot store a collection that was never validated.
    collections.erase (collections.begin() + selectedRow);
    userCollectionCount = juce::jmax (0, userCollectionCount - 1);
    newCollectionPending = false;
    return true;
}

void SmartCollectionEditorModal::selectRow (int row)
{
    if (newCollectionPending && row != selectedRow)
    {
        const int pending = selectedRow;
        if (deletePendingAddition())
        {
            if (row > pending)
                --row;
            selectedRow = -1;
            updateList();
        }
    }
    selectedRow = row;
    if (row >= 0 && row < (int) collections.size())
    {
        const juce::ScopedValueSetter<bool> quiet (selectingRow, true);
        list.selectRow (row);
    }
    else
        list.deselectAllRows();
    populateEditorFields (row);
}

void SmartCollectionEditorModal::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    selectRow (row);
}

void SmartCollectionEditorModal::selectedRowsChanged (int lastRowSelected)
{
    if (selectingRow || lastRowSelected == selectedRow)
        return;
    selectRow (lastRowSelected);
}

void SmartCollectionEditorModal::updateList()
{
    const juce::ScopedValueSetter<bool> quiet (selectingRow, true);
    list.updateContent();
    list.repaint();
}

//==============================================================================
void SmartCollectionEditorModal::setSelectedColour (juce::uint32 argb)
{
    selectedColour = argb;
    for (auto* swatch : swatches)
    {
        swatch->selected = swatch->colour == argb;
        swatch->repaint();
    }
}

void SmartCollectionEditorModal::populateEditorFields (int row)
{
    if (row < 0 || row >= (int) collections.size())
    {
        clearEditorFields();
        return;
    }
    const auto c = collections[(size_t) row];
    enabledToggle->setOn (c.enabled, false);
    setFieldText (nameField, c.name);
    setFieldText (iconField, c.icon);
    setSelectedColour (c.colour);
    excludeDrumsToggle->setOn (c.excludeDrums, false);
    useTermsToggle->setOn (c.useSearchTerms, false);
    termMatching.choice = c.searchTermsUseAnd;
    termMatching.repaint();
    selectedAITypes = c.aiClassificationTypes;
    aiFilterEnabled = ! selectedAITypes.isEmpty();
    refreshAIClassificationUI();
    searchTerms = c.searchTerms;
    setFieldText (termField, {});
    refreshSearchTermCards();
    filePath.choice = c.searchInFilePath;
    filePath.repaint();
    baselineCollection = c;
    newCollectionPending = false;
    hasTestResult = false;
    testResultOutdated = false;
    stopTimer();
    deleteButton->setEnabled (! isBuiltInCollectionId (c.id));
    repaint();
}

void SmartCollectionEditorModal::clearEditorFields()
{
    newCollectionPending = false;
    hasTestResult = false;
    testResultOutdated = false;
    stopTimer();
    enabledToggle->setOn (true, false);
    setFieldText (nameField, {});
    setFieldText (iconField, {});
    setSelectedColour (FlexibleCollection::defaultColour);
    excludeDrumsToggle->setOn (false, false);
    useTermsToggle->setOn (true, false);
    termMatching.choice = false;
    termMatching.repaint();
    selectedAITypes.clear();
    aiFilterEnabled = false;
    refreshAIClassificationUI();
    searchTerms.clear();
    setFieldText (termField, {});
    refreshSearchTermCards();
    filePath.choice = false;
    filePath.repaint();
    repaint();
}

FlexibleCollection SmartCollectionEditorModal::createCollectionFromFormValues() const
{
    FlexibleCollection c;
    c.colour = FlexibleCollection::defaultColour;
    c.name = nameField.getText().trim();
    c.icon = iconField.getText();
    c.colour = selectedColour;
    c.enabled = enabledToggle->getToggleState();
    c.excludeDrums = excludeDrumsToggle->getToggleState();
    c.useSearchTerms = useTermsToggle->getToggleState();
    c.searchTermsUseAnd = termMatching.choice;
    c.aiClassificationTypes = selectedAITypes;
    c.searchInFilePath = filePath.choice;
    c.searchTerms = searchTerms;
    for (const auto& term : searchTerms)
        c.searchTermsLower.add (term.toLowerCase());

    const bool validRow = selectedRow >= 0 && selectedRow < (int) collections.size();
    const auto rowId = validRow ? collections[(size_t) selectedRow].id : juce::String();
    if (validRow && isBuiltInCollectionId (rowId))
        c.id = rowId;
    else if (validRow && isUserDefinedCollectionId (rowId))
        c.id = generateInternalNameFromDisplayName (c.name, selectedRow);
    else if (rowId.isNotEmpty())
        c.id = rowId;
    if (c.id.isEmpty())
        c.id = generateInternalNameFromDisplayName (c.name, selectedRow);
    return c;
}

bool SmartCollectionEditorModal::formFieldsEqual (const FlexibleCollection& a, const FlexibleCollection& b)
{
    return a.name == b.name && a.icon == b.icon && a.colour == b.colour && a.enabled == b.enabled
           && a.excludeDrums == b.excludeDrums && a.useSearchTerms == b.useSearchTerms
           && a.searchTermsUseAnd == b.searchTermsUseAnd && a.searchInFilePath == b.searchInFilePath
           && a.aiClassificationTypes == b.aiClassificationTypes && a.searchTerms == b.searchTerms;
}

bool SmartCollectionEditorModal::validateFields (juce::StringArray& messages) const
{
    messages.clear();
    if (nameField.getText().trim().isEmpty())
        messages.add (TRANS ("Display name cannot be empty"));
    if (codePointCount (iconField.getText()) != 1)
        messages.add (TRANS ("Icon must be exactly one character"));
    if (searchTerms.size() > maxTerms)
        messages.add (TRANS ("Maximum 20 search terms allowed"));
    const bool termsMatch = useTermsToggle->getToggleState() && ! searchTerms.isEmpty();
    if (! termsMatch && selectedAITypes.isEmpty())
        messages.add (TRANS ("Collection must have at least one active matcher (search terms or AI type)"));
    return messages.isEmpty();
}

//==============================================================================
void SmartCollectionEditorModal::storeWorkingList()
{
    collectionManager.setCollections (collections);
    library.saveFlexibleCollections();
}

bool SmartCollectionEditorModal::handleSaveClicked (bool confirm)
{
    juce::StringArray messages;
    if (! validateFields (messages))
    {
        QuilloMessageDialog::show (this, TRANS ("Validation Failed"), messages.joinIntoString ("\n"), {});
        return false;
    }
    const bool validRow = selectedRow >= 0 && selectedRow < (int) collections.size();
    auto saved = createCollectionFromFormValues();
    if (validRow)
        collections[(size_t) selectedRow] = saved;
    storeWorkingList();
    const auto savedId = validRow ? saved.id : juce::String();
    lastSmartCollectionId = savedId;
    QuilloSettings().setLastSmartCollectionId (savedId);
    baselineCollection = saved;
    newCollectionPending = false;
    updateList();
    if (onCollectionSaved)
        onCollectionSaved (savedId);
    if (confirm)
        QuilloMessageDialog::show (this, TRANS ("Success"), TRANS ("Collections saved successfully."), {});
    QuilloLog::write ("Collections saved successfully");
    return true;
}

void SmartCollectionEditorModal::leaveModal()
{
    const bool validRow = selectedRow >= 0 && selectedRow < (int) collections.size();
    lastSmartCollectionId = validRow ? collections[(size_t) selectedRow].id : juce::String();
    QuilloSettings().setLastSmartCollectionId (lastSmartCollectionId);
    if (onClosed)
        onClosed();
    exitModalState (0);
}

void SmartCollectionEditorModal::handleCloseClicked()
{
    const bool validRow = selectedRow >= 0 && selectedRow < (int) collections.size();
    if (! newCollectionPending && (! validRow || formFieldsEqual (createCollectionFromFormValues(), baselineCollection)))
    {
        leaveModal();
        return;
    }
    QuilloMessageDialog::showThreeButton (this, TRANS ("Unsaved Changes"), TRANS ("You have unsaved changes. Save before closing?"),
                                          TRANS ("Save"), TRANS ("Discard"), TRANS ("Cancel"),
                                          [this, flag = destroyed] (int choice) {
                                              if (flag->load())
                                                  return;
                                              if (choice == 1 && ! handleSaveClicked (false))
                                                  return;
                                              if (choice == 1 || choice == 2)
                                                  leaveModal();
                                          });
}

void SmartCollectionEditorModal::handleDeleteClicked()
{
    if (selectedRow < 0 || selectedRow >= (int) collections.size() || selectedRowIsBuiltIn())
        return;
    const auto id = collections[(size_t) selectedRow].id;
    const auto name = collections[(size_t) selectedRow].name;
    QuilloMessageDialog::showOkCancel (
        this, TRANS ("Confirm Delete"), TRANS ("Are you sure you want to delete the collection '") + name + "'?", TRANS ("Delete"),
        TRANS ("Cancel"), [this, flag = destroyed, id] (bool ok) {
            if (! ok || flag->load())
                return;
            const auto found = std::find_if (collections.begin(), collections.end(), [&] (const FlexibleCollection& c) { return c.id == id; });
            if (found == collections.end())
                return;
            collections.erase (found);
            newCollectionPending = false;
            selectedRow = -1;
            updateList();
            list.deselectAllRows();
            clearEditorFields();
            deleteButton->setEnabled (false);
            storeWorkingList();
            lastSmartCollectionId = {};
            QuilloSettings().setLastSmartCollectionId ({});
            if (onCollectionSaved)
                onCollectionSaved ({});
        });
}

void SmartCollectionEditorModal::handleAddClicked()
{
    // The earlier unsaved addition goes first, as when another row is selected.
    if (deletePendingAddition())
    {
        selectedRow = -1;
        updateList();
    }
    FlexibleCollection added;
    added.name = "New Collection";
    added.id = generateInternalNameFromDisplayName (added.name, -1);
    added.icon = userCollectionCount <= 8 ? juce::String (userCollectionCount + 1) : juce::String ("?");
    added.enabled = true;
    added.useSearchTerms = true;
    collections.push_back (added);
    ++userCollectionCount;
    updateList();
    selectRow ((int) collections.size() - 1);
    newCollectionPending = true;
    QuilloLog::write ("Added new collection: " + added.id);
}

//==============================================================================
void SmartCollectionEditorModal::handleTestClicked()
{
    if (testRunning)
        return;
    juce::StringArray messages;
    if (! validateFields (messages))
    {
        QuilloMessageDialog::show (this, TRANS ("Validation Failed"),
                                   TRANS ("Please fix validation errors before testing:") + "\n" + messages.joinIntoString ("\n"), {});
        return;
    }
    const auto tested = createCollectionFromFormValues();
    const auto label = tested.name.isNotEmpty() ? tested.name : tested.id;
    testRunning = true;
    testButton->setEnabled (false);

    testPool.addJob ([this, flag = destroyed, file = library.getDatabaseFile(), tested, label] {
        const auto counts = countMatches (file, tested, flag.get());
        juce::MessageManager::callAsync ([this, flag, counts, tested, label] {
            if (! flag->load())
                onTestFinished (counts.matches, counts.total, tested, label);
        });
    });
}

SmartCollectionEditorModal::TestCounts SmartCollectionEditorModal::countMatches (const juce::File& databaseFile, const FlexibleCollection& tested,
                                                                                const std::atomic<bool>* cancel)
{
    TestCounts counts;
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return counts;
    db.setCancelFlag (cancel);
    auto collection = tested;
    collection.drumFolderPaths.clear();
    for (const auto& folder : db.getWatchedFolders (false))
        if (folder.isDrum)
            collection.drumFolderPaths.push_back (folder.folderPath.trimCharactersAtEnd ("/"));
    const auto matched = db.computeFlexibleCounts ({ collection }, {}, nullptr, {});
    if (const auto found = matched.find (collection.id); found != matched.end())
        counts.matches = found->second;
    counts.total = db.getCollectionCounts (0).total;
    db.setCancelFlag (nullptr);
    return counts;
}

void SmartCollectionEditorModal::onTestFinished (int matches, int total, const FlexibleCollection& tested, const juce::String& label)
{
    testRunning = false;
    testButton->setEnabled (true);
    if (total <= 0)
    {
        QuilloMessageDialog::show (this, TRANS ("Test Results for ") + label,
                                   TRANS ("No files were found in the library. Add folders and rescan to test this collection."), {});
        return;
    }
    testMatchCount = matches;
    testTotalCount = total;
    testedCollection = tested;
    hasTestResult = true;
    testResultOutdated = false;
    startTimer (125);
    repaint();
}

void SmartCollectionEditorModal::timerCallback()
{
    if (! hasTestResult)
    {
        stopTimer();
        return;
    }
    const bool outdated = ! formFieldsEqual (createCollectionFromFormValues(), testedCollection);
    if (outdated != testResultOutdated)
    {
        testResultOutdated = outdated;
        repaint (testResultArea);
    }
}

juce::String SmartCollectionEditorModal::testResultText() const
{
    if (! hasTestResult)
        return {};
    if (testResultOutdated)
        return juce::String (testMatchCount) + "  " + TRANS ("(outdated - re-test)");
    const double percent = testTotalCount > 0 ? (double) testMatchCount / testTotalCount * 100.0 : 0.0;
    return juce::String (testMatchCount) + " / " + juce::String (testTotalCount) + " (" + juce::String (percent, 1) + "%)";
}

//==============================================================================
juce::String SmartCollectionEditorModal::sanitizeSearchTerm (const juce::String& text)
{
    return text.removeCharacters (kJsonForbiddenCharacters);
}

void SmartCollectionEditorModal::addSearchTerm (const juce::String& text)
{
    const auto term = sanitizeSearchTerm (text).trim();
    if (term.isEmpty())
        return;
    if (searchTerms.contains (term, true))
    {
        setFieldText (termField, {});
        return;
    }
    if (searchTerms.size() >= maxTerms)
    {
        QuilloMessageDialog::show (this, TRANS ("Too Many Search Terms"), TRANS ("A maximum of 20 search terms is allowed."), {});
        return;
    }
    searchTerms.add (term);
    setFieldText (termField, {});
    refreshSearchTermCards();
    termViewport.setViewPosition (0, juce::jmax (0, termStrip.getHeight() - termViewport.getHeight()));
}

void SmartCollectionEditorModal::textEditorTextChanged (juce::TextEditor& field)
{
    if (&field != &termField)
        return;
    const auto text = field.getText();
    const auto clean = sanitizeSearchTerm (text);
    if (clean == text)
        return;
    const int caret = field.getCaretPosition();
    field.setText (clean, false);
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
    if (&field == &termField && field.getText() != field.getText().trim())
        field.setText (field.getText().trim(), false);
}

void SmartCollectionEditorModal::refreshSearchTermCards()
{
    searchTermsLabel.setText (TRANS ("Search terms") + " (n=" + juce::String (searchTerms.size()) + "): ", juce::dontSendNotification);
    termCards.clear();
    for (int i = 0; i < searchTerms.size(); ++i)
    {
        auto card = std::make_unique<SearchTermCard> (searchTerms[i], [this, i, flag = destroyed] {
            if (flag->load())
                return;
            if (i < searchTerms.size())
                searchTerms.remove (i);
            // Deleting the card now would pull the button out from under its own click.
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SmartCollectionEditorModal> (this)] {
                if (safe != nullptr)
                    safe->refreshSearchTermCards();
            });
        });
        termStrip.addAndMakeVisible (*card);
        termCards.push_back (std::move (card));
    }
    termField.setEnabled (useTermsToggle->getToggleState() && searchTerms.size() < maxTerms);
    layoutSearchTermCards();
    refreshKeywordSectionEnabled();
}

void SmartCollectionEditorModal::layoutSearchTermCards()
{
    const int stripWidth = termViewport.getWidth() - termViewport.getScrollBarThickness();
    if (stripWidth <= 0)
        return;
    const int avail = stripWidth < 9 ? 0 : stripWidth - 8;
    int x = 4, y = 4, bottom = 0;
    for (auto& card : termCards)
    {
        const int textWidth = card->label.getFont().getStringWidth (card->label.getText());
        const int width = textWidth < 30 ? juce::jmin (avail, 70) : juce::jmin (avail, juce::jmin (textWidth, 220) + 40);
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
    termField.setEnabled (on && searchTerms.size() < maxTerms);
    for (auto* label : { &termMatchingLabel, &searchTermsLabel, &filePathLabel })
        label->setColour (juce::Label::textColourId, on ? labelOn : labelOff);
    termMatching.repaint();
    filePath.repaint();
}

void SmartCollectionEditorModal::refreshAIClassificationUI()
{
    const bool builtIn = selectedRowIsBuiltIn();
    aiMode.choice = builtIn || aiFilterEnabled || ! selectedAITypes.isEmpty();
    aiMode.locked = builtIn;
    aiMode.repaint();
    aiTypes.repaint();
}

//==============================================================================
void SmartCollectionEditorModal::mouseDown (const juce::MouseEvent& e)
{
    if (! panelArea.contains (e.getEventRelativeTo (this).getPosition()))
        handleCloseClicked();
}

bool SmartCollectionEditorModal::keyPressed (const juce::KeyPress& key)
{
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
    panelArea = juce::Rectangle<int> (juce::jmax (0, juce::jmin (W, 784) - 24), juce::jmax (0, juce::jmin (H, 624) - 24))
                    .withCentre (getLocalBounds().getCentre());
    auto content = panelArea.reduced (10);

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
    enabledLabel.setBounds (enabledRow.removeFromLeft (46));
    enabledToggle->setBounds (enabledRow.getX(), enabledRow.getCentreY() - 12, 42, 24);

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
        int y = contentCard.getY() + 8 + 20;
        aiMode.setBounds (inner.getX(), y, inner.getWidth(), 26);
        y += 26 + 5;
        aiTypes.setBounds (inner.getX(), y, inner.getWidth(), AITypesContainer::requiredHeight());
        y += AITypesContainer::requiredHeight() + 5;
        excludeDrumsLabel.setBounds (inner.getX(), y, 94, 24);
        excludeDrumsToggle->setBounds (inner.getX() + 94, y, 42, 24);
    }
    // Keyword rules.
    {
        auto inner = keywordCard.reduced (12, 0);
        int y = keywordCard.getY() + 8 + 20;
        useTermsLabel.setBounds (inner.getX(), y, 102, 24);
        useTermsToggle->setBounds (inner.getX() + 102, y, 42, 24);
        y += 24 + 4;
        const int pathX = inner.getX() + 120 + 12;
        const int pathWidth = juce::jmax (0, juce::jmin (120, inner.getRight() - pathX));
        termMatchingLabel.setBounds (inner.getX(), y, 120, 14);
        filePathLabel.setBounds (pathX, y, pathWidth, 14);
        y += 14;
        termMatching.setBounds (inner.getX(), y, 120, 26);
        filePath.setBounds (pathX, y, pathWidth, 26);
        y += 26 + 5;
        auto fieldRow = juce::Rectangle<int> (inner.getX(), y, inner.getWidth(), 26);
        const int textWidth = uiFont (13.0f).getStringWidth (addTermButton->getButtonText());
        addTermButton->setBounds (fieldRow.removeFromRight (textWidth < 25 ? 52 : textWidth + 28));
        termField.setBounds (fieldRow);
        y += 26 + 3;
        searchTermsLabel.setBounds (inner.getX(), y, inner.getWidth(), 16);
        y += 16 + 2;
        termViewport.setBounds (inner.getX(), y, inner.getWidth(), juce::jmax (0, keywordCard.getBottom() - y));
        layoutSearchTermCards();
    }
    // Buttons from the right: Save, Close, Test; the rest shows the Test result.
    saveButton->setBounds (buttonRow.removeFromRight (88));
    buttonRow.removeFromRight (6);
    closeButton->setBounds (buttonRow.removeFromRight (90));
    buttonRow.removeFromRight (6);
    testButton->setBounds (buttonRow.removeFromRight (78));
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
    g.drawText (title.toUpperCase(), juce::Rectangle<float> (badge.getRight() + 6.0f, badge.getY(), (float) card.getRight() - badge.getRight() - 70.0f, 20.0f),
                juce::Justification::centredLeft, true);
}

void SmartCollectionEditorModal::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x94));
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (panelArea.toFloat(), 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (panelArea.toFloat().reduced (0.5f), 8.0f, 1.0f);
    paintSectionCard (g, identityCard, 1, TRANS ("Identity"));
    paintSectionCard (g, contentCard, 2, TRANS ("Content"));
    paintSectionCard (g, keywordCard, 3, TRANS ("Keyword Rules"));
    if (hasTestResult && ! testResultArea.isEmpty())
    {
        g.setFont (uiFont (11.0f, juce::Font::bold));
        g.setColour (testResultOutdated ? juce::Colour (0xff8a8a8a) : orange);
        g.drawText (testResultText(), testResultArea, juce::Justification::centredRight, true);
    }
}
} // namespace quillo::ui
