// The named accessors of QuilloSettings: one key each, with its default and the
// normalisation its readers rely on.
#include "app/settings/QuilloSettings.h"

#include "app/json/FiniteNumber.h"
#include "app/settings/SettingsValues.h"
#include "app/text/CaseMapping.h"

#include <cmath>

namespace
{
juce::String oneOf (const juce::String& value, std::initializer_list<const char*> kept, const char* otherwise)
{
    for (const auto* k : kept)
        if (value == k)
            return value;
    return otherwise;
}

juce::String quantization (const juce::String& value)
{
    return oneOf (value, { "bar", "song" }, "beat");
}

juce::String consent (const juce::String& value)
{
    return oneOf (value, { "granted", "denied" }, "unset");
}
} // namespace

bool QuilloSettings::getStopPlaybackOnDrag() const { return (bool) getValue ("stopPlaybackOnDrag", true); }
void QuilloSettings::setStopPlaybackOnDrag (bool stop) { setValue ("stopPlaybackOnDrag", stop); }
void QuilloSettings::setStopPlaybackOnFocusLost (bool stop) { setValue ("stopPlaybackOnFocusLost", stop); }

juce::String QuilloSettings::getPlaybackQuantization() const
{
    return quantization (getValue ("playbackQuantization", "beat").toString());
}

void QuilloSettings::setPlaybackQuantization (const juce::String& value)
{
    setValue ("playbackQuantization", quantization (value));
}

bool QuilloSettings::getDawSyncEnabled() const { return (bool) getValue ("dawSyncEnabled", false); }
void QuilloSettings::setDawSyncEnabled (bool enabled) { setValue ("dawSyncEnabled", enabled); }
bool QuilloSettings::getAutoFollowDAWTransport() const { return (bool) getValue ("autoFollowDAWTransport", false); }
void QuilloSettings::setAutoFollowDAWTransport (bool follow) { setValue ("autoFollowDAWTransport", follow); }
bool QuilloSettings::getAuditionUsesFileTempo() const { return (bool) getValue ("auditionUsesFileTempo", true); }
bool QuilloSettings::getRemoteControlEnabled() const { return (bool) getValue ("remoteControlEnabled", false); }
void QuilloSettings::setRemoteControlEnabled (bool enabled) { setValue ("remoteControlEnabled", enabled); }

float QuilloSettings::getSynthMasterVolume() const
{
    return (float) juce::jlimit (0.0, 1.0, quillo::json::finiteNumber (getValue ("synthMasterVolume", 0.5), 0.5));
}

void QuilloSettings::setLastSetName (const juce::String& name) { setValue ("lastSetName", name); }
bool QuilloSettings::getBackgroundScanEnabled() const { return (bool) getValue ("backgroundScanEnabled", true); }
void QuilloSettings::setBackgroundScanEnabled (bool enabled) { setValue ("backgroundScanEnabled", enabled); }

int QuilloSettings::getBackgroundScanFolderCursor() const
{
    return juce::jmax (0, getWholeValue ("backgroundScanFolderCursor", 0));
}

void QuilloSettings::setBackgroundScanFolderCursor (int cursor)
{
    setValue ("backgroundScanFolderCursor", juce::jmax (0, cursor));
}

std::vector<juce::int64> QuilloSettings::getBackgroundScanCycleFolderIds() const
{
    return quillo::SettingsValues::parseIdList (getValue ("backgroundScanCycleFolderIds", "").toString());
}

void QuilloSettings::setBackgroundScanCycleFolderIds (const std::vector<juce::int64>& folderIds)
{
    setValue ("backgroundScanCycleFolderIds", quillo::SettingsValues::joinIdList (folderIds));
}

juce::int64 QuilloSettings::getBackgroundScanCycleCompleteMs() const
{
    return getWholeValue ("backgroundScanCycleCompleteMs", (juce::int64) 0);
}

void QuilloSettings::setBackgroundScanCycleCompleteMs (juce::int64 epochMs)
{
    setValue ("backgroundScanCycleCompleteMs", juce::jmax ((juce::int64) 0, epochMs));
}

juce::String QuilloSettings::getDismissedUpdateVersion() const { return getValue ("dismissedUpdateVersion", "").toString(); }

juce::var QuilloSettings::getGenres() const
{
    const auto object = loadObject();
    if (object.getDynamicObject()->hasProperty ("genres"))
        return object.getDynamicObject()->getProperty ("genres");
    return loadLegacyGenres ({});
}

void QuilloSettings::setGenres (const juce::var& genres) { setValue ("genres", genres); }

juce::var QuilloSettings::getFlexibleCollections() const
{
    const auto object = loadObject();
    if (object.getDynamicObject()->hasProperty ("flexibleCollections"))
        return object.getDynamicObject()->getProperty ("flexibleCollections");
    return loadLegacyFlexibleCollections ({});
}

void QuilloSettings::setFlexibleCollections (const juce::var& collections) { setValue ("flexibleCollections", collections); }
void QuilloSettings::setBrowseDrumMapSelectedMapping (juce::String mappingName) { setValue ("browseDrumMapSelectedMapping", mappingName); }
void QuilloSettings::setBrowseDrumMapTableLayout (juce::String layout) { setValue ("browseDrumMapTableLayout", layout); }

namespace
{
// A stored number of any numeric kind; the fallback for text, objects and the rest.
bool storedNumber (const juce::var& value, double& out)
{
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return false;
    out = (double) value;
    return std::isfinite (out);
}

int clampedNumber (const juce::var& value, int low, int high, int fallback)
{
    double number = 0.0;
    if (! storedNumber (value, number))
        return fallback;
    return (int) juce::jlimit ((double) low, (double) high, number);
}
} // namespace

int QuilloSettings::getBrowseSplitVoiceCount() const { return clampedNumber (getValue ("browseSplitVoiceCount", {}), 2, 5, 2); }
void QuilloSettings::setBrowseSplitVoiceCount (int count) { setValue ("browseSplitVoiceCount", juce::jlimit (2, 5, count)); }

int QuilloSettings::getBrowseSplitVoiceDirection() const
{
    const auto stored = getValue ("browseSplitVoiceDirection", {});
    if (! stored.isString())
        return 1;
    return stored.toString() == "TopDown" ? 2 : stored.toString() == "PitchRange" ? 3 : 1;
}

void QuilloSettings::setBrowseSplitVoiceDirection (int direction)
{
    setValue ("browseSplitVoiceDirection", direction == 2 ? "TopDown" : direction == 3 ? "PitchRange" : "BottomUp");
}

juce::String QuilloSettings::getBrowseSplitDrumMap() const
{
    const auto stored = getValue ("browseSplitDrumMap", {});
    return stored.isString() ? stored.toString() : juce::String();
}

void QuilloSettings::setBrowseSplitDrumMap (const juce::String& fileName) { setValue ("browseSplitDrumMap", fileName); }

std::array<int, 16> QuilloSettings::getBrowseSplitInstruments() const
{
    std::array<int, 16> programs;
    programs.fill (-1);
    const auto value = getValue ("browseSplitInstruments", {});
    if (const auto* stored = value.getArray())
        for (int i = 0; i < juce::jmin (16, stored->size()); ++i)
            programs[(size_t) i] = clampedNumber (stored->getReference (i), -1, 127, -1);
    return programs;
}

void QuilloSettings::setBrowseSplitInstruments (const std::array<int, 16>& programs)
{
    juce::Array<juce::var> items;
    for (const int program : programs)
        items.add (juce::jlimit (-1, 127, program));
    setValue ("browseSplitInstruments", items);
}
bool QuilloSettings::getAutoPlayEnabled() const { return (bool) getValue ("autoPlayEnabled", false); }
void QuilloSettings::setAutoPlayEnabled (bool enabled) { setValue ("autoPlayEnabled", enabled); }
bool QuilloSettings::getShowSubfolderCounts() const { return (bool) getValue ("showSubfolderCounts", true); }
void QuilloSettings::setShowSubfolderCounts (bool show) { setValue ("showSubfolderCounts", show); }
bool QuilloSettings::getBrowseShowCollectionCounts() const { return (bool) getValue ("browseShowCollectionCounts", true); }
void QuilloSettings::setBrowseShowCollectionCounts (bool show) { setValue ("browseShowCollectionCounts", show); }
bool QuilloSettings::getShowEmptyFolders() const { return (bool) getValue ("showEmptyFolders", true); }
void QuilloSettings::setShowEmptyFolders (bool show) { setValue ("showEmptyFolders", show); }
juce::int64 QuilloSettings::getLastBrowseFileId() const { return getWholeValue ("lastBrowseFileId", (juce::int64) 0); }
void QuilloSettings::setLastBrowseFileId (juce::int64 fileId) { setValue ("lastBrowseFileId", fileId); }
bool QuilloSettings::getSearchLiveTyping() const { return (bool) getValue ("searchLiveTyping", false); }
void QuilloSettings::setSearchLiveTyping (bool live) { setValue ("searchLiveTyping", live); }
bool QuilloSettings::getTooltipsEnabled() const { return (bool) getValue ("tooltipsEnabled", true); }
void QuilloSettings::setTooltipsEnabled (bool enabled) { setValue ("tooltipsEnabled", enabled); }
void QuilloSettings::setBrowseLeftCollapsed (bool collapsed) { setValue ("browseLeftCollapsed", collapsed); }
int QuilloSettings::getBrowseWindowW() const { return juce::jlimit (720, 10000, getWholeValue ("browseWindowW", 880)); }
int QuilloSettings::getBrowseWindowH() const { return juce::jlimit (460, 10000, getWholeValue ("browseWindowH", 620)); }

juce::String QuilloSettings::getUiLanguage() const
{
    return sanitiseUiLanguage (getValue ("uiLanguage", "auto").toString());
}

void QuilloSettings::setUiLanguage (const juce::String& language)
{
    setValue ("uiLanguage", sanitiseUiLanguage (language));
}

bool QuilloSettings::getLoopPlaybackEnabled() const { return (bool) getValue ("loopPlaybackEnabled", true); }
void QuilloSettings::setLoopPlaybackEnabled (bool enabled) { setValue ("loopPlaybackEnabled", enabled); }

juce::String QuilloSettings::getAutoFollowSource() const
{
    const auto source = quillo::text::toLowerCase (getValue ("autoFollowSource", "browser").toString().trim());
    return source == "midistack" ? source : juce::String ("browser");
}

juce::String QuilloSettings::getUsageConsent() const { return consent (getValue ("usageConsent", "unset").toString()); }
void QuilloSettings::setUsageConsent (const juce::String& value) { setValue ("usageConsent", consent (value)); }

// One-way flags: once shown or declined, always so.
void QuilloSettings::setLegacyImportPromptShown (bool) { setValue ("legacyImportPromptShown", true); }
void QuilloSettings::setLegacyImportDeclined (bool) { setValue ("legacyImportDeclined", true); }

void QuilloSettings::setBrowseCollFlexibleExpanded (bool expanded) { setValue ("browseCollFlexibleExpanded", expanded); }
void QuilloSettings::setDrawerActiveTab (int tab) { setValue ("drawerActiveTab", tab >= 0 && tab <= 8 ? tab : 9); }
void QuilloSettings::setDrawerCollapsed (bool collapsed) { setValue ("drawerCollapsed", collapsed); }

void QuilloSettings::setBrowseVariationsTemperature (double temperature)
{
    setValue ("browseVariationsTemperature", juce::jlimit (0.5, 1.5, temperature));
}

void QuilloSettings::setBrowseInspectorWidth (int width) { setValue ("browseInspectorWidth", juce::jlimit (160, 1200, width)); }
bool QuilloSettings::getAutoRevealToolTab() const { return (bool) getValue ("autoRevealToolTab", true); }
void QuilloSettings::setAutoRevealToolTab (bool reveal) { setValue ("autoRevealToolTab", reveal); }

juce::StringArray QuilloSettings::getRecentSearchTerms() const
{
    return quillo::SettingsValues::stringList (getValue ("recentSearchTerms", {}), true, 20);
}

juce::StringArray QuilloSettings::getBrowseChordFitRecentRefs() const
{
    return quillo::SettingsValues::stringList (getValue ("browseChordFitRecentRefs", {}), true, 5);
}

void QuilloSettings::setBrowseChordFitRecentRefs (const juce::StringArray& references)
{
    juce::StringArray kept;
    for (int i = 0; i < juce::jmin (5, references.size()); ++i)
        if (references[i].isNotEmpty())
            kept.add (references[i]);
    setValue ("browseChordFitRecentRefs", quillo::SettingsValues::toArray (kept));
}

void QuilloSettings::setBrowseCollectionsCollapsed (bool collapsed) { setValue ("browseCollectionsCollapsed", collapsed); }
void QuilloSettings::setBrowseFoldersCollapsed (bool collapsed) { setValue ("browseFoldersCollapsed", collapsed); }
juce::String QuilloSettings::getGalaxyViewMode() const { return getValue ("galaxyViewMode", "galaxy").toString(); }
bool QuilloSettings::getLargeLibraryCountTipShown() const { return (bool) getValue ("largeLibraryCountTipShown", false); }
void QuilloSettings::setLargeLibraryCountTipShown (bool) { setValue ("largeLibraryCountTipShown", true); }
juce::var QuilloSettings::getBatchRename() const { return getValue ("batchRename", {}); }

int QuilloSettings::getAnalysisDuplicateStrictness() const
{
    return juce::jlimit (0, 2, getWholeValue ("analysisDuplicateStrictness", 0));
}

void QuilloSettings::setAnalysisDuplicateStrictness (int strictness)
{
    setValue ("analysisDuplicateStrictness", juce::jlimit (0, 2, strictness));
}

void QuilloSettings::setBrowseTableHeader (const juce::String& headerState) { setValue ("browseTableHeaderV3", headerState); }
void QuilloSettings::setRhythmFilterFamily (const juce::String& family) { setValue ("rhythmFilterFamily", family); }
void QuilloSettings::setLastSmartCollectionId (const juce::String& collectionId) { setValue ("lastSmartCollectionId", collectionId); }
int QuilloSettings::getHooksMinLen() const { return juce::jlimit (2, 6, getWholeValue ("hooksMinLen", 3)); }
int QuilloSettings::getHooksMaxLen() const { return juce::jlimit (6, 12, getWholeValue ("hooksMaxLen", 12)); }
int QuilloSettings::getHooksTolerance() const { return juce::jlimit (0, 3, getWholeValue ("hooksTolerance", 2)); }
int QuilloSettings::getHooksMinFrequency() const { return juce::jlimit (2, 4, getWholeValue ("hooksMinFrequency", 2)); }

juce::String QuilloSettings::getUpdateCheckUrl() const
{
    return getValue ("updateCheckUrl", "https://quillo.app/downloads/version.json").toString();
}

juce::String QuilloSettings::getChangelogUrl() const
{
    return getValue ("changelogUrl", "https://quillo.app/downloads/changelog.txt").toString();
}

juce::String QuilloSettings::getDownloadUrl() const
{
    return getValue ("downloadUrl", "https://quillo.app/downloads/Quillo.dmg").toString();
}

juce::String QuilloSettings::getFeedbackUrl() const
{
    return getValue ("feedbackUrl", "https://api.quillo.app/quillo/feedback").toString();
}

juce::String QuilloSettings::getFeedbackToken() const
{
    return getValue ("feedbackToken", "b7dd45cede5a0ff12a7060a3951212784617cdbcf00f015e47faddfac97f42be").toString();
}

juce::String QuilloSettings::getUsageIngestUrl() const
{
    return getValue ("usageIngestUrl", "https://api.quillo.app/quillo/usage").toString();
}

juce::String QuilloSettings::getUsageIngestToken() const
{
    return getValue ("usageIngestToken", "6d79eb2f837ab6022f92894f67b197fb56f0bd818bfc1c28d3af76987a8a9c50").toString();
}
