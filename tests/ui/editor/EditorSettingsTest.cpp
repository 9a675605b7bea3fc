/*
 * Checks how stored editor settings are turned into usable values, with no window involved. The
 * drawer order table calls the parser directly, while the other tests pass a parsed JSON value to
 * EditorSettings::read and compare fields of its result. Together they pin the rule that bad input
 * never stops a read: it yields a clamped number, a default or a skipped entry.
 */
#include "ui/editor/EditorSettings.h"

#include <gtest/gtest.h>

using quillo::ui::DrawerTabOrder;
using quillo::ui::EditorSettings;

namespace
{
// Text that JUCE cannot parse becomes a void var here, so a typo in a test's JSON reads like
// missing settings and shows up as defaults.
juce::var settingsWith (const juce::String& json)
{
    return juce::JSON::parse (json);
}
} // namespace

TEST (EditorSettings, DrawerTabOrderTable)
{
    // A list of n pieces is accepted when it holds the numbers 0 to n-1 in any order; the
    // remaining tabs follow in rising order. So "2,0,1" has three pieces, 0 to 2, and gets 3 to 9
    // appended, while "10" is one piece that would have to be 0.
    const DrawerTabOrder fallback = EditorSettings::defaultDrawerOrder;
    const struct
    {
        const char* text;
        DrawerTabOrder expected;
    } cases[] = {
        { "", fallback },
        { "0,1,2,3,4,5,6,7,8,9", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "9,8,7,6,5,4,3,2,1,0", { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 } },
        { "2,0,1", { 2, 0, 1, 3, 4, 5, 6, 7, 8, 9 } },
        { "0,2", fallback },               // two pieces must be 0 and 1
        { "0, 1", fallback },              // a blank before a digit
        { "0,1,2,3,4,5,6,7,8,9,0", fallback }, // eleven pieces
        { "0,0", fallback },
        { "10", fallback },
        { "a", fallback },
        { "0,,1", fallback },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EditorSettings::parseDrawerTabOrder (c.text), c.expected) << c.text;
}

TEST (EditorSettings, NumbersArePulledIntoTheirRanges)
{
    // 719 lies one below the smallest width, so it shows the exact edge; the other values lie well
    // outside.
    const auto s = EditorSettings::read (settingsWith (R"({"browseLeftPanelWidth": 50, "browseInspectorWidth": 100,
        "browseCollectionsSplitPermille": 950, "drawerActiveTab": 12, "browseWindowW": 719, "browseWindowH": 20000})"));
    EXPECT_EQ (s.panels.leftPanelWidth, 120);
    EXPECT_EQ (s.panels.inspectorWidth, 160);
    EXPECT_EQ (s.panels.collectionsSplitPermille, 900);
    EXPECT_EQ (s.drawerActiveTab, 9);
    EXPECT_EQ (s.windowW, 720);
    EXPECT_EQ (s.windowH, 10000);

    EXPECT_EQ (EditorSettings::read (settingsWith (R"({"browseLeftPanelWidth": 5000})")).panels.leftPanelWidth, 2000);
}

TEST (EditorSettings, MissingOrMistypedKeysGiveTheDefaults)
{
    // The third text has the keys but with wrong types, and none may be converted: JUCE itself
    // would turn the string "yes" into true and the number 0 into false.
    for (const auto* json : { "{}", "[]", R"({"browseLeftPanelWidth": "300", "tooltipsEnabled": 0, "drawerTabOrder": 12,
                                        "browseWindowW": true, "drawerCollapsed": "yes"})" })
    {
        const auto s = EditorSettings::read (settingsWith (json));
        EXPECT_EQ (s.panels.leftPanelWidth, 184) << json;
        EXPECT_TRUE (s.tooltipsEnabled) << json;
        EXPECT_EQ (s.drawerTabOrder, EditorSettings::defaultDrawerOrder) << json;
        EXPECT_EQ (s.windowW, 1400) << json;
        EXPECT_FALSE (s.windowSizeStored) << json;
        EXPECT_FALSE (s.drawerCollapsed) << json;
    }
    EXPECT_EQ (EditorSettings::read (juce::var()).windowH, 860);
    EXPECT_TRUE (EditorSettings::read (settingsWith (R"({"browseWindowW": 900, "browseWindowH": 640})")).windowSizeStored);
}

TEST (EditorSettings, BothSectionsCollapsedOpensFolders)
{
    // With both sections collapsed the folders give way and open; collapsed alone, as in the last
    // check, they stay collapsed.
    const auto s = EditorSettings::read (settingsWith (R"({"browseCollectionsCollapsed": true, "browseFoldersCollapsed": true})"));
    EXPECT_TRUE (s.panels.collectionsCollapsed);
    EXPECT_FALSE (s.panels.foldersCollapsed);
    EXPECT_TRUE (EditorSettings::read (settingsWith (R"({"browseFoldersCollapsed": true})")).panels.foldersCollapsed);
}

TEST (EditorSettings, CentreTabAndFolderPaths)
{
    EXPECT_EQ (EditorSettings::read (settingsWith (R"({"browseCenterTab": 7})")).centerTab, 1);
    EXPECT_EQ (EditorSettings::read (settingsWith (R"({"browseCenterTab": -1})")).centerTab, 0);
    // The empty string and the number are skipped without ending the read, and the order of the
    // rest is kept.
    const auto s = EditorSettings::read (settingsWith (R"({"browseFolderExpandedPaths": ["/a", "", 3, "/b"]})"));
    EXPECT_EQ (s.folderExpandedPaths, juce::StringArray ({ "/a", "/b" }));
}
