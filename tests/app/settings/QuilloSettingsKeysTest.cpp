// The named accessors' defaults and normalisations, one row per case.
#include "app/settings/QuilloSettings.h"

#include "app/settings/SettingsValues.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using quillo::test::freshFolder;

namespace
{
// Comparing JSON text is stricter than comparing vars, where the number 5 equals the string "5",
// and it compares arrays by content. An int and an int64 of the same value still print alike.
std::string text (const juce::var& value)
{
    return juce::JSON::toString (value, true).toStdString();
}

// Turns a brace list into an array var, so that a table row can spell out its expected list.
juce::var list (std::initializer_list<juce::var> items)
{
    return juce::Array<juce::var> (items);
}

// Stores `stored` (absent when null) under `key`, then reads through the getter.
struct GetterCase
{
    const char* key;
    // Raw JSON as it stands in the file, so a string brings its own quotes: R"("1000")" stores a
    // string and "300" stores a number.
    const char* stored;
    // Returns the getter's result as a var, which lets getters of different types share one table.
    std::function<juce::var (const QuilloSettings&)> read;
    juce::var expected;
};

// The expected value is compared with what the file holds under `key`, not with the getter's
// result, because the getter's own limits could hide a bad stored value.
struct SetterCase
{
    const char* key;
    std::function<void (QuilloSettings&)> write;
    juce::var expected;
};

// Like the two helpers after it, turns a getter's typed list into an array var that text() can
// print.
juce::var ids (const std::vector<juce::int64>& values)
{
    return quillo::SettingsValues::arrayOf (values, [] (juce::int64 v) { return juce::var (v); });
}

juce::var strings (const juce::StringArray& values)
{
    return quillo::SettingsValues::toArray (values);
}

juce::var programs (const std::array<int, 16>& values)
{
    return quillo::SettingsValues::arrayOf (std::vector<int> (values.begin(), values.end()), [] (int v) { return juce::var (v); });
}
} // namespace

// An absent key gives the default, a number outside the limits moves to the nearer one, and text
// outside the allowed set gives the default. The window width is thus 880 when absent, 720 for 300
// and 10000 for 20000. A stored null is not absent: it converts to 0 and ends at 720. An integer
// setting whose stored number does not fit its type gives the default and not a limit, so 1e300
// reads as 880. A volume that is not finite is treated the same way and reads as 0.5.
TEST (QuilloSettingsKeys, GettersApplyDefaultsConversionsAndLimits)
{
    using S = const QuilloSettings&;
    // Spelling is strict for playbackQuantization, where "Bar" is refused, but autoFollowSource is
    // trimmed and lowercased first. The scan cycle's ids are one comma-separated string: "12,,x,7"
    // skips the empty piece, reads x as 0 and gives 12, 0, 7. The instruments always fill 16
    // places: [4, 300, -7, 12] is limited to 4, 127, -1, 12, and the other places, like entries
    // that are not numbers, are -1. The voice direction is stored as a name and read as a number,
    // so a stored 2 is unknown and gives 1.
    const GetterCase cases[] = {
        { "browseWindowW", nullptr, [] (S s) { return s.getBrowseWindowW(); }, 880 },
        { "browseWindowW", R"("1000")", [] (S s) { return s.getBrowseWindowW(); }, 1000 },
        { "browseWindowW", "300", [] (S s) { return s.getBrowseWindowW(); }, 720 },
        { "browseWindowW", "null", [] (S s) { return s.getBrowseWindowW(); }, 720 },
        { "browseWindowW", "20000", [] (S s) { return s.getBrowseWindowW(); }, 10000 },
        // A number no int holds is the default, where its conversion was undefined.
        { "browseWindowW", "1e300", [] (S s) { return s.getBrowseWindowW(); }, 880 },
        { "browseWindowH", "-1e300", [] (S s) { return s.getBrowseWindowH(); }, 620 },
        { "browseWindowH", "3000000000", [] (S s) { return s.getBrowseWindowH(); }, 620 },
        { "hooksMaxLen", "1e300", [] (S s) { return s.getHooksMaxLen(); }, 12 },
        { "backgroundScanFolderCursor", "1e300", [] (S s) { return s.getBackgroundScanFolderCursor(); }, 0 },
        { "lastBrowseFileId", "1e300", [] (S s) { return s.getLastBrowseFileId(); }, (juce::int64) 0 },
        { "lastBrowseFileId", "3000000000", [] (S s) { return s.getLastBrowseFileId(); }, (juce::int64) 3000000000 },
        { "browseWindowH", nullptr, [] (S s) { return s.getBrowseWindowH(); }, 620 },
        { "browseWindowH", "100", [] (S s) { return s.getBrowseWindowH(); }, 460 },
        { "playbackQuantization", nullptr, [] (S s) { return s.getPlaybackQuantization(); }, "beat" },
        { "playbackQuantization", R"("Bar")", [] (S s) { return s.getPlaybackQuantization(); }, "beat" },
        { "playbackQuantization", R"("song")", [] (S s) { return s.getPlaybackQuantization(); }, "song" },
        { "playbackQuantization", R"("")", [] (S s) { return s.getPlaybackQuantization(); }, "beat" },
        { "autoFollowSource", nullptr, [] (S s) { return s.getAutoFollowSource(); }, "browser" },
        { "autoFollowSource", R"("  MidiStack\t")", [] (S s) { return s.getAutoFollowSource(); }, "midistack" },
        { "autoFollowSource", R"("grid")", [] (S s) { return s.getAutoFollowSource(); }, "browser" },
        { "usageConsent", R"("granted")", [] (S s) { return s.getUsageConsent(); }, "granted" },
        { "usageConsent", R"("Denied")", [] (S s) { return s.getUsageConsent(); }, "unset" },
        { "uiLanguage", R"("uk")", [] (S s) { return s.getUiLanguage(); }, "uk" },
        { "uiLanguage", R"("EN")", [] (S s) { return s.getUiLanguage(); }, "auto" },
        { "synthMasterVolume", nullptr, [] (S s) { return s.getSynthMasterVolume(); }, 0.5 },
        { "synthMasterVolume", "3", [] (S s) { return s.getSynthMasterVolume(); }, 1.0 },
        { "synthMasterVolume", "-1", [] (S s) { return s.getSynthMasterVolume(); }, 0.0 },
        { "synthMasterVolume", R"("nan")", [] (S s) { return s.getSynthMasterVolume(); }, 0.5 },
        { "synthMasterVolume", "1e999", [] (S s) { return s.getSynthMasterVolume(); }, 0.5 },
        { "analysisDuplicateStrictness", "7", [] (S s) { return s.getAnalysisDuplicateStrictness(); }, 2 },
        { "backgroundScanFolderCursor", "-4", [] (S s) { return s.getBackgroundScanFolderCursor(); }, 0 },
        { "backgroundScanCycleFolderIds", R"("12,,x,7")", [] (S s) { return ids (s.getBackgroundScanCycleFolderIds()); }, list ({ 12, 0, 7 }) },
        { "backgroundScanCycleFolderIds", R"(" -3,40")", [] (S s) { return ids (s.getBackgroundScanCycleFolderIds()); }, list ({ -3, 40 }) },
        { "backgroundScanCycleCompleteMs", "-8", [] (S s) { return s.getBackgroundScanCycleCompleteMs(); }, -8 },
        { "hooksMinLen", nullptr, [] (S s) { return s.getHooksMinLen(); }, 3 },
        { "hooksMinLen", "1", [] (S s) { return s.getHooksMinLen(); }, 2 },
        { "hooksMaxLen", "20", [] (S s) { return s.getHooksMaxLen(); }, 12 },
        { "hooksTolerance", "-1", [] (S s) { return s.getHooksTolerance(); }, 0 },
        { "hooksMinFrequency", "9", [] (S s) { return s.getHooksMinFrequency(); }, 4 },
        { "lastBrowseFileId", R"("abc")", [] (S s) { return s.getLastBrowseFileId(); }, 0 },
        { "lastBrowseFileId", "12345678901234", [] (S s) { return s.getLastBrowseFileId(); }, (juce::int64) 12345678901234 },
        { "dismissedUpdateVersion", "5", [] (S s) { return s.getDismissedUpdateVersion(); }, "5" },
        { "galaxyViewMode", nullptr, [] (S s) { return s.getGalaxyViewMode(); }, "galaxy" },
        { "stopPlaybackOnDrag", nullptr, [] (S s) { return s.getStopPlaybackOnDrag(); }, true },
        { "loopPlaybackEnabled", "0", [] (S s) { return s.getLoopPlaybackEnabled(); }, false },
        { "auditionUsesFileTempo", nullptr, [] (S s) { return s.getAuditionUsesFileTempo(); }, true },
        { "recentSearchTerms", R"(["a", "", "b"])", [] (S s) { return strings (s.getRecentSearchTerms()); }, list ({ "a", "b" }) },
        { "recentSearchTerms", R"({"a": 1})", [] (S s) { return strings (s.getRecentSearchTerms()); }, juce::Array<juce::var>() },
        { "browseChordFitRecentRefs", R"(["1", "", "2", "3", "4", "5", "6"])", [] (S s) { return strings (s.getBrowseChordFitRecentRefs()); },
          list ({ "1", "2", "3", "4", "5" }) },
        { "browseSplitVoiceCount", nullptr, [] (S s) { return s.getBrowseSplitVoiceCount(); }, 2 },
        { "browseSplitVoiceCount", "9", [] (S s) { return s.getBrowseSplitVoiceCount(); }, 5 },
        { "browseSplitVoiceCount", "-3", [] (S s) { return s.getBrowseSplitVoiceCount(); }, 2 },
        { "browseSplitVoiceCount", "3.7", [] (S s) { return s.getBrowseSplitVoiceCount(); }, 3 },
        { "browseSplitVoiceCount", R"("four")", [] (S s) { return s.getBrowseSplitVoiceCount(); }, 2 },
        { "browseSplitVoiceDirection", nullptr, [] (S s) { return s.getBrowseSplitVoiceDirection(); }, 1 },
        { "browseSplitVoiceDirection", R"("TopDown")", [] (S s) { return s.getBrowseSplitVoiceDirection(); }, 2 },
        { "browseSplitVoiceDirection", R"("PitchRange")", [] (S s) { return s.getBrowseSplitVoiceDirection(); }, 3 },
        { "browseSplitVoiceDirection", R"("topdown")", [] (S s) { return s.getBrowseSplitVoiceDirection(); }, 1 },
        { "browseSplitVoiceDirection", "2", [] (S s) { return s.getBrowseSplitVoiceDirection(); }, 1 },
        { "browseSplitDrumMap", nullptr, [] (S s) { return s.getBrowseSplitDrumMap(); }, "" },
        { "browseSplitDrumMap", "7", [] (S s) { return s.getBrowseSplitDrumMap(); }, "" },
        { "browseSplitInstruments", R"([4, 300, -7, 12])", [] (S s) { return programs (s.getBrowseSplitInstruments()); },
          list ({ 4, 127, -1, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }) },
        { "browseSplitInstruments", R"([1, "x", null, 2.5])", [] (S s) { return programs (s.getBrowseSplitInstruments()); },
          list ({ 1, -1, -1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }) },
        { "browseSplitInstruments", R"({"0": 5})", [] (S s) { return programs (s.getBrowseSplitInstruments()); },
          list ({ -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }) },
    };

    for (const auto& c : cases)
    {
        // Each row asks for the folder again, so that the file written for the row before does not
        // answer for this one.
        QuilloSettings settings (freshFolder ("keys-get"));
        // For a null the file is not written at all, which makes the key absent; the text "null"
        // is written and tests a stored null instead.
        if (c.stored != nullptr)
            quillo::test::writeBytes (settings.getSettingsFile(), std::string ("{\"") + c.key + "\": " + c.stored + "}");
        // Many rows share a key, so the message also prints the stored text to identify the row.
        EXPECT_EQ (text (c.read (settings)), text (c.expected)) << c.key << " = " << (c.stored ? c.stored : "(absent)");
    }
}

TEST (QuilloSettingsKeys, RecentSearchTermsKeepTheFirstTwentyNonEmpty)
{
    juce::Array<juce::var> stored;
    juce::StringArray expected;
    for (int i = 0; i < 25; ++i)
    {
        // Terms 1, 5, 9, 13, 17 and 21 are empty, which leaves 19 of the 25.
        const auto term = i % 4 == 1 ? juce::String() : "term" + juce::String (i);
        stored.add (term);
        // Empty terms use up no place in the count. If the getter cut the list at twenty stored
        // entries first, term20 and those after it would be missing.
        if (term.isNotEmpty() && expected.size() < 20)
            expected.add (term);
    }
    QuilloSettings settings (freshFolder ("keys-recent"));
    // Stored by key and not through a named setter, so that the filtering seen below is the
    // getter's work.
    settings.setValue ("recentSearchTerms", stored);
    EXPECT_EQ (settings.getRecentSearchTerms(), expected);
}

// A setter corrects its argument before storing it, so the file holds the corrected value. Widths
// and temperatures move to the nearer limit: 5000 becomes 1200, 10 becomes 160 and 0.1 becomes
// 0.5. The drawer tab does not follow that rule, since -1 becomes 9. Unknown text is stored as the
// default word. For backgroundScanCycleCompleteMs only the setter has a lower limit: it stores 0
// for -5, while the getter returns a stored -8 unchanged.
TEST (QuilloSettingsKeys, SettersStoreNormalisedValues)
{
    using S = QuilloSettings&;
    // The chord-fit list is cut to five entries before its empty ones are dropped: a, "", b, c, d
    // leaves four. The getter works the other way round, dropping first and then keeping five. The
    // three setters called with false store true all the same, so they can set their mark but not
    // clear it. The voice direction goes in as a number and is stored as a name, 2 as "TopDown"
    // and the unknown 7 as "BottomUp". An empty id list is stored as an empty string, so its key
    // stays in the file.
    const SetterCase cases[] = {
        { "drawerActiveTab", [] (S s) { s.setDrawerActiveTab (-1); }, 9 },
        { "drawerActiveTab", [] (S s) { s.setDrawerActiveTab (8); }, 8 },
        { "drawerActiveTab", [] (S s) { s.setDrawerActiveTab (12); }, 9 },
        { "browseInspectorWidth", [] (S s) { s.setBrowseInspectorWidth (5000); }, 1200 },
        { "browseInspectorWidth", [] (S s) { s.setBrowseInspectorWidth (10); }, 160 },
        { "browseVariationsTemperature", [] (S s) { s.setBrowseVariationsTemperature (0.1); }, 0.5 },
        { "browseVariationsTemperature", [] (S s) { s.setBrowseVariationsTemperature (1.25); }, 1.25 },
        { "uiLanguage", [] (S s) { s.setUiLanguage ("EN"); }, "auto" },
        { "uiLanguage", [] (S s) { s.setUiLanguage ("ja"); }, "ja" },
        { "usageConsent", [] (S s) { s.setUsageConsent ("maybe"); }, "unset" },
        { "usageConsent", [] (S s) { s.setUsageConsent ("denied"); }, "denied" },
        { "playbackQuantization", [] (S s) { s.setPlaybackQuantization ("Bar"); }, "beat" },
        { "browseSplitVoiceCount", [] (S s) { s.setBrowseSplitVoiceCount (9); }, 5 },
        { "browseSplitVoiceDirection", [] (S s) { s.setBrowseSplitVoiceDirection (2); }, "TopDown" },
        { "browseSplitVoiceDirection", [] (S s) { s.setBrowseSplitVoiceDirection (7); }, "BottomUp" },
        { "playbackQuantization", [] (S s) { s.setPlaybackQuantization ("bar"); }, "bar" },
        { "backgroundScanFolderCursor", [] (S s) { s.setBackgroundScanFolderCursor (-2); }, 0 },
        { "backgroundScanCycleCompleteMs", [] (S s) { s.setBackgroundScanCycleCompleteMs (-5); }, 0 },
        { "backgroundScanCycleFolderIds", [] (S s) { s.setBackgroundScanCycleFolderIds ({ 12, -3, 40 }); }, "12,-3,40" },
        { "backgroundScanCycleFolderIds", [] (S s) { s.setBackgroundScanCycleFolderIds ({}); }, "" },
        { "analysisDuplicateStrictness", [] (S s) { s.setAnalysisDuplicateStrictness (5); }, 2 },
        { "legacyImportDeclined", [] (S s) { s.setLegacyImportDeclined (false); }, true },
        { "legacyImportPromptShown", [] (S s) { s.setLegacyImportPromptShown (false); }, true },
        { "largeLibraryCountTipShown", [] (S s) { s.setLargeLibraryCountTipShown (false); }, true },
        { "browseChordFitRecentRefs", [] (S s) { s.setBrowseChordFitRecentRefs ({ "a", "", "b", "c", "d", "e", "f" }); },
          list ({ "a", "b", "c", "d" }) },
        { "lastBrowseFileId", [] (S s) { s.setLastBrowseFileId (12345678901234); }, (juce::int64) 12345678901234 },
        { "browseTableHeaderV3", [] (S s) { s.setBrowseTableHeader ("<TABLELAYOUT/>"); }, "<TABLELAYOUT/>" },
        { "browseDrumMapSelectedMapping", [] (S s) { s.setBrowseDrumMapSelectedMapping ("GM"); }, "GM" },
    };

    for (const auto& c : cases)
    {
        // Starting from an empty folder is what lets the count below expect a single key.
        QuilloSettings settings (freshFolder ("keys-set"));
        c.write (settings);
        const auto object = settings.loadObject();
        // Exactly one key may appear, so a setter that also wrote another setting, or filled in
        // defaults, would fail here.
        EXPECT_EQ (object.getDynamicObject()->getProperties().size(), 1) << c.key;
        // Looks at the stored object directly, and a value kept under a misspelt key would read as
        // void here.
        EXPECT_EQ (text (object[c.key]), text (c.expected)) << c.key;
    }
}
