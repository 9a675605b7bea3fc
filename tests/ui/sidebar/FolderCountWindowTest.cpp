// The folder count under the sidebar's folder tree in a real window reads in the
// singular for one folder.
#include "tests/support/ComponentTree.h"
#include "tests/ui/editor/EditorWindowTest.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class FolderCountWindow : public EditorWindowTest
{
protected:
    void addOneFolder()
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi" + juce::String (++added));
        ASSERT_TRUE (folder.createDirectory());
        addFolder (db, folder.getFullPathName());
    }

    int added = 0;

    // The count line as drawn: the label under the tree whose text counts folders.
    juce::String countLine() const
    {
        for (auto* label : childrenOf<juce::Label> (*editor))
            if (label->isShowing() && (label->getText().endsWith (" folder") || label->getText().endsWith (" folders")))
                return label->getText();
        return {};
    }
};
} // namespace

TEST_F (FolderCountWindow, OneFolderReadsInTheSingularAndTwoInThePlural)
{
    for (const int count : { 1, 2 })
    {
        SCOPED_TRACE (count);
        addOneFolder();
        window.reset();
        editor.reset();
        openWindow();
        const juce::String expected = count == 1 ? "1 folder" : "2 folders";
        EXPECT_TRUE (pumpMessagesUntil ([&] { return countLine() == expected; }, quillo::test::failureDeadline)) << countLine();
    }
}
