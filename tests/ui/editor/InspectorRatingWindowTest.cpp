// A rating given with the inspector's stars in a real window stays shown there, and a
// star just clicked shows the rating it gave while the pointer stays on it.
#include "master/libraryops/LibraryOperations.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/inspector/InspectorArea.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class InspectorRatingWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        addMidiFolder ({ "groove.mid" });
    }

    // Pixels of the area painted in the filled stars' gold.
    int goldPixels (juce::Rectangle<int> area) const
    {
        return countPixels (area, [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 170 && c.getBlue() < 60; });
    }
};
} // namespace

TEST_F (InspectorRatingWindow, AStarClickedInTheInspectorStaysFilledAfterThePointerLeaves)
{
    auto& e = openWindow();
    e.getBrowse().refreshFiles();
    ASSERT_TRUE (settleList());
    ASSERT_EQ (e.getBrowse().getLiveModel()->rows().getTotal(), 1);
    e.getBrowse().getFileTable().selectRow (0);
    auto& inspector = e.getInspectorArea().getInspector();
    // Once its notes are shown no later refresh of the inspector comes by itself.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile() && inspector.getThumbnail().getModel().hasPattern(); }, 20000ms));
    const auto stars = e.getLocalArea (&inspector, inspector.computeExpandedLayout().stars);
    ASSERT_GT (stars.getWidth(), 20);
    ASSERT_TRUE (e.getLocalBounds().contains (stars));
    EXPECT_EQ (goldPixels (stars), 0);

    // The fourth of five stars.
    window->click ({ stars.getX() + stars.getWidth() * 7 / 10, stars.getCentreY() });
    window->moveMouse ({ 4, e.getHeight() - 4 });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return goldPixels (stars) > 20; }, quillo::test::failureDeadline)) << "the stars show no rating";
    EXPECT_EQ (inspector.model().getRating(), 4);
    const auto stored = [&] { return processor->getLibraryOperations().getLibraryFileRating (ids[0]); };
    EXPECT_TRUE (pumpMessagesUntil ([&] { return stored() == 4; }, quillo::test::failureDeadline)) << stored();
}

TEST_F (InspectorRatingWindow, AStarJustClickedShowsTheRatingItGaveWhileThePointerStaysOnIt)
{
    auto& e = openWindow();
    e.getBrowse().refreshFiles();
    ASSERT_TRUE (settleList());
    e.getBrowse().getFileTable().selectRow (0);
    auto& panel = e.getInspectorArea().getInspector();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.model().hasFile() && panel.getThumbnail().getModel().hasPattern(); }, failureDeadline));
    TestWindow::pump();
    const auto stars = e.getLocalArea (&panel, panel.computeExpandedLayout().stars);
    ASSERT_GT (stars.getWidth(), 20);
    const juce::Point<int> third { stars.getX() + stars.getWidth() / 2, stars.getCentreY() };

    window->click (third);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.model().getRating() == 3; }, failureDeadline));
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
