// Browse tabs scoped to folders, saved in the settings, come back after a restart with
// their folders: the tab strip names them and their lists hold only those folders' files.
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Writes browse tabs into the settings, opens the editor window and checks the titles and rows
// that come back. SetUp builds two folders on disk and in the database, one with two files and one
// with a single file, so row counts tell the folder scopes apart. The tests refer to the first by
// its id and to the second by its path.
class RestoredFolderTabsWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        drums = addMidiFolder ({ "kick.mid", "snare.mid" });
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto other = processor->getDatabaseFile().getParentDirectory().getChildFile ("keys");
        ASSERT_TRUE (other.createDirectory());
        addMidiFiles (db, other, addFolder (db, other.getFullPathName()), { "chords.mid" });
        subfolder = other.getFullPathName();
    }

    static juce::var savedTab (juce::Array<juce::var> folderIds, juce::Array<juce::var> prefixes)
    {
        // The returned var holds a reference to this object, which is reference counted, so
        // nothing here deletes it.
        auto* tab = new juce::DynamicObject();
        tab->setProperty ("kind", "all");
        tab->setProperty ("sortColumnId", 2);
        tab->setProperty ("sortForwards", true);
        tab->setProperty ("folderIds", folderIds);
        tab->setProperty ("folderPathPrefixes", prefixes);
        return juce::var (tab);
    }

    std::int64_t drums = 0;
    juce::String subfolder;
};
} // namespace

TEST_F (RestoredFolderTabsWindow, FolderTabsKeepTheirFoldersAndTitles)
{
    // The settings have to be in place before openWindow(), since the tabs are restored from them.
    // The third tab mixes one id with one path, which together give the "2 folders" title.
    settings.setValue ("browseTabs", juce::Array<juce::var> { savedTab ({}, {}), savedTab ({ (juce::int64) drums }, {}),
                                                              savedTab ({ (juce::int64) drums }, { subfolder }) });
    settings.setValue ("activeBrowseTab", 0);
    auto& e = openWindow();
    auto& strip = e.getBrowse().getBrowseTabStrip();
    ASSERT_EQ (strip.getTabCount(), 3);

    // One folder is named; two or more are counted, as the strip shows titles of restored tabs.
    EXPECT_EQ (strip.getTitle (0), "All Files");
    EXPECT_EQ (strip.getTitle (1), "midi");
    EXPECT_EQ (strip.getTitle (2), "2 folders");

    // Tab 0 was the active one, so this is the first time the test shows a folder tab's list.
    e.getBrowse().switchToTab (1);
    ASSERT_TRUE (settleList());
    EXPECT_EQ (strip.getTitle (1), "midi");
    EXPECT_EQ (e.getBrowse().getLiveModel()->getNumRows(), 2) << "only the folder's files";
    EXPECT_EQ (e.getBrowse().getLiveState().folderSelection.folderIds, (std::vector<juce::int64> { drums }));

    e.getBrowse().switchToTab (2);
    ASSERT_TRUE (settleList());
    EXPECT_EQ (strip.getTitle (2), "midi, keys") << "the active tab names its folders";
    // Two files come from the id and one from the path: 2 + 1 = 3.
    EXPECT_EQ (e.getBrowse().getLiveModel()->getNumRows(), 3);
}
