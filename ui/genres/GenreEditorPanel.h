#pragma once

#include "core/genres/FolderClusterEngine.h"
#include "core/genres/GenreDefinition.h"
#include "ui/genres/GenreEditorModel.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>


namespace quillo::ui
{
class LibraryPort;

// The modal genre editor over the whole browse window: a list of the genres on the
// left, the selected genre's fields on the right. It draws a GenreEditorModel, the
// working copy that reaches the genre manager, the settings and the library only
// through Save, and hands input to it.
//
// Threads: the message thread only. The shared generation counters and destroyedFlag
// are the one state that deferred calls and background jobs hold; they may outlive
// the panel and drop their results once either has moved on.
class GenreEditorPanel : public juce::Component, public juce::ListBoxModel
{
public:
    class KeywordChip;
    class PinnedFolderChip;
    class ColorSwatch;
    class MatchingFoldersPreview;
    class SuggestionsHeader;
    class SuggestionsPanel;
    class GenreWizardPanel;
    using WizardGenreCard = quillo::ui::WizardGenreCard;

    using SharedFlag = std::shared_ptr<std::atomic<bool>>;
    using SharedGeneration = std::shared_ptr<std::atomic<int>>;
    // Opens a folder chooser at the start folder and hands back the pick (empty when cancelled).
    using FolderChooser = std::function<void (const juce::File& start, std::function<void (const juce::File&)> deliver)>;

    // Answers are dropped once the window starts closing (its lifetime token) or the panel goes.
    GenreEditorPanel (LibraryPort& library, SharedFlag windowLifetime);
    ~GenreEditorPanel() override;

    //==== juce::Component and the list model ====================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    //==== What the editor shows ==================================================
    GenreEditorModel& model() noexcept { return state; }
    const GenreEditorModel& model() const noexcept { return state; }
    juce::ListBox& getGenreList() noexcept { return genreList; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextEditor& getKeywordInput() noexcept { return keywordInput; }
    juce::TextEditor& getFolderInput() noexcept { return folderInput; }
    PillToggle& getEnabledToggle() noexcept { return enabledToggle; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getMatchingFoldersLabel() noexcept { return matchingFoldersLabel; }
    StyledButton& getSaveButton() noexcept { return saveButton; }
    StyledButton& getTestButton() noexcept { return testButton; }
    StyledButton& getCloseButton() noexcept { return closeButton; }
    StyledButton& getFoldersTabButton() noexcept { return foldersTabButton; }
    StyledButton& getBrowseFolderButton() noexcept { return browseFolderButton; }
    StyledButton& getWizardButton() noexcept { return *wizardButton; }
    StyledButton& getHelpButton() noexcept { return *helpButton; }
    juce::Viewport& getMatchingViewport() noexcept { return matchingViewport; }
    juce::Viewport& getKeywordChipViewport() noexcept { return keywordChipViewport; }
    MatchingFoldersPreview& getMatchingPreview() noexcept { return *matchingPreview; }
    SuggestionsHeader& getSuggestionsHeader() noexcept { return *suggestionsHeader; }
    SuggestionsPanel& getSuggestionsPanel() noexcept { return *suggestionsPanel; }
    GenreWizardPanel& getWizard() noexcept { return *wizardPanel; }
    const juce::OwnedArray<ColorSwatch>& getColourSwatches() const noexcept { return colorSwatches; }
    const juce::OwnedArray<KeywordChip>& getKeywordChips() const noexcept { return keywordChips; }
    const juce::OwnedArray<PinnedFolderChip>& getFolderChips() const noexcept { return folderChips; }
    // The generations of the wizard's and the suggestions' scans; a new scan raises its own.
    int getWizardScanGeneration() const noexcept { return wizardGeneration->load(); }
    int getSuggestionScanGeneration() const noexcept { return suggestionScanGeneration->load(); }

    //==== The working copy and the right-hand fields ============================
    void applyCurrentEditsToWorkingCopy();
    void populateRightPanel();
    void updateColorSelection (juce::Colour colour);
    void rebuildKeywordChips();
    void rebuildPinnedFolderChips();

    void setupComponents();
    void updateLayout();
    // The card the backdrop frames; presses outside it close the editor.
    juce::Rectangle<int> getCardBounds() const;

    //==== The controls' flows ====================================================
    void addGenre();
    void addKeyword();
    void showTab (int tab);
    void pinTypedFolder();
    void browseForPinFolder();
    void toggleWizard();
    void showHelp();

    //==== Save, close, delete, preview and pins ==================================
    void handleSaveClicked();
    void handleCloseClicked();
    void refreshFileCountCache();
    void showSavedFeedback();
    void handleDeleteClicked();
    void updateMatchingPreview();
    // The preview's counts as they come back: the pins' rows, then the busiest folders.
    struct PreviewRead
    {
        std::vector<std::pair<juce::String, int>> pins; // each row's label and count
        std::vector<std::pair<juce::String, int>> folders;
        size_t waiting = 0;
    };
    void showMatchingPreview (const PreviewRead& read);
    void addPinnedFolder (const juce::String& folderText);

    //==== The scans (the test run, the wizard and the folder suggestions) ========
    void handleTestClicked();
    void showWizard();
    void startFolderScan();
    // Opens or closes the folder suggestions; the first opening starts their scan.
    void toggleSuggestions();
    // Adds a keyword a genre lacks (exact text) and marks the copy changed; false when it was there.
    bool addKeywordOnce (int genreIndex, const juce::String& keyword);
    // The "+" of a suggestion row: its name becomes a keyword of the selected genre.
    void adoptSuggestion (int row);
    // The wizard's Add: the selected cards join the working copy and the wizard closes.
    GenreEditorModel::WizardOutcome addWizardGenres (const std::vector<WizardGenreCard>& cards);

    std::function<void()> onClose;
    std::function<void()> onGenresSaved;
    // Replaces the system's folder chooser (tests); unset, a juce::FileChooser opens.
    FolderChooser chooseFolder;

    // Where the next pin chooser opens; one value for the whole process, never stored.
    static juce::File sLastBrowsedPinFolder;

private:
    // A callback run once by the message loop after a delay; deleting it cancels it.
    class OneShot : private juce::Timer
    {
    public:
        explicit OneShot (std::function<void()> call) : call (std::move (call)) {}
        ~OneShot() override { stopTimer(); }
        using juce::Timer::startTimer;

    private:
        void timerCallback() override
        {
            stopTimer();
            call();
        }
        std::function<void()> call;
    };

    void markDirty();
    template <typename Chip>
    void rebuildChips (juce::OwnedArray<Chip>& chips, juce::Component& container, juce::StringArray GenreDefinition::*list,
                       void (GenreEditorPanel::*rebuild)());
    void removeChipEntry (juce::StringArray GenreDefinition::*list, void (GenreEditorPanel::*rebuild)(), int index);
    // The save itself; true only when the processor took the list.
    bool saveWorkingCopy();
    void closeEditor();

    LibraryPort& library;
    GenreEditorModel state;
    // Set while the fields are filled from the model: their callbacks change nothing.
    bool isPopulating = false;

    StyledButton addGenreButton { "+Add", StyledButton::Secondary };
    StyledButton deleteGenreButton { "-Delete", StyledButton::Secondary };
    juce::ListBox genreList { "GenreList" };
    juce::Label nameLabel, enabledLabel, colorLabel, keywordsLabel, matchingFoldersLabel;
    juce::TextEditor nameEditor, keywordInput, folderInput;
    PillToggle enabledToggle { {}, PillToggle::Switch };
    StyledButton addKeywordButton { "Add", StyledButton::Secondary };
    StyledButton keywordsTabButton { "Keywords", StyledButton::Secondary };
    StyledButton foldersTabButton { "Folders", StyledButton::Secondary };
    StyledButton browseFolderButton { "Browse...", StyledButton::Secondary };
    std::unique_ptr<MatchingFoldersPreview> matchingPreview;
    juce::Viewport matchingViewport;
    juce::Viewport keywordChipViewport;
    juce::Component keywordChipContainer;
    juce::Viewport folderChipViewport;
    juce::Component folderChipContainer;
    std::unique_ptr<SuggestionsHeader> suggestionsHeader;
    std::unique_ptr<SuggestionsPanel> suggestionsPanel;
    juce::Viewport suggestionsViewport;
    std::unique_ptr<StyledButton> wizardButton;
    std::unique_ptr<StyledButton> helpButton;
    std::unique_ptr<GenreWizardPanel> wizardPanel;
    StyledButton saveButton { "Save", StyledButton::Primary };
    StyledButton testButton { "Test", StyledButton::Secondary };
    StyledButton closeButton { "Close", StyledButton::Quiet };
    juce::OwnedArray<ColorSwatch> colorSwatches;
    juce::OwnedArray<KeywordChip> keywordChips;
    juce::OwnedArray<PinnedFolderChip> folderChips;
    SharedGeneration suggestionScanGeneration = std::make_shared<std::atomic<int>> (0);
    SharedGeneration wizardGeneration = std::make_shared<std::atomic<int>> (0);
    SharedFlag windowLifetime;
    SharedFlag destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    // The newest read of the files per genre; raised when another is asked.
    SharedFlag countsAsked = std::make_shared<std::atomic<bool>> (false);
    SharedFlag previewAsked = std::make_shared<std::atomic<bool>> (false);
    SharedGeneration testGeneration = std::make_shared<std::atomic<int>> (0);
    std::unique_ptr<OneShot> savedFeedbackEnd;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenreEditorPanel)
};
} // namespace quillo::ui
