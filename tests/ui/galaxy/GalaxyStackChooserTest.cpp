/*
 * Runs the stack chooser without a window: a fixture fills its rows and records its callbacks, and
 * the tests call the mouse, key and paint handlers directly. They cover the layout by row count,
 * the rating stars, the split between click, drag and menu, dismissal by Escape and the hover
 * highlight. The order in the fixture matters: rows first, then the list update, then the size.
 */
#include "ui/galaxy/GalaxyStackChooser.h"

#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using quillo::test::mouseEventAt;
using quillo::test::mouseEventFrom;

namespace
{
struct Fixture
{
    GalaxyStackChooser chooser;
    std::vector<juce::int64> picked, dragged, menus;
    int dismissed = 0;

    // The callbacks capture this, so a Fixture must stay where it was built.
    explicit Fixture (int count)
    {
        for (int i = 0; i < count; ++i)
            chooser.rows.push_back ({ 100 + i, "file " + juce::String (i) + ".mid", "C | 120 BPM", i % 6, "/tmp/x.mid" });
        chooser.onPick = [this] (juce::int64 f) { picked.push_back (f); };
        chooser.onDrag = [this] (juce::int64 f) { dragged.push_back (f); };
        chooser.onContextMenu = [this] (juce::int64 f, juce::Point<int>) { menus.push_back (f); };
        chooser.onDismiss = [this] { ++dismissed; };
        // The rows were added directly to the vector, so the list has to be told before the size
        // lays out its row components.
        chooser.list.updateContent();
        chooser.setSize (GalaxyStackChooser::width, GalaxyStackChooser::heightFor (count));
    }

    // A ListBox has components just for rows in or near view, so the index has to be one that is
    // on screen.
    GalaxyStackChooser::RowComponent& row (int index)
    {
        auto* c = dynamic_cast<GalaxyStackChooser::RowComponent*> (chooser.list.getComponentForRowNumber (index));
        EXPECT_NE (c, nullptr);
        return *c;
    }
};
} // namespace

TEST (GalaxyStackChooser, SizeAndListLayoutFollowTheRowCount)
{
    // The height is 32 plus 34 per row, with the row count held between 1 and 9: two rows give
    // 100, twelve count as nine and give 338, none counts as one and gives 66.
    EXPECT_EQ (GalaxyStackChooser::heightFor (2), 100);
    EXPECT_EQ (GalaxyStackChooser::heightFor (12), 338);
    EXPECT_EQ (GalaxyStackChooser::heightFor (0), 66);
    Fixture two (2);
    EXPECT_EQ (two.chooser.list.getBounds(), juce::Rectangle<int> (4, 26, 256, 72));
    EXPECT_EQ (two.chooser.getNumRows(), 2);
    EXPECT_EQ (two.chooser.list.getName(), "GalaxyStackChooser");
    Fixture twelve (12);
    EXPECT_EQ (twelve.chooser.list.getBounds().getHeight(), 310) << "H - 28: nine rows of 34";
    EXPECT_TRUE (twelve.chooser.list.getVerticalScrollBar().isVisible()) << "twelve rows scroll";

    GalaxyStackChooser tiny;
    // Smaller than the margins around the list: the list's size stops at zero instead of going
    // negative.
    tiny.setSize (6, 3);
    EXPECT_EQ (tiny.list.getBounds(), juce::Rectangle<int> (4, 2, 0, 0));
}

TEST (GalaxyStackChooser, StarsShowTheRating)
{
    const juce::String full = juce::String::charToString ((juce::juce_wchar) 0x2605), empty = juce::String::charToString ((juce::juce_wchar) 0x2606);
    EXPECT_EQ (GalaxyStackChooser::starsFor (3), full + full + full + empty + empty);
    EXPECT_EQ (GalaxyStackChooser::starsFor (1), full + empty + empty + empty + empty);
    EXPECT_EQ (GalaxyStackChooser::starsFor (5), full + full + full + full + full);
    EXPECT_TRUE (GalaxyStackChooser::starsFor (0).isEmpty());
}

TEST (GalaxyStackChooser, ClickPicksDragCarriesOutPopupAsksForTheMenu)
{
    Fixture f (3);
    auto& row = f.row (1);
    const juce::Point<float> at { 40.0f, 10.0f };
    row.mouseDown (mouseEventAt (row, at));
    // The offset (3, 4) is exactly 5 px from the press; the 6 px move further down is the first
    // that starts a drag.
    row.mouseDrag (mouseEventFrom (row, at, at + juce::Point<float> (3.0f, 4.0f)));
    row.mouseUp (mouseEventFrom (row, at, at + juce::Point<float> (3.0f, 4.0f)));
    EXPECT_EQ (f.picked, (std::vector<juce::int64> { 101 })) << "5 px is still a click";

    row.mouseDown (mouseEventAt (row, at));
    row.mouseDrag (mouseEventFrom (row, at, at + juce::Point<float> (6.0f, 0.0f)));
    // A second move during the same press must not start another drag.
    row.mouseDrag (mouseEventFrom (row, at, at + juce::Point<float> (20.0f, 0.0f)));
    row.mouseUp (mouseEventFrom (row, at, at + juce::Point<float> (20.0f, 0.0f)));
    EXPECT_EQ (f.dragged, (std::vector<juce::int64> { 101 })) << "once";
    EXPECT_EQ (f.picked.size(), 1u) << "the release after a drag picks nothing";

    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    // The right button asks for the menu, and its release must not count as a click.
    row.mouseDown (mouseEventAt (row, at, right));
    row.mouseUp (mouseEventAt (row, at, right));
    EXPECT_EQ (f.menus, (std::vector<juce::int64> { 101 }));
    EXPECT_EQ (f.picked.size(), 1u);

    // A stale row after the rows shrank ignores the mouse.
    f.chooser.rows.resize (1);
    row.mouseDown (mouseEventAt (row, at));
    row.mouseUp (mouseEventAt (row, at));
    EXPECT_EQ (f.picked.size(), 1u);
    // The image starts fully transparent, so alpha 0 afterwards means nothing was painted at that
    // spot.
    juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    juce::Graphics g (image);
    row.paint (g);
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0) << "a stale row paints nothing";
}

TEST (GalaxyStackChooser, EscapeWithoutModifiersDismisses)
{
    Fixture f (2);
    EXPECT_TRUE (f.chooser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (f.dismissed, 1);
    // With a modifier held, the key is reported as not handled and onDismiss stays silent.
    for (const auto mod : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        EXPECT_FALSE (f.chooser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys (mod), 0)));
    EXPECT_FALSE (f.chooser.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (f.dismissed, 1);
}

TEST (GalaxyStackChooser, HoveredRowsLightUp)
{
    Fixture f (2);
    auto& row = f.row (0);
    auto paintRow = [&row]
    {
        juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
        juce::Graphics g (image);
        row.paint (g);
        // Samples a spot where the row paints nothing at rest, so the alpha there is that of the
        // highlight alone.
        return image.getPixelAt (row.getWidth() - 100, 30);
    };
    EXPECT_EQ (paintRow().getAlpha(), 0);
    row.mouseEnter (mouseEventAt (row, { 5.0f, 5.0f }));
    EXPECT_EQ (paintRow().getAlpha(), 0x0f);
    row.mouseExit (mouseEventAt (row, { 5.0f, 5.0f }));
    EXPECT_EQ (paintRow().getAlpha(), 0);
}
