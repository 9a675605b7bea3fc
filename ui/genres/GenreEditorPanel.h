#pragma once

#include "core/genres/FolderClusterEngine.h"
#include "core/genres/GenreDefinition.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class GenreManager;

namespace quillo::ui
{
class LibraryPort;

// The modal genre editor over the whole browse window: a list of the genres on the
// left, the selected genre's fields on the right, all on a working copy that reaches
// the genre manager, the settings and the library only through Save.
//
// Threads: the message thread only. The shared generation counters and destroyedFlag
// are the one state that deferred calls and background jobs hold; they may outlive
// the panel and drop their results once either has moved on.
//
// The state members are public: the wizard, the suggestions and the tests work on them.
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
    struct WizardGenreCard;

    using SharedFlag = std::shared_ptr<std::atomic<bool>>;
    using SharedGeneration = std::shared_ptr<std::atomic<int>>;
    // Opens a folder chooser at the start folder and hands back the pick (empty when cancelled).
    using FolderChooser = std::function<void (const juce::File& start, std::function<void (const juce::File&)> deliver)>;

    GenreEditorPanel (GenreManager& genreManager, LibraryPort& library);
    ~GenreEditorPanel() override;

    //==== juce::Component and the list model ====================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    //==== The working copy and the right-hand fields ============================
    void applyCurrentEditsToWorkingCopy();
    void populateRightPanel();
    void updateColorSelection (juce::Colour colour);
    void rebuildKeywordChips();
    void rebuildPinnedFolderChips();
    static const std::vector<juce::Colour>& getColorPresets();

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
    void addPinnedFolder (const juce::String& folderText);

    //==== The scans (the test run, the wizard and the folder suggestions) ========
    void handleTestClicked();
    void showWizard();
    void startFolderScan();
    void refreshSuggestionsMatchState();
    // Adds a keyword a genre lacks (exact text) and marks the copy changed; false when it was there.
    bool addKeywordOnce (GenreDefinition& genre, const juce::String& keyword);

    std::function<void()> onClose;
    std::function<void()> onGenresSaved;
    // Replaces the system's folder chooser (tests); unset, a juce::FileChooser opens.
    FolderChooser chooseFolder;

    GenreManager& genreManager;
    LibraryPort& library;
    std::vector<GenreDefinition> workingGenres;
    std::vector<GenreDefinition> savedGenres;
    juce::StringArray deletedGenreNames;
    std::map<juce::String, int> fileCountByGenre;
    int selectedIndex = -1;
    bool hasUnsavedChanges = false;
    bool isPopulating = false;
    bool hasSavedOnce = false;
    bool recountPending = false;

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
    int activeTab = 0;
    bool suggestionsExpanded = false;
    bool suggestionsScanned = false;
    bool suggestionsScanning = false;
    bool suggestionsShowAll = false;
    std::vector<FolderClusterEngine::Cluster> folderSuggestions;
    SharedGeneration suggestionScanGeneration = std::make_shared<std::atomic<int>> (0);
    bool wizardShowing = false;
    std::map<juce::String, int> wizardFolderCounts;
    SharedGeneration wizardGeneration = std::make_shared<std::atomic<int>> (0);
    SharedFlag destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    SharedGeneration testGeneration = std::make_shared<std::atomic<int>> (0);
    bool testRunning = false;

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

    bool hasValidSelection() const noexcept;
    void markDirty();
    template <typename Chip>
    void rebuildChips (juce::OwnedArray<Chip>& chips, juce::Component& container, juce::StringArray GenreDefinition::*list,
                       void (GenreEditorPanel::*rebuild)());
    void removeChipEntry (juce::StringArray GenreDefinition::*list, void (GenreEditorPanel::*rebuild)(), int index);
    // The save itself; true only when the processor took the list.
    bool saveWorkingCopy();
    void closeEditor();

    std::unique_ptr<OneShot> savedFeedbackEnd;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenreEditorPanel)
};
} // namespace quillo::ui
