#pragma once

#include "core/genres/FolderClusterEngine.h"
#include "core/genres/GenreDefinition.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <utility>
#include <vector>

namespace quillo::ui
{
// One genre the wizard proposes; the first five fields are a GenreDefinition's.
struct WizardGenreCard
{
    juce::String name;
    juce::Colour color;
    juce::StringArray keywords;
    juce::StringArray pinnedFolders;
    bool enabled = true;
    bool selected = false;
    bool fromFolders = false;
    int fileCount = 0;
    bool exists = false;
};

// What the genre editor shows and edits, without a window: the working copy of the
// genres with the selection, what Save compares it with, the file counts, the open
// tab, the folder suggestions and the wizard's folder counts. Edits mark the copy
// changed; nothing reaches the genre manager or the library from here.
// Message thread.
class GenreEditorModel
{
public:
    using Cluster = FolderClusterEngine::Cluster;

    explicit GenreEditorModel (std::vector<GenreDefinition> genres);

    // The colours a genre can take; a new genre takes the one of its count.
    static const std::vector<juce::Colour>& colourPresets();

    //==== The working copy =======================================================
    const std::vector<GenreDefinition>& getGenres() const noexcept { return workingGenres; }
    // Replaces the working copy as it stands; marks nothing changed.
    void setGenres (std::vector<GenreDefinition> genres) { workingGenres = std::move (genres); }
    const std::vector<GenreDefinition>& getSavedGenres() const noexcept { return savedGenres; }
    const juce::StringArray& getDeletedNames() const noexcept { return deletedGenreNames; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    void select (int index) noexcept { selectedIndex = index; }
    bool hasValidSelection() const noexcept;
    // The selected genre, or null.
    const GenreDefinition* selectedGenre() const noexcept;
    // The fields as typed (the name trimmed) into the selected genre.
    void applyEdits (const juce::String& typedName, bool enabled);
    // False without a selection; marks nothing changed (the panel does, unless it fills its fields).
    bool setSelectedColour (juce::uint32 argb);
    // Appends a genre under the next free name with the preset of its count; its index.
    int addGenre (std::int64_t nowMs);
    // Adds the typed keyword (trimmed, repeats kept) to the selected genre; false when empty or none is selected.
    bool addKeyword (const juce::String& typed);
    // Adds a keyword a genre lacks (exact text); false when it was there.
    bool addKeywordOnce (int genreIndex, const juce::String& keyword);
    bool removeKeyword (int index);
    bool removePinnedFolder (int index);
    // Pins a checked folder to the selected genre.
    bool pinFolder (const juce::String& path);
    // Removes the selected genre, remembering for Save the name it was asked under; false
    // with nothing selected. The selection then stands for the genre that moved up, or
    // for none past the end, until clampSelection: the list hears of the removal first.
    bool deleteSelected (const juce::String& askedName);
    // A selection past the end selects the last genre.
    void clampSelection() noexcept { selectedIndex = juce::jmin (selectedIndex, (int) workingGenres.size() - 1); }

    struct WizardOutcome
    {
        int created = 0, merged = 0;
    };
    // The selected cards: new genres appended, existing ones (names ignoring case) given
    // the keywords they lack. Marks the copy changed, whatever was selected.
    WizardOutcome adoptWizardCards (const std::vector<WizardGenreCard>& cards);

    //==== Save ===================================================================
    bool hasUnsavedChanges() const noexcept { return unsavedChanges; }
    void setUnsavedChanges (bool changed) noexcept { unsavedChanges = changed; }
    // The first name a save would refuse, or empty.
    juce::String firstNameProblem() const;
    // The genres the working copy adds to the saved ones.
    juce::StringArray createdNames() const;
    // The copy was saved: it becomes the saved one and the counts wait for the recount.
    void markSaved();
    bool hasSavedOnce() const noexcept { return savedOnce; }
    bool isRecountPending() const noexcept { return recountPending; }
    void recountDone() noexcept { recountPending = false; }

    //==== Counts and the matching preview ========================================
    // The library's counts per genre, and 0 for every saved genre without files.
    void setFileCounts (const std::vector<std::pair<juce::String, int>>& libraryCounts);
    const std::map<juce::String, int>& getFileCounts() const noexcept { return fileCountByGenre; }
    int fileCountOf (const juce::String& genreName) const;
    // Whether the preview shows the last saved scan rather than the selected genre as edited.
    bool showsLastSavedScan() const;
    // The preview's text when it lists no folder.
    juce::String emptyPreviewText() const;

    //==== The tabs ===============================================================
    int getActiveTab() const noexcept { return activeTab; }
    // 1 the folders, anything else the keywords.
    void showTab (int tab) noexcept { activeTab = tab == 1 ? 1 : 0; }

    //==== The folder suggestions =================================================
    bool areSuggestionsExpanded() const noexcept { return suggestionsExpanded; }
    // Opens or closes the list; true when opening it should start the one scan.
    bool toggleSuggestions();
    bool areSuggestionsScanned() const noexcept { return suggestionsScanned; }
    bool areSuggestionsScanning() const noexcept { return suggestionsScanning; }
    void suggestionScanStarted() noexcept { suggestionsScanning = true; }
    void suggestionScanFinished (std::vector<Cluster> suggestions);
    // Back to before any scan.
    void clearSuggestions();
    const std::vector<Cluster>& getSuggestions() const noexcept { return folderSuggestions; }
    bool showsAllSuggestions() const noexcept { return suggestionsShowAll; }
    void setShowAllSuggestions (bool all) noexcept { suggestionsShowAll = all; }
    // The rows the list shows: all, or the first 15.
    int shownSuggestionCount() const noexcept;
    // Marks each suggestion a keyword of some genre covers, and by which genre.
    void refreshSuggestionsMatchState();
    // Adopts an uncovered suggestion as a keyword of the selected genre and marks it
    // covered; true when the keyword was new.
    bool adoptSuggestion (int row);

    //==== The wizard and the test run ============================================
    bool isWizardShowing() const noexcept { return wizardShowing; }
    void setWizardShowing (bool showing) noexcept { wizardShowing = showing; }
    const std::map<juce::String, int>& getWizardFolderCounts() const noexcept { return wizardFolderCounts; }
    void setWizardFolderCounts (std::map<juce::String, int> counts) { wizardFolderCounts = std::move (counts); }
    int wizardTotalFiles() const;
    bool isTestRunning() const noexcept { return testRunning; }
    void setTestRunning (bool running) noexcept { testRunning = running; }

private:
    bool removeEntry (juce::StringArray GenreDefinition::*list, int index);

    std::vector<GenreDefinition> workingGenres, savedGenres;
    juce::StringArray deletedGenreNames;
    std::map<juce::String, int> fileCountByGenre;
    int selectedIndex = -1;
    bool unsavedChanges = false;
    bool savedOnce = false;
    bool recountPending = false;
    int activeTab = 0;
    bool suggestionsExpanded = false;
    bool suggestionsScanned = false;
    bool suggestionsScanning = false;
    bool suggestionsShowAll = false;
    std::vector<Cluster> folderSuggestions;
    bool wizardShowing = false;
    std::map<juce::String, int> wizardFolderCounts;
    bool testRunning = false;
};
} // namespace quillo::ui
