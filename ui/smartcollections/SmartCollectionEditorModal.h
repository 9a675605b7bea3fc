#pragma once

#include "core/collections/FlexibleCollection.h"
#include "ui/session/WindowWorkers.h"
#include "ui/smartcollections/SmartCollectionWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class FlexibleCollectionManager;

namespace quillo::ui
{
class LibraryPort;
class PillToggle;
class StyledButton;

// The modal editor of smart collections: the list of all collections on the left,
// the selected one's form on the right. It edits its own copy of the list; Save and
// Delete hand the whole list to the processor. Threads: everything on the message
// thread except the Test count, which runs on testPool with its own database
// connection; the shared destroyed flag is the only state both sides touch (the
// job's connection is cancelled by it, the completion checks it).
class SmartCollectionEditorModal : public juce::Component,
                                   public juce::ListBoxModel,
                                   public juce::TextEditor::Listener,
                                   public juce::Timer
{
public:
    using ColorSwatch = CollectionColorSwatch;

    SmartCollectionEditorModal (FlexibleCollectionManager& manager, LibraryPort& library);
    ~SmartCollectionEditorModal() override;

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

    void selectRow (int row);
    void populateEditorFields (int row);
    void clearEditorFields();
    FlexibleCollection createCollectionFromFormValues() const;
    static bool formFieldsEqual (const FlexibleCollection& a, const FlexibleCollection& b);
    bool validateFields (juce::StringArray& messages) const;
    bool handleSaveClicked (bool confirm);
    void handleCloseClicked();
    void handleDeleteClicked();
    void handleAddClicked();
    void handleTestClicked();
    void addSearchTerm (const juce::String& text);
    static juce::String sanitizeSearchTerm (const juce::String& text);
    void refreshSearchTermCards();
    void layoutSearchTermCards();
    void refreshKeywordSectionEnabled();
    void refreshAIClassificationUI();

    static bool isBuiltInCollectionId (const juce::String& id);
    static bool isUserDefinedCollectionId (const juce::String& id);
    juce::String generateInternalNameFromDisplayName (const juce::String& displayName, int rowToLeaveOut) const;

    // The Test's count on its own connection (worker thread); both 0 when the library did not open.
    struct TestCounts
    {
        int matches = 0, total = 0;
    };
    static TestCounts countMatches (const juce::File& databaseFile, const FlexibleCollection& collection, const std::atomic<bool>* cancel);

    // The Test result as painted; empty when none is shown.
    juce::String testResultText() const;

    FlexibleCollectionManager& collectionManager;
    LibraryPort& library;
    std::vector<FlexibleCollection> collections;
    int selectedRow = -1;
    FlexibleCollection baselineCollection;
    bool newCollectionPending = false;
    bool testRunning = false;
    bool hasTestResult = false;
    int testMatchCount = 0, testTotalCount = 0;
    FlexibleCollection testedCollection;
    bool testResultOutdated = false;
    int userCollectionCount = 0;
    juce::uint32 selectedColour = FlexibleCollection::defaultColour;
    juce::StringArray searchTerms;
    juce::StringArray selectedAITypes;
    bool aiFilterEnabled = false;
    quillo::ui::WindowWorkers::Lane testPool { 1 };
    const std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    std::function<void (const juce::String&)> onCollectionSaved;
    std::function<void()> onClosed;
    juce::String lastSmartCollectionId;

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
    AITypesContainer aiTypes { selectedAITypes };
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

private:
    void setupComponents();
    void updateList();
    void setSelectedColour (juce::uint32 argb);
    void leaveModal();
    void storeWorkingList();
    void paintSectionCard (juce::Graphics&, juce::Rectangle<int> card, int number, const juce::String& title) const;
    bool selectedRowIsBuiltIn() const;
    bool deletePendingAddition();
    void onTestFinished (int matches, int total, const FlexibleCollection& tested, const juce::String& label);

    bool selectingRow = false; // the list's own selection callbacks are ours while set
};
} // namespace quillo::ui
