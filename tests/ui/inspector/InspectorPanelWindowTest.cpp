/*
 * Drives an InspectorPanel with mouse clicks and moves through a TestWindow, then reads the
 * panel's state, callbacks, tooltips and cursor. The fixture loads a minimal file record before
 * the window takes the panel, and collects speed changes in a list the click test compares whole.
 * Mouse positions are in the panel's own coordinates. Hover marks depend on where the mouse last
 * was, so the order of moves, resizes and state changes within a test matters.
 */
#include "ui/inspector/InspectorPanel.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace
{
using quillo::ui::InspectorPanel;
using namespace std::chrono_literals;

class InspectorPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = 1;
        panel.setSize (900, 186);
        panel.setFile (r, 0, 0);
        panel.onSpeedChanged = [this] (double factor) { speeds.push_back (factor); };
        window = std::make_unique<quillo::test::TestWindow> (panel, 900, 186);
    }
    void TearDown() override
    {
        // The menu goes before the window, and the queue is drained last, while panel and speeds
        // still exist for whatever the messages touch. If SetUp stopped before making the window,
        // resetting the null pointer does nothing.
        juce::PopupMenu::dismissAllActiveMenus();
        window.reset();
        quillo::test::drainQueuedMessages();
    }

    juce::Point<int> chipCentre() const { return panel.getSpeedChip().getBounds().getCentre(); }

    // Members are destroyed in reverse order, so workers must stay declared before the panel that
    // is built on it.
    quillo::ui::WindowWorkers workers;

    InspectorPanel panel { workers, std::make_shared<std::atomic<bool>> (false) };
    std::unique_ptr<quillo::test::TestWindow> window;
    std::vector<double> speeds;
};

TEST_F (InspectorPanelWindow, TheSpeedChipCyclesOnClickAndOpensItsMenuOnAPopupClick)
{
    ASSERT_TRUE (panel.getSpeedChip().isVisible());
    EXPECT_EQ (panel.getSpeedChip().getButtonText(), quillo::ui::InspectorLayout::speedChipLabels()[2]);
    // The speed starts at label index 2, factor 1. Clicks step to 2 and 4, wrap to 0.25, then go
    // on to 0.5 and 1, so five clicks end on the starting label.
    for (int i = 0; i < 5; ++i)
        window->click (chipCentre());
    EXPECT_EQ (speeds, (std::vector<double> { 2, 4, 0.25, 0.5, 1 }));
    EXPECT_EQ (panel.getSpeedChip().getButtonText(), quillo::ui::InspectorLayout::speedChipLabels()[2]);

    // Draining the queue lets the menu open; dismissAllActiveMenus returns true only if there was
    // a menu to close. The second drain lets the dismissal's result arrive before the speeds are
    // counted, or a late change would go unseen.
    window->click (chipCentre(), juce::ModifierKeys::rightButtonModifier);
    quillo::test::drainQueuedMessages();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the menu opened";
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (speeds.size(), 5u) << "neither a right-click nor a dismissed menu changes the speed";
    EXPECT_EQ (panel.model().getSpeedIndex(), 2);

    // Here Ctrl with the left button is a command click, not a popup click: it cycles.
    window->click (chipCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (speeds, (std::vector<double> { 2, 4, 0.25, 0.5, 1, 2 }));

    panel.setCustomActive (true);
    EXPECT_FALSE (panel.getSpeedChip().isEnabled()) << "a typed tempo leaves the speed no say";
    // The sixth speed came from the Ctrl click, so a count still at 6 shows that the disabled chip
    // ignored this one.
    window->click (chipCentre());
    EXPECT_EQ (speeds.size(), 6u);
    panel.setCustomActive (false);
    EXPECT_TRUE (panel.getSpeedChip().isEnabled());
}
// The MIDI-learn icon opens its panel and leaves the keyboard focus where it was: a
// comment being typed goes on after the click.
TEST_F (InspectorPanelWindow, TheMidiLearnIconKeepsTheKeyboardFocusWhereItWas)
{
    std::vector<juce::Rectangle<int>> opened;
    panel.onOpenMidiLearn = [&] (juce::Rectangle<int> bounds) { opened.push_back (bounds); };
    auto& icon = panel.getMidiLearnButton();
    ASSERT_TRUE (icon.isVisible());
    ASSERT_TRUE (panel.getNotesEditor().isVisible());
    ASSERT_TRUE (window->focus (panel.getNotesEditor()));
    // The icon's centre is converted from its own coordinates to the panel's, which the window's
    // clicks use. The callback, by contrast, hands over screen coordinates.
    window->click (panel.getLocalPoint (&icon, icon.getLocalBounds().getCentre()));
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], panel.localAreaToGlobal (icon.getBounds()));
    EXPECT_TRUE (panel.getNotesEditor().hasKeyboardFocus (false)) << "the comment keeps the focus";
}
TEST_F (InspectorPanelWindow, TooltipsAndHoverFollowTheRealMouse)
{
    // createTempFile only picks an unused name, so the folder is made separately. The MIDI file
    // itself is never written; the title's tooltip is its name without the extension.
    const auto folder = juce::File::createTempFile ("inspector-tips");
    folder.createDirectory();
    LibraryBrowse::FileRecord r;
    r.found = true;
    r.id = 2;
    r.filePath = folder.getChildFile ("groove one.mid").getFullPathName();
    panel.setFile (r, 0, 0);
    const auto layout = panel.computeExpandedLayout();

    window->moveMouse (layout.title.getCentre());
    EXPECT_EQ (panel.tooltipAt (layout.title.getCentre()), "groove one");
    window->moveMouse (layout.folderRow.getCentre());
    EXPECT_TRUE (panel.isRevealRowHovered());
    EXPECT_EQ (panel.tooltipAt (layout.folderRow.getCentre()), folder.getFullPathName() + "\nShow in File Manager");
    window->moveMouse (layout.pills[2].getCentre());
    EXPECT_EQ (panel.getHoveredPill(), 2);
    EXPECT_TRUE (panel.tooltipAt (layout.pills[2].getCentre()).startsWith ("Groove\n"));

    // Resized with the mouse outside: no hover mark stays.
    window->moveMouse ({ -50, -50 });
    // Sets the mark by hand while the pointer is outside, so the resize has something stale to
    // clear; -1 means no pill.
    panel.updateHover (layout.pills[2].getCentre());
    ASSERT_EQ (panel.getHoveredPill(), 2);
    panel.setSize (880, 186);
    EXPECT_EQ (panel.getHoveredPill(), -1);

    r.filePath.clear();
    panel.setFile (r, 0, 0);
    window->moveMouse (layout.folderRow.getCentre());
    EXPECT_FALSE (panel.isRevealRowHovered()) << "an empty path has no folder to show";
    EXPECT_TRUE (panel.tooltipAt (layout.folderRow.getCentre()).isEmpty());
    folder.deleteRecursively();
}

// Collapsing forgets the expanded hover marks at once; the summary then points at its disc,
// pills and stars and nowhere else.
TEST_F (InspectorPanelWindow, TheCollapsedSummaryPointsAtItsDiscPillsAndStars)
{
    const auto pointing = juce::MouseCursor (juce::MouseCursor::PointingHandCursor);
    const auto normal = juce::MouseCursor (juce::MouseCursor::NormalCursor);
    const auto layout = panel.computeExpandedLayout();
    window->moveMouse (layout.pills[1].getCentre());
    ASSERT_EQ (panel.getHoveredPill(), 1);

    panel.setCollapsed (true);
    EXPECT_EQ (panel.getHoveredPill(), -1) << "before the mouse moves";
    panel.setSize (900, 30);
    // Taken after the resize, so that the rectangles match the 30-pixel strip the mouse moves
    // over. An empty rectangle would make its centre a meaningless target, hence the assertion on
    // pill 3.
    const auto summary = panel.computeCollapsedSummaryRects();
    ASSERT_FALSE (summary.pills[3].isEmpty());

    window->moveMouse (summary.playDisc.getCentre());
    EXPECT_EQ (panel.getMouseCursor(), pointing) << "over the play disc";
    EXPECT_EQ (panel.getHoveredPill(), -1);
    window->moveMouse (summary.pills[3].getCentre());
    EXPECT_EQ (panel.getHoveredPill(), 3);
    EXPECT_EQ (panel.getMouseCursor(), pointing);
    window->moveMouse (summary.title.getCentre());
    EXPECT_EQ (panel.getHoveredPill(), -1);
    EXPECT_EQ (panel.getMouseCursor(), normal) << "over the title";
    window->moveMouse ({ summary.stars.getX() + 2, summary.stars.getCentreY() });
    EXPECT_EQ (panel.getMouseCursor(), pointing) << "over the first star";

    panel.clearFile();
    window->moveMouse (summary.playDisc.getCentre());
    EXPECT_EQ (panel.getMouseCursor(), normal) << "no file: nothing to point at";
}
} // namespace
