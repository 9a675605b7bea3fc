#pragma once

#include "core/collections/FlexibleCollection.h"
#include "ui/session/WindowWorkers.h"
#include "ui/smartcollections/SmartCollectionEditorModel.h"
#include "ui/smartcollections/SmartCollectionWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class LibraryPort;
class PillToggle;
class StyledButton;

// The modal editor of smart collections: the list of all collections on the left,
// the selected one's form on the right. It draws a SmartCollectionEditorModel, its own
// copy of the list, and hands input to it; Save and Delete hand the whole list to the
// processor. Threads: everything on the message
// thread except the Test count, which the library port runs on testPool with its own database
// connection; the shared destroyed flag is the only state both sides touch (the
// job's connection is cancelled by it, the completion checks it).
class SmartCollectionEditorModal : public juce::Component,
                                   public juce::ListBoxModel,
                                   public juce::TextEditor::Listener,
                                   public juce::Timer
{
public:
    using ColorSwatch = CollectionColorSwatch;

    SmartCollectionEditorModal (LibraryPort& library, WindowWorkers& workers);
    ~SmartCollectionEditorModal() override;

    //==== juce::Component, the list model, the timer and the term field ========
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void timerCallback() override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    //==== What the editor shows ==================================================
    SmartCollectionEditorModel& model() noexcept { return state; }
    const SmartCollectionEditorModel& model() const noexcept { return state; }
    juce::TextEditor& getNameField() noexcept { return nameField; }
    juce::TextEditor& getIconField() noexcept { return iconField; }
    juce::TextEditor& getTermField() noexcept { return termField; }
    PillToggle& getUseTermsToggle() noexcept { return *useTermsToggle; }
    AIModeSegment& getAIMode() noexcept { return aiMode; }
    AITypesContainer& getAITypes() noexcept { return aiTypes; }
    juce::Label& getSearchTermsLabel() noexcept { return searchTermsLabel; }
    StyledButton& getDeleteButton() noexcept { return *deleteButton; }
    StyledButton& getTestButton() noexcept { return *testButton; }
    StyledButton& getCloseButton() noexcept { return *closeButton; }
    int getTermCardCount() const noexcept { return (int) termCards.size(); }

    //==== The controls' flows ====================================================
    // Shows a row (or none) in the list and the form.
    void selectRow (int row);
    // The collection the form describes, the typed fields read from the controls.
    FlexibleCollection createCollectionFromFormValues() const;
    bool validateFields (juce::StringArray& messages) const;
    bool handleSaveClicked (bool confirm);
    void handleCloseClicked();
    void handleDeleteClicked();
    void handleAddClicked();
    void handleTestClicked();
    void addSearchTerm (const juce::String& text);
    void refreshSearchTermCards();

    // The Test result as painted; empty when none is shown.
    juce::String testResultText() const { return state.testResultText(); }

    std::function<void (const juce::String&)> onCollectionSaved;
    std::function<void()> onClosed;

private:
    void setupComponents();
    SmartCollectionTypedFields typedFields() const;
    // Selects the model's row in the list and fills the controls from it.
    void showSelection();
    void populateEditorFields();
    void layoutSearchTermCards();
    void refreshKeywordSectionEnabled();
    void refreshAIClassificationUI();
    void updateList();
    void setSelectedColour (juce::uint32 argb);
    void showSwatchSelection();
    void leaveModal();
    void storeWorkingList();
    void paintSectionCard (juce::Graphics&, juce::Rectangle<int> card, int number, const juce::String& title) const;
    void onTestFinished (int matches, int total, const FlexibleCollection& tested, const juce::String& label);

    LibraryPort& library;
    SmartCollectionEditorModel state;
    quillo::ui::WindowWorkers::Lane testPool;
    const std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    bool selectingRow = false; // the list's own selection callbacks are ours while set

    // Children, in creation order.
    std::unique_ptr<StyledButton> addButton, deleteButton;
    juce::ListBox list { "Smart Collections" };
    juce::Label enabledLabel;
    std::unique_ptr<PillToggle> enabledToggle;
    juce::TextEditor nameField;
    juce::Label iconLabel;
    juce::TextEditor iconField;
    juce::OwnedArray<ColorSwatch> swatches;
    AIModeSegment aiMode;
    AITypesContainer aiTypes { state.getAITypes() };
    juce::Label excludeDrumsLabel;
    std::unique_ptr<PillToggle> excludeDrumsToggle;
    juce::Label useTermsLabel;
    std::unique_ptr<PillToggle> useTermsToggle;
    juce::Label termMatchingLabel;
    TermMatchingContainer termMatching;
    juce::Label searchTermsLabel;
    juce::TextEditor termField;
    std::unique_ptr<StyledButton> addTermButton;
    juce::Viewport termViewport;
    juce::Component termStrip;
    std::vector<std::unique_ptr<SearchTermCard>> termCards;
    juce::Label filePathLabel;
    SearchInFilePathContainer filePath;
    std::unique_ptr<StyledButton> saveButton, testButton, closeButton;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    juce::Rectangle<int> panelArea, identityCard, contentCard, keywordCard, testResultArea;
};
} // namespace quillo::ui
