/*
 * Checks how the browser's state is kept in the settings file: tabs, folder selections, pinned
 * items, the last collection and the folder tree paths. Some tests write through a setter and read
 * back through the getter or the raw object, and others plant JSON text in the file and look at
 * what the getters make of it. The getters sort out bad entries and fall back to older keys.
 * Several tests compare the stored JSON as text, so the order of the keys is part of what they
 * hold fixed.
 */
#include "app/settings/QuilloSettings.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using Tab = QuilloSettings::BrowseTabPersisted;
using Pinned = QuilloSettings::BrowsePinnedItem;
using quillo::test::freshFolder;
using quillo::test::writeBytes;

namespace
{
// Writes the file after the settings object has been built, so it works only while the getters
// read the file on demand and not once in the constructor.
QuilloSettings settingsWith (const char* folderName, const std::string& json)
{
    QuilloSettings settings (freshFolder (folderName));
    writeBytes (settings.getSettingsFile(), json);
    return settings;
}

// Uses different values for members of the same type, such as 1 to 4 for the four counts, so that
// two members swapped in storage show up as well as a lost one.
Tab fullTab()
{
    Tab tab;
    tab.kind = "genre";
    tab.param = "Deep House";
    tab.tempoIdx = 3;
    tab.folderSelection.addRoot (12);
    tab.folderSelection.addRoot (7);
    tab.folderSelection.folderPathPrefixes = { "/music/a", "/music/b" };
    // The quotes must be escaped in the JSON text and restored on reading.
    tab.search = "bass \"808\"";
    tab.sortColumnId = 5;
    tab.sortForwards = false;
    tab.columnFilters = juce::JSON::parse (R"({"bpm": {"min": 90}})");
    tab.similarityActive = true;
    tab.similarityIsRandomSet = true;
    tab.similarityPreserveOrder = true;
    tab.similaritySourceName = "groove.mid";
    tab.randomSetDrums = 1;
    tab.randomSetBass = 2;
    tab.randomSetChords = 3;
    tab.randomSetMelodies = 4;
    tab.randomSetKey = "F#m";
    tab.randomSetActive = true;
    // This id and 9876543210 below do not fit 32 bits, so a narrowing conversion anywhere on the
    // way would change them.
    tab.randomSetReferenceId = 9876543210123;
    tab.similarityResultIds = { 5, 9876543210, -2 };
    // The ids are deliberately out of order, because the pairs must keep their order. The floats
    // are compared exactly, so 0.1f has to survive the trip through text.
    tab.similarityScores = { { 5, 0.1f }, { -2, 0.987654f }, { 9876543210, 1.0f } };
    return tab;
}

// Compares member by member, so a failure names the one that differs. A new member needs a line
// here and a value in fullTab(), or its loss goes unnoticed.
void expectSameTab (const Tab& a, const Tab& b)
{
    EXPECT_EQ (a.kind, b.kind);
    EXPECT_EQ (a.param, b.param);
    EXPECT_EQ (a.tempoIdx, b.tempoIdx);
    EXPECT_EQ (a.folderSelection.folderIds, b.folderSelection.folderIds);
    EXPECT_EQ (a.folderSelection.folderPathPrefixes, b.folderSelection.folderPathPrefixes);
    EXPECT_EQ (a.search, b.search);
    EXPECT_EQ (a.sortColumnId, b.sortColumnId);
    EXPECT_EQ (a.sortForwards, b.sortForwards);
    // Two vars that hold objects are equal only if they share the same object, so the contents are
    // compared as text.
    EXPECT_EQ (juce::JSON::toString (a.columnFilters), juce::JSON::toString (b.columnFilters));
    EXPECT_EQ (a.similarityActive, b.similarityActive);
    EXPECT_EQ (a.similarityIsRandomSet, b.similarityIsRandomSet);
    EXPECT_EQ (a.similarityPreserveOrder, b.similarityPreserveOrder);
    EXPECT_EQ (a.similaritySourceName, b.similaritySourceName);
    EXPECT_EQ (a.randomSetDrums, b.randomSetDrums);
    EXPECT_EQ (a.randomSetBass, b.randomSetBass);
    EXPECT_EQ (a.randomSetChords, b.randomSetChords);
    EXPECT_EQ (a.randomSetMelodies, b.randomSetMelodies);
    EXPECT_EQ (a.randomSetKey, b.randomSetKey);
    EXPECT_EQ (a.randomSetActive, b.randomSetActive);
    EXPECT_EQ (a.randomSetReferenceId, b.randomSetReferenceId);
    EXPECT_EQ (a.similarityResultIds, b.similarityResultIds);
    EXPECT_EQ (a.similarityScores, b.similarityScores);
}
} // namespace

TEST (BrowseState, TabsRoundTripWithEveryMember)
{
    QuilloSettings settings (freshFolder ("browse-tabs"));
    // The default tab beside the full one checks that empty members come back as they were.
    settings.setBrowseTabs ({ fullTab(), Tab() });
    const auto tabs = settings.getBrowseTabs();
    ASSERT_EQ (tabs.size(), 2u);
    expectSameTab (tabs[0], fullTab());
    expectSameTab (tabs[1], Tab());

    // The stored key order of one tab.
    const auto stored = settings.loadObject()["browseTabs"][1];
    juce::StringArray keys;
    for (const auto& property : stored.getDynamicObject()->getProperties())
        keys.add (property.name.toString());
    // Index 1 is the default tab, so this also shows that keys are written when their values are
    // empty.
    EXPECT_EQ (keys.joinIntoString (","),
               "kind,param,tempoIdx,folderIds,folderPathPrefixes,search,sortColumnId,sortForwards,columnFilters,"
               "similarityActive,similarityIsRandomSet,similarityPreserveOrder,similaritySourceName,randomSetDrums,"
               "randomSetBass,randomSetChords,randomSetMelodies,randomSetKey,randomSetActive,randomSetReferenceId,"
               "similarityResultIds,similarityScores");

    settings.setBrowseTabs ({});
    // An empty list is stored as an empty array; the key is not removed.
    EXPECT_EQ (juce::JSON::toString (settings.loadObject()["browseTabs"]), "[]");
    EXPECT_TRUE (settings.getBrowseTabs().empty());
}

TEST (BrowseState, StoredTabsReadWithTheFrameworksConversions)
{
    const auto settings = settingsWith ("browse-tabs-stored", R"({"browseTabs": [
        5, "tab", {"kind": "all"},
        {"kind": "recent", "folderId": 12, "folderPathPrefix": "/old"},
        {"kind": "x", "folderIds": [12, 0, 12, "7"], "folderPathPrefixes": ["/a", "", "/a", "/b"], "folderId": 99},
        {"kind": "y", "similarityScores": {"15": 0.5, "not-a-number": 0.25, "-4": 2}, "similarityResultIds": "nope"}
    ]})");
    const auto tabs = settings.getBrowseTabs();
    // The number 5 and the string "tab" are not objects and are skipped, so six stored entries
    // give four tabs and the indices below start at "all".
    ASSERT_EQ (tabs.size(), 4u);

    // Only `kind` is stored for this tab. The missing keys read as zero, false or empty, and the
    // column filters as a void var.
    EXPECT_EQ (tabs[0].kind, "all");
    EXPECT_EQ (tabs[0].sortColumnId, 0);
    EXPECT_FALSE (tabs[0].sortForwards);
    EXPECT_TRUE (tabs[0].search.isEmpty());
    EXPECT_TRUE (tabs[0].folderSelection.folderIds.empty());
    EXPECT_TRUE (tabs[0].folderSelection.folderPathPrefixes.empty());
    EXPECT_TRUE (tabs[0].columnFilters.isVoid());

    // This entry has only the older single keys, and each fills its list with one element.
    EXPECT_EQ (tabs[1].folderSelection.folderIds, (std::vector<juce::int64> { 12 }));
    EXPECT_EQ (tabs[1].folderSelection.folderPathPrefixes, (std::vector<juce::String> { "/old" }));

    // The arrays win over the older `folderId`, so 99 does not appear. Zero and repeats drop out
    // and the string "7" converts, so [12, 0, 12, "7"] gives 12 and 7. Empty and repeated paths
    // are dropped likewise.
    EXPECT_EQ (tabs[2].folderSelection.folderIds, (std::vector<juce::int64> { 12, 7 }));
    EXPECT_EQ (tabs[2].folderSelection.folderPathPrefixes, (std::vector<juce::String> { "/a", "/b" }));

    // The ids are object keys, so they are text. "not-a-number" converts to 0 and its score is
    // kept, and the pairs stay in file order.
    EXPECT_EQ (tabs[3].similarityScores, (std::vector<std::pair<juce::int64, float>> { { 15, 0.5f }, { 0, 0.25f }, { -4, 2.0f } }));
    // A string where an array belongs reads as an empty list.
    EXPECT_TRUE (tabs[3].similarityResultIds.empty());
}

// A hand-edited file's numbers past the range of their fields read as the defaults.
TEST (BrowseState, StoredNumbersPastTheIntegerRangeReadAsDefaults)
{
    for (const std::string huge : { "1e300", "-1e300", "1e19", "3000000000" })
    {
        SCOPED_TRACE (huge);
        // 3000000000 is too large for a 32-bit int but not for int64, so the int fields fall back
        // to 0 while the id fields keep it. 1e19 is past int64 as well, whose limit is about
        // 9.2e18.
        const bool fitsInt64 = huge == "3000000000";
        const auto settings = settingsWith ("browse-tabs-huge", R"({"browseTabs": [{"kind": "all", "tempoIdx": )" + huge + R"(, "sortColumnId": )" + huge
                                                                    + R"(, "randomSetDrums": )" + huge + R"(, "randomSetReferenceId": )" + huge
                                                                    + R"(, "folderIds": [)" + huge + R"(], "similarityResultIds": [)" + huge + "]}]}");
        const auto tabs = settings.getBrowseTabs();
        ASSERT_EQ (tabs.size(), 1u);
        EXPECT_EQ (tabs[0].tempoIdx, 0);
        EXPECT_EQ (tabs[0].sortColumnId, 0);
        EXPECT_EQ (tabs[0].randomSetDrums, 0);
        EXPECT_EQ (tabs[0].randomSetReferenceId, fitsInt64 ? 3000000000 : 0);
        // An unusable id stays in the result list as 0, while the folder selection on the next
        // line drops it.
        EXPECT_EQ (tabs[0].similarityResultIds, (std::vector<juce::int64> { fitsInt64 ? 3000000000 : 0 }));
        EXPECT_EQ (tabs[0].folderSelection.folderIds, fitsInt64 ? std::vector<juce::int64> { 3000000000 } : std::vector<juce::int64> {});
    }
}

TEST (BrowseState, FolderSelectionAlwaysWritesBothArrays)
{
    juce::DynamicObject object;
    QuilloSettings::writeFolderSelection (object, FolderSelection());
    // A var deletes its object with the last reference to it, so a clone is wrapped and not the
    // object on the stack.
    EXPECT_EQ (juce::JSON::toString (juce::var (object.clone().get()), true), R"({"folderIds": [], "folderPathPrefixes": []})");

    FolderSelection selection;
    // addRoot ignores 0 and an id it already has, so these three calls leave one entry.
    selection.addRoot (0);
    selection.addRoot (3);
    selection.addRoot (3);
    EXPECT_EQ (selection.folderIds, (std::vector<juce::int64> { 3 }));
}

TEST (BrowseState, PinnedItemsNeedAKindAndAnIdOrPath)
{
    QuilloSettings settings (freshFolder ("browse-pinned"));
    // The members are kind, id and path. The second item has no kind and the third neither id nor
    // path, so neither is read back. The last one is, because kinds are not checked against a
    // list.
    settings.setBrowsePinnedItems ({ { "subfolder", "", "/music/loops" },
                                     { "", "7", "" },
                                     { "folderRoot", "", "" },
                                     { "flexibleCollection", "c-1", "" },
                                     { "unknownKind", "x", "" } });
    EXPECT_EQ (juce::JSON::toString (settings.loadObject()["browsePinnedItems"][0], true),
               R"({"kind": "subfolder", "id": "", "path": "/music/loops"})");

    const auto items = settings.getBrowsePinnedItems();
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].path, "/music/loops");
    EXPECT_EQ (items[1].id, "c-1");
    EXPECT_EQ (items[2].kind, "unknownKind");
}

TEST (BrowseState, LastCollectionIsSetAndClearedInPlace)
{
    auto settings = settingsWith ("browse-collection", R"({"first": 1, "lastBrowseCollection": {"kind": 1}, "last": 2})");
    // The old value is replaced where it stands, so the keys around it keep their order.
    settings.setLastBrowseCollection ({ 6, "Techno", 2 });
    EXPECT_EQ (juce::JSON::toString (settings.loadObject(), true),
               R"({"first": 1, "lastBrowseCollection": {"kind": 6, "param": "Techno", "tempoIdx": 2}, "last": 2})");

    settings.clearLastBrowseCollection();
    EXPECT_EQ (juce::JSON::toString (settings.loadObject(), true), R"({"first": 1, "last": 2})");
    // Clearing again, with the key already gone, must change nothing.
    settings.clearLastBrowseCollection();
    EXPECT_EQ (juce::JSON::toString (settings.loadObject(), true), R"({"first": 1, "last": 2})");
}

TEST (BrowseState, FolderTreePathsAndTheOlderSinglePath)
{
    auto settings = settingsWith ("browse-paths", R"({"browseFolderSelectedPath": "/old/one"})");
    // With only the older key in the file, its single path comes back as a list of one.
    EXPECT_EQ (settings.getBrowseFolderSelectedPaths(), juce::StringArray ("/old/one"));
    EXPECT_TRUE (settings.getBrowseFolderExpandedPaths().isEmpty());

    settings.setBrowseFolderSelectedPaths ({ "", "/music" });
    settings.setBrowseFolderExpandedPaths ({ "", "/music" });
    // Both lists are stored with their empty entry, but only the getter for the selection leaves
    // it out. The older key stays in the file and no longer counts once the new list exists.
    EXPECT_EQ (settings.getBrowseFolderSelectedPaths(), juce::StringArray ("/music"));
    EXPECT_EQ (settings.getBrowseFolderExpandedPaths(), juce::StringArray ("", "/music"));
    EXPECT_EQ (juce::JSON::toString (settings.loadObject(), true),
               R"({"browseFolderSelectedPath": "/old/one", "browseFolderSelectedPaths": ["", "/music"], "browseFolderExpandedPaths": ["", "/music"]})");
}
