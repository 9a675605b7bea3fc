// What the inspector shows in a real window after a person's clicks: its collapse chevron
// beside the caption, clear of the thumbnail, and the stars of a rating just given.
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/shell/BrowseController.h"
#include "ui/shell/InspectorArea.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class InspectorMarksWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        addMidiFolder ({ "groove.mid" });
        openWindow();
        editor->getBrowse().refreshFiles();
        ASSERT_TRUE (settleList());
        editor->getBrowse().getFileTable().selectRow (0);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return inspector().hasFile && inspector().thumbnail.hasPattern; }, 20000ms));
        TestWindow::pump();
    }

    quillo::ui::InspectorPanel& inspector() const { return editor->getInspectorArea().getInspector(); }

    // Pixels of the area painted in the filled stars' gold, at full strength.
    int goldPixels (juce::Rectangle<int> area) const
    {
        return countPixels (area, [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 170 && c.getBlue() < 60; });
    }
};
} // namespace

TEST_F (InspectorMarksWindow, TheCollapseChevronSitsInItsSlotOffTheThumbnail)
{
    auto& panel = inspector();
    auto& toggle = editor->getInspectorArea().getToggle();
    const auto thumbnail = editor->getLocalArea (&panel, panel.thumbnail.getBounds());
    const auto chevron = editor->getLocalArea (toggle.getParentComponent(), toggle.getBounds());
    ASSERT_FALSE (thumbnail.isEmpty());
    EXPECT_FALSE (chevron.intersects (thumbnail)) << chevron.toString() << " over " << thumbnail.toString();
    EXPECT_EQ (chevron.getCentre(), editor->getLocalPoint (&panel, panel.computeExpandedLayout().chevronSlot.getCentre()));

    // Collapsed, it sits in the summary's slot.
    window->click (chevron.getCentre());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.collapsed; }, failureDeadline));
    const auto folded = editor->getLocalArea (toggle.getParentComponent(), toggle.getBounds());
    EXPECT_EQ (folded.getCentre(), editor->getLocalPoint (&panel, panel.computeCollapsedSummaryRects().chevronSlot.getCentre()));
}

TEST_F (InspectorMarksWindow, AStarJustClickedShowsTheRatingItGaveWhileThePointerStaysOnIt)
{
    auto& panel = inspector();
    const auto stars = editor->getLocalArea (&panel, panel.computeExpandedLayout().stars);
    ASSERT_GT (stars.getWidth(), 20);
    const juce::Point<int> third { stars.getX() + stars.getWidth() / 2, stars.getCentreY() };

    window->click (third);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.rating == 3; }, failureDeadline));
    TestWindow::pump();
    // The pointer rests on the third star: three stars stay filled, none looks cleared.
    for (int star = 0; star < 5; ++star)
    {
        const auto one = stars.withX (stars.getX() + stars.getWidth() * star / 5).withWidth (stars.getWidth() / 5);
        if (star < 3)
            EXPECT_GT (goldPixels (one), 8) << "star " << star + 1 << " shows the rating the click gave";
        else
            EXPECT_EQ (goldPixels (one), 0) << "star " << star + 1 << " stays empty";
    }
    const auto filled = goldPixels (stars);

    // On to the fourth star and back: now the third shows what a click there does (clear).
    window->moveMouse ({ stars.getX() + stars.getWidth() * 7 / 10, stars.getCentreY() });
    window->moveMouse (third);
    EXPECT_LT (goldPixels (stars), filled / 2) << "back on the rated star the clear preview shows";
}
