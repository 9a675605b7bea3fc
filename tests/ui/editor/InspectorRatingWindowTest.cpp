// A rating given with the inspector's stars in a real window stays shown there.
#include "master/libraryops/LibraryOperations.h"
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
    ASSERT_EQ (e.getBrowse().getLiveModel()->totalRows, 1);
    e.getBrowse().getFileTable().selectRow (0);
    auto& inspector = e.getInspectorArea().getInspector();
    // Once its notes are shown no later refresh of the inspector comes by itself.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.hasFile && inspector.thumbnail.hasPattern; }, 20000ms));
    const auto stars = e.getLocalArea (&inspector, inspector.computeExpandedLayout().stars);
    ASSERT_GT (stars.getWidth(), 20);
    ASSERT_TRUE (e.getLocalBounds().contains (stars));
    EXPECT_EQ (goldPixels (stars), 0);

    // The fourth of five stars.
    window->click ({ stars.getX() + stars.getWidth() * 7 / 10, stars.getCentreY() });
    window->moveMouse ({ 4, e.getHeight() - 4 });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return goldPixels (stars) > 20; }, quillo::test::failureDeadline)) << "the stars show no rating";
    EXPECT_EQ (inspector.rating, 4);
    const auto stored = [&] { return processor->getLibraryOperations().getLibraryFileRating (ids[0]); };
    EXPECT_TRUE (pumpMessagesUntil ([&] { return stored() == 4; }, quillo::test::failureDeadline)) << stored();
}
