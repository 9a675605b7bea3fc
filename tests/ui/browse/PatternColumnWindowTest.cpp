// The Pattern column of the file table in a real window: a file's notes appear as a
// thumbnail once the pattern cache has read them, and a file it cannot read keeps the
// placeholder frame.
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
constexpr int patternColumn = 3;

class PatternColumnWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        const auto folderId = addMidiFolder ({ "a-notes.mid" });
        // Listed in the library but gone from the disk: the cache finds no pattern.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto gone = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi/b-gone.mid");
        ids.push_back (addFile (db, folderId, gone.getFullPathName()));
    }

    // The cell of a row's Pattern column in the window's coordinates.
    juce::Rectangle<int> patternCell (int row) const
    {
        auto& table = editor->getBrowse().getFileTable();
        return editor->getLocalArea (&table, table.getCellPosition (patternColumn, row, true));
    }

    // Pixels of the area far brighter than the table's dark greys: drawn notes.
    int notePixels (juce::Rectangle<int> area) const
    {
        return countPixels (area, [] (juce::Colour c) { return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) > 120; });
    }
};
} // namespace

TEST_F (PatternColumnWindow, AFilesNotesShowAsAThumbnailAndAnUnreadableFileKeepsThePlaceholder)
{
    auto& e = openWindow();
    e.getBrowse().refreshFiles();
    ASSERT_TRUE (settleList());
    ASSERT_EQ (e.getBrowse().getLiveModel()->rows().getTotal(), 2);
    const int notesRow = 0, goneRow = 1; // by name

    const auto notesCell = patternCell (notesRow);
    const auto goneCell = patternCell (goneRow);
    ASSERT_GE (notesCell.getWidth(), 96);
    ASSERT_TRUE (e.getLocalBounds().contains (notesCell));

    EXPECT_TRUE (pumpMessagesUntil ([&] { return notePixels (notesCell) > 20; }, 20000ms))
        << "no notes drawn in the Pattern cell " << notesCell.toString();

    // The unreadable file: the placeholder's dark fill inside its outline, no notes.
    const auto inside = goneCell.reduced (10, 8);
    ASSERT_FALSE (inside.isEmpty());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window->colourAt (inside.getCentre()) == juce::Colour (0xff141414); }, 20000ms))
        << window->colourAt (inside.getCentre()).toDisplayString (true);
    EXPECT_EQ (notePixels (goneCell), 0);
}
