#pragma once

#include "app/json/FiniteNumber.h"
#include "app/settings/FolderSelection.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

// The handle on "settings.json" in the data folder. Keeps nothing in memory:
// every getter reads the whole file, every setter reads, changes one key and
// atomically replaces the whole file, so any process or thread may build its own
// handle and sees the others' changes at its next read. Changes are serialised
// within the process and across processes; readers never wait for them.
// Any thread; never the audio thread.
class QuilloSettings
{
public:
    // One stored browse tab.
    struct BrowseTabPersisted
    {
        juce::String kind;
        juce::String param;
        int tempoIdx = 0;
        FolderSelection folderSelection;
        juce::String search;
        int sortColumnId = 2;
        bool sortForwards = true;
        juce::var columnFilters;
        bool similarityActive = false;
        bool similarityIsRandomSet = false;
        bool similarityPreserveOrder = false;
        juce::String similaritySourceName;
        int randomSetDrums = 0;
        int randomSetBass = 0;
        int randomSetChords = 0;
        int randomSetMelodies = 0;
        juce::String randomSetKey;
        bool randomSetActive = false;
        juce::int64 randomSetReferenceId = 0;
        std::vector<juce::int64> similarityResultIds;
        std::vector<std::pair<juce::int64, float>> similarityScores;
    };

    // One item pinned to the top of the sidebar.
    struct BrowsePinnedItem
    {
        juce::String kind; // "folderRoot", "subfolder", "flexibleCollection" or "builtIn"
        juce::String id;
        juce::String path;
    };

    // The collection chosen last.
    struct BrowseCollectionState
    {
        int kind = 0;
        juce::String param;
        int tempoIdx = 0;
    };

    // An empty folder means the user's data folder.
    explicit QuilloSettings (const juce::File& dataFolder = {});

    const juce::File& getSettingsFile() const { return settingsFile; }

    //==============================================================================
    // Always an object; an unreadable file is quarantined and an empty object returned.
    juce::var loadObject() const;
    // Replaces the file with the object, unless the file on disk became unreadable.
    void writeObject (const juce::var& object) const;
    // One read, change and write of the whole file under the settings lock, so
    // concurrent changes of other threads and processes are not lost. Use this
    // for every change of a key without a named setter.
    void updateObject (const std::function<void (juce::DynamicObject&)>& change) const;

    // The value of a key when present (whatever its type), else the fallback.
    juce::var getValue (const juce::Identifier& key, const juce::var& fallback) const;
    // A whole-number key (int or juce::int64), the fallback when it is missing or holds a
    // number the type cannot (1e300).
    template <typename Integer>
    Integer getWholeValue (const juce::Identifier& key, Integer fallback) const
    {
        return quillo::json::wholeNumberOr (getValue (key, fallback), fallback);
    }
    void setValue (const juce::Identifier& key, const juce::var& value) const;

    juce::String sanitiseUiLanguage (const juce::String& language) const;
    // Converts the older "settings.xml" once, while no "settings.json" exists.
    void migrateFromLegacyIfNeeded();

    // Readers of the earlier generation's "config.json" (the default one for an empty file).
    juce::var loadLegacyGenres (const juce::File& configFile) const;
    juce::var loadLegacyFlexibleCollections (const juce::File& configFile) const;
    juce::var loadLegacyConfigValue (const juce::String& key, const juce::File& configFile) const;
    static juce::var forceDrumExclusionOnLegacyBuiltIns (juce::var collections);

    //==============================================================================
    bool getStopPlaybackOnDrag() const;
    void setStopPlaybackOnDrag (bool stop);
    void setStopPlaybackOnFocusLost (bool stop);
    juce::String getPlaybackQuantization() const;
    void setPlaybackQuantization (const juce::String& quantization);
    bool getDawSyncEnabled() const;
    void setDawSyncEnabled (bool enabled);
    bool getAutoFollowDAWTransport() const;
    void setAutoFollowDAWTransport (bool follow);
    bool getAuditionUsesFileTempo() const;
    // The Doruvu's loopback command server for the tool program; off unless chosen.
    bool getRemoteControlEnabled() const;
    void setRemoteControlEnabled (bool enabled);
    float getSynthMasterVolume() const;
    void setLastSetName (const juce::String& name);
    bool getBackgroundScanEnabled() const;
    void setBackgroundScanEnabled (bool enabled);
    int getBackgroundScanFolderCursor() const;
    void setBackgroundScanFolderCursor (int cursor);
    std::vector<juce::int64> getBackgroundScanCycleFolderIds() const;
    void setBackgroundScanCycleFolderIds (const std::vector<juce::int64>& folderIds);
    juce::int64 getBackgroundScanCycleCompleteMs() const;
    void setBackgroundScanCycleCompleteMs (juce::int64 epochMs);
    juce::String getDismissedUpdateVersion() const;
    juce::var getGenres() const;
    void setGenres (const juce::var& genres);
    juce::var getFlexibleCollections() const;
    void setFlexibleCollections (const juce::var& collections);
    void setBrowseDrumMapSelectedMapping (juce::String mappingName);
    void setBrowseDrumMapTableLayout (juce::String layout);
    // The Split tool: voice count 2-5 (missing: 2); voice order 1 bottom-up, 2 top-down,
    // 3 pitch range (stored "BottomUp", "TopDown", "PitchRange"; anything else is
    // bottom-up); the drum-mapping file name (empty: the standard map); the GM program
    // per output channel, -1..127 (-1: none).
    int getBrowseSplitVoiceCount() const;
    void setBrowseSplitVoiceCount (int count);
    int getBrowseSplitVoiceDirection() const;
    void setBrowseSplitVoiceDirection (int direction);
    juce::String getBrowseSplitDrumMap() const;
    void setBrowseSplitDrumMap (const juce::String& fileName);
    std::array<int, 16> getBrowseSplitInstruments() const;
    void setBrowseSplitInstruments (const std::array<int, 16>& programs);
    bool getAutoPlayEnabled() const;
    void setAutoPlayEnabled (bool enabled);
    bool getShowSubfolderCounts() const;
    void setShowSubfolderCounts (bool show);
    bool getBrowseShowCollectionCounts() const;
    void setBrowseShowCollectionCounts (bool show);
    bool getShowEmptyFolders() const;
    void setShowEmptyFolders (bool show);
    juce::int64 getLastBrowseFileId() const;
    void setLastBrowseFileId (juce::int64 fileId);
    bool getSearchLiveTyping() const;
    void setSearchLiveTyping (bool live);
    bool getTooltipsEnabled() const;
    void setTooltipsEnabled (bool enabled);
    void setBrowseLeftCollapsed (bool collapsed);
    int getBrowseWindowW() const;
    int getBrowseWindowH() const;
    juce::String getUiLanguage() const;
    void setUiLanguage (const juce::String& language);
    bool getLoopPlaybackEnabled() const;
    void setLoopPlaybackEnabled (bool enabled);
    juce::String getAutoFollowSource() const;
    juce::String getUsageConsent() const;
    void setUsageConsent (const juce::String& consent);
    void setLegacyImportPromptShown (bool shown);
    void setLegacyImportDeclined (bool declined);
    void setBrowseCollFlexibleExpanded (bool expanded);
    void setDrawerActiveTab (int tab);
    void setDrawerCollapsed (bool collapsed);
    void setBrowseVariationsTemperature (double temperature);
    void setBrowseInspectorWidth (int width);
    bool getAutoRevealToolTab() const;
    void setAutoRevealToolTab (bool reveal);
    juce::StringArray getRecentSearchTerms() const;
    juce::StringArray getBrowseChordFitRecentRefs() const;
    void setBrowseChordFitRecentRefs (const juce::StringArray& references);
    void setBrowseCollectionsCollapsed (bool collapsed);
    void setBrowseFoldersCollapsed (bool collapsed);
    juce::String getGalaxyViewMode() const;
    bool getLargeLibraryCountTipShown() const;
    void setLargeLibraryCountTipShown (bool shown);
    juce::var getBatchRename() const;
    int getAnalysisDuplicateStrictness() const;
    void setAnalysisDuplicateStrictness (int strictness);
    void setBrowseTableHeader (const juce::String& headerState);
    void setRhythmFilterFamily (const juce::String& family);
    void setLastSmartCollectionId (const juce::String& collectionId);
    int getHooksMinLen() const;
    int getHooksMaxLen() const;
    int getHooksTolerance() const;
    int getHooksMinFrequency() const;

    // The maker's web addresses and access tokens. Their defaults are the built-in
    // values; the keys exist so a build or a test can point elsewhere. The tokens
    // are secrets: never log or show them.
    juce::String getUpdateCheckUrl() const;
    juce::String getChangelogUrl() const;
    juce::String getDownloadUrl() const;
    juce::String getFeedbackUrl() const;
    juce::String getFeedbackToken() const;
    juce::String getUsageIngestUrl() const;
    juce::String getUsageIngestToken() const;

    //==============================================================================
    // Browse state: tabs, pinned items, last collection, folder tree.
    void setBrowseTabs (const std::vector<BrowseTabPersisted>& tabs);
    std::vector<BrowseTabPersisted> getBrowseTabs() const;
    void setBrowsePinnedItems (const std::vector<BrowsePinnedItem>& items);
    std::vector<BrowsePinnedItem> getBrowsePinnedItems() const;
    void setLastBrowseCollection (const BrowseCollectionState& collection);
    void clearLastBrowseCollection();
    void setBrowseFolderSelectedPaths (const juce::StringArray& paths);
    void setBrowseFolderExpandedPaths (const juce::StringArray& paths);
    juce::StringArray getBrowseFolderSelectedPaths() const;
    juce::StringArray getBrowseFolderExpandedPaths() const;

    // Adds the selection stored in a tab object to `selection`.
    static void readFolderSelection (const juce::DynamicObject& tab, FolderSelection& selection);
    // Sets the tab object's "folderIds" and "folderPathPrefixes", empty arrays included.
    static void writeFolderSelection (juce::DynamicObject& tab, const FolderSelection& selection);

private:
    juce::File settingsFile;
    juce::File legacySettingsFile;
};
