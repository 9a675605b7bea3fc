// Files dragged out of the list and the galaxy in the real window over a real library:
// the rows that go, the audition the drag stops or leaves, and the picture that follows
// the pointer, cut to the file's loop region.
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/inspector/InspectorArea.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillo::test;

namespace
{
namespace Cells = quillo::ui::FileTableCells;

class DragOutWindow : public LibraryEditorFixture
{
protected:
    quillo::ui::InspectorPanel& inspector() const { return editor->getInspectorArea().getInspector(); }

    // The first row clicked, its picture shown in the inspector.
    void selectFirstRow()
    {
        ASSERT_TRUE (settleList());
        auto& table = editor->getBrowse().getFileTable();
        const auto row = table.getRowPosition (0, true);
        window->click (editor->getLocalPoint (&table, row.getCentre().withX (row.getX() + 200)));
        ASSERT_TRUE (pumpMessagesUntil ([this] { return inspector().model().hasFile() && inspector().model().getRecord().id == ids[0]
                                                         && inspector().getThumbnail().getModel().hasPattern(); },
                                        failureDeadline));
    }

    // The picture on the desktop beside the window while a drag runs, as painted.
    static juce::Image dragPicture()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getWidth() == 120 && c->getHeight() == 64)
                return c->createComponentSnapshot (c->getLocalBounds(), true, 2.0f);
        return {};
    }

    // The notes drawn above the label strip, each a run of columns holding a light note
    // (the frame around them is orange, the grid dark).
    static int drawnNotes (const juce::Image& picture)
    {
        int runs = 0;
        bool inRun = false;
        for (int x = 4; x < picture.getWidth() - 4; ++x)
        {
            bool note = false;
            for (int y = 4; y < picture.getHeight() - 38 && ! note; ++y)
            {
                const auto c = picture.getPixelAt (x, y);
                note = c.getBrightness() > 0.5f && c.getSaturation() < 0.3f;
            }
            runs += note && ! inRun ? 1 : 0;
            inRun = note;
        }
        return runs;
    }

    // The row's drag handle pressed and moved past the threshold; the picture it shows.
    juce::Image dragFromTheList (int row = 0)
    {
        auto& table = editor->getBrowse().getFileTable();
        auto* handle = table.getCellComponent (Cells::dragHandle, row);
        if (handle == nullptr)
            return {};
        at = editor->getLocalPoint (handle, handle->getLocalBounds().getCentre());
        window->mouseDown (at);
        window->mouseDrag (at + juce::Point<int> (12, 0));
        return editor->isDragAndDropActive() ? dragPicture() : juce::Image();
    }

    void endDrag()
    {
        window->mouseUp (at + juce::Point<int> (12, 0));
        // The picture flies back on the desktop's animator; it must be gone before the display is.
        EXPECT_TRUE (pumpMessagesUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }, failureDeadline));
        EXPECT_TRUE (pumpMessagesUntil ([this] { return ! editor->isDragAndDropActive(); }, failureDeadline));
    }

    juce::Point<int> at;
};
} // namespace

// Each file holds sixteen notes, one a beat. A loop over its middle half cuts the
// picture to the eight notes of beats 4 to 12; without a loop all sixteen show.
TEST_F (DragOutWindow, TheDragPictureShowsTheLoopRegionOfTheFile)
{
    selectFirstRow();
    const auto whole = dragFromTheList();
    ASSERT_TRUE (whole.isValid()) << "the drag shows the file's picture";
    EXPECT_EQ (drawnNotes (whole), 16) << "no loop: the whole file";
    endDrag();

    // A loop drawn over the middle half of the inspector's picture.
    auto& thumb = inspector().getThumbnail();
    const auto pictureAt = [&] (double fraction)
    {
        // The note area: right of the keyboard strip when one shows, left of the gutter.
        const int left = thumb.getModel().getLooks().showKeyboard ? 24 : 0;
        const int notes = thumb.getWidth() - thumb.getGutterWidth() - left;
        return editor->getLocalPoint (&thumb, juce::Point<int> (left + (int) std::lround (fraction * notes), thumb.getHeight() / 2));
    };
    window->mouseDown (pictureAt (0.25));
    window->mouseDrag (pictureAt (0.5));
    window->mouseDrag (pictureAt (0.75));
    window->mouseUp (pictureAt (0.75));
    const auto region = editor->getInspectorArea().getLoopRegionStore()->findRegion (paths[0]);
    ASSERT_TRUE (region.has_value()) << "the loop is kept for the file";
    EXPECT_FLOAT_EQ (region->start, 0.25f);
    EXPECT_FLOAT_EQ (region->end, 0.75f);

    const auto cut = dragFromTheList();
    ASSERT_TRUE (cut.isValid());
    EXPECT_EQ (drawnNotes (cut), 8) << "the list's drag shows the loop";
    endDrag();

    // The same file dragged out of the galaxy.
    editor->getBrowse().setActiveCenterTab (1);
    auto& galaxy = dynamic_cast<GalaxyRenderer&> (*editor->findArea ("Galaxy"));
    at = centreOf (galaxy);
    window->mouseDown (at);
    window->mouseDrag (at + juce::Point<int> (12, 12));
    ASSERT_TRUE (galaxy.onFileDragOut);
    galaxy.onFileDragOut (ids[0]);
    ASSERT_TRUE (editor->isDragAndDropActive());
    EXPECT_EQ (editor->getCurrentDragDescription().getProperty ("paths", {})[0].toString(), paths[0]);
    const auto fromGalaxy = dragPicture();
    ASSERT_TRUE (fromGalaxy.isValid());
    EXPECT_EQ (drawnNotes (fromGalaxy), 8) << "the galaxy's drag shows the loop";
    at = at + juce::Point<int> (0, 12);
    endDrag();
}

// A row outside the selection goes alone and the selection stays; the drag stops the
// audition unless "stopPlaybackOnDrag" is off.
TEST_F (DragOutWindow, AnUnselectedRowGoesAloneAndTheSettingDecidesIfTheAuditionStops)
{
    selectFirstRow();
    auto& gutter = inspector().getThumbnail().getGutter();
    ASSERT_EQ (gutter.buttons.front().id, "play");
    window->click (editor->getLocalPoint (&gutter, gutter.buttons.front().bounds.getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([this] { render (1); return sounding() == ids[0]; }, failureDeadline)) << "the first file plays";

    auto& table = editor->getBrowse().getFileTable();
    const auto* third = editor->getBrowse().getLiveModel()->rows().rowAt (2);
    ASSERT_NE (third, nullptr);
    const auto thirdPath = third->filePath;
    for (const bool stops : { false, true })
    {
        SCOPED_TRACE (stops ? "stopPlaybackOnDrag on" : "stopPlaybackOnDrag off");
        settings.setValue ("stopPlaybackOnDrag", stops);
        ASSERT_TRUE (dragFromTheList (2).isValid());
        const auto description = editor->getCurrentDragDescription();
        ASSERT_EQ (description["paths"].size(), 1) << "the unselected row alone";
        EXPECT_EQ (description["paths"][0].toString(), thirdPath);
        EXPECT_EQ (table.getNumSelectedRows(), 1);
        EXPECT_TRUE (table.isRowSelected (0)) << "the selection stays";
        render (1);
        EXPECT_EQ (sounding(), stops ? -1 : ids[0]);
        endDrag();
    }
}
