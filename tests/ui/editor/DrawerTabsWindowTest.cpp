/*
 * Tests the tool drawer's tabs and the inspector's size controls in the browse editor, together
 * with the settings they write. Each test starts from emptied settings and a new processor, may
 * write more settings, and only then opens the editor, with a real test window if it needs the
 * mouse. Input goes in as clicks and drags at pixel positions or straight through the components'
 * callbacks. Results are read from the drawer, the processor and the stored settings, where a key
 * nobody wrote reads as "absent".
 */
#include "ui/editor/BrowseEditor.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/inspector/InspectorPanel.h"

#include <gtest/gtest.h>

using quillo::test::TestWindow;

namespace
{
// A processor and a window on settings the test wrote first; no update check leaves the machine.
class DrawerTabsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // Replaces all stored settings with an empty object, so values left by an earlier test
        // cannot reach this one and "absent" really means not written since.
        settings.writeObject (juce::var (new juce::DynamicObject()));
        set ("updateCheckUrl", "http://127.0.0.1:9/none");
        // The pixel coordinates in the inspector width test rest on this window size.
        set ("browseWindowW", 1200);
        set ("browseWindowH", 600);
        processor = std::make_unique<QuilloMasterProcessor>();
    }

    void TearDown() override
    {
        // From the outside in: the window shows the editor and the editor was built on the
        // processor, so each goes before what it uses. A test opened without a window has a null
        // pointer here, which reset accepts. Messages still queued are then run before the next
        // test.
        window.reset();
        editor.reset();
        processor.reset();
        quillo::test::drainQueuedMessages();
    }

    void set (const char* key, const juce::var& value) { settings.setValue (key, value); }
    juce::var saved (const char* key) const { return settings.getValue (key, "absent"); }

    // Settings that shape the layout must be written before this call. With shown false there is
    // no test window, so such tests use callbacks and models and send no mouse input.
    QuilloBrowseEditor& open (bool shown = true)
    {
        editor = std::make_unique<QuilloBrowseEditor> (*processor);
        if (shown)
        {
            window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
            // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
            // function that returns a reference.
            EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return editor->wasShownOnce(); }, quillo::test::failureDeadline)) << "the window shows";
        }
        return *editor;
    }

    QuilloBrowseEditor::DrawerTabStrip& strip() const { return editor->getToolDrawer().getTabs(); }
    // A slot's centre in window pixels (the window runs at scale 1).
    juce::Point<int> slotCentre (int slot) const { return strip().tabBounds (slot).getCentre() + strip().getPosition(); }

    juce::Rectangle<int> area (const char* name) const
    {
        auto* c = editor->findArea (name);
        // A missing or hidden area gives an empty rectangle, so a comparison fails with a readable
        // message and no null pointer is followed.
        return c != nullptr && c->isVisible() ? c->getBounds() : juce::Rectangle<int>();
    }

    // A visible control of the window by its name, in window pixels.
    juce::Rectangle<int> control (const char* name) const
    {
        for (auto* c : quillo::test::childrenOf<juce::Component> (editor->getContent()))
            if (c->getName() == name && c->isShowing())
                return editor->getLocalArea (c, c->getLocalBounds());
        // Empty when no showing control has the name. Its centre would then be the window's
        // corner, so a click there would miss the control.
        return {};
    }

    QuilloSettings settings;
    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<QuilloBrowseEditor> editor;
    std::unique_ptr<TestWindow> window;
};

// Keeps the audition events the window dispatches.
struct SpeedEvents : QuilloActivity::Sink
{
    juce::StringArray factors;
    SpeedEvents() { QuilloActivity::addSink (this); }
    ~SpeedEvents() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& e, juce::int64) override
    {
        // Both the name and the message must match. The factor is kept as the text the event
        // carries, which lets the test see its formatting.
        if (e.name == "audition.speed.set" && e.message == "Set audition speed")
            factors.add (e.details["factor"]);
    }
};
} // namespace

TEST_F (DrawerTabsWindow, DraggingATabReordersAndASameSlotDropWritesNothing)
{
    auto& e = open();
    const auto before = e.getToolDrawer().getOrder();

    // Away and back onto its own slot.
    window->mouseDown (slotCentre (3));
    // Far enough to start a drag, then back to the same slot, so that the drop is a real one that
    // changes nothing.
    window->mouseDrag (slotCentre (3) + juce::Point<int> (0, 20));
    window->mouseDrag (slotCentre (3));
    window->mouseUp (slotCentre (3));
    EXPECT_EQ (e.getToolDrawer().getOrder(), before);
    EXPECT_EQ (saved ("drawerTabOrder").toString(), "absent");
    EXPECT_EQ (e.getToolDrawer().getActiveTab(), 0) << "a drag never selects";

    window->mouseDown (slotCentre (0));
    // A small first move starts the drag; the jump to the last slot follows once it is under way.
    window->mouseDrag (slotCentre (0) + juce::Point<int> (6, 0));
    window->mouseDrag (slotCentre (9));
    EXPECT_TRUE (strip().getGesture().dragging);
    window->mouseUp (slotCentre (9));
    std::array<int, 10> expected {};
    // Taking out the first tab moves the other nine one slot to the left, and the dragged one
    // lands last. The order before was 0,1,9,2,8,7,3,4,6,5, so the stored text starts with 1 and
    // ends with 0.
    for (int i = 0; i < 9; ++i)
        expected[(size_t) i] = before[(size_t) i + 1];
    expected[9] = before[0];
    EXPECT_EQ (e.getToolDrawer().getOrder(), expected);
    EXPECT_EQ (saved ("drawerTabOrder").toString(), "1,9,2,8,7,3,4,6,5,0");
}

TEST_F (DrawerTabsWindow, TheStatusTextsFollowTheProcessor)
{
    auto& e = open (false);
    auto groove = processor->getGrooveConfig();
    groove.enabled = true;
    // With no swing the text names the base, here 3 for "1/32". Any swing takes its place, as the
    // 60 below shows, and a disabled groove reads "Off" although its swing is still 60.
    groove.swing = 0;
    groove.base = 3;
    processor->setGrooveConfig (groove);
    EXPECT_EQ (strip().getStatusText (6), "1/32");
    groove.swing = 60;
    processor->setGrooveConfig (groove);
    EXPECT_EQ (strip().getStatusText (6), "Swing 60%");
    groove.enabled = false;
    processor->setGrooveConfig (groove);
    EXPECT_EQ (strip().getStatusText (6), "Off");

    EXPECT_EQ (strip().getStatusText (4), "Off");
    auto* chordFit = e.getToolDrawer().chordFit();
    ASSERT_NE (chordFit, nullptr);
    auto config = processor->getChordFitConfig();
    config.enabled = true;
    config.mappingMode = "scale";
    processor->setChordFitConfig (config);
    // The processor's config and the panel's model are both set, so the text can rest on either of
    // them.
    chordFit->getModel().setEnabled (true);
    chordFit->getModel().setMappingMode ("scale");
    EXPECT_EQ (strip().getStatusText (4), "Scale");
    // The file is not created here; the text needs only its name, shown without the extension.
    config.referenceFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Ref Song.mid").getFullPathName();
    processor->setChordFitConfig (config);
    // Changed in the panel's model alone, while the config just handed over still says "scale".
    // The text follows the panel.
    chordFit->getModel().setMappingMode ("root");
    EXPECT_EQ (strip().getStatusText (4), "Root - Ref Song");
    // Switched off, the text drops the mode but keeps the reference file. Without a reference it
    // was "Off" at the start.
    chordFit->getModel().setEnabled (false);
    EXPECT_EQ (strip().getStatusText (4), "Ref Song");
}

TEST_F (DrawerTabsWindow, SwitchingATransformOnRevealsItsTabUnlessTheGridHoldsARow)
{
    auto& e = open (false);
    auto& inspector = e.getInspectorArea().getInspector();
    set ("autoRevealToolTab", true);
    // Starts on another tab, so that arriving at tab 3 can only come from the toggle.
    strip().onSelect (1);
    inspector.onKeyShiftToggled (true);
    EXPECT_EQ (e.getToolDrawer().getActiveTab(), 3);
    EXPECT_EQ ((int) saved ("drawerActiveTab"), 3);

    // The grid in view with a soloed row stays.
    strip().onSelect (0);
    // A soloed row counts as the grid being in use, which holds back the reveal while the grid's
    // tab is open.
    processor->setStackRowSoloed (1, true);
    inspector.onGrooveToggled (true);
    EXPECT_EQ (e.getToolDrawer().getActiveTab(), 0);

    // Collapsed, the drawer opens on the tool whatever the grid holds.
    strip().onToggleCollapsed();
    ASSERT_TRUE (strip().isCollapsed());
    // The row is still soloed, but a collapsed drawer shows no grid that could be covered, so the
    // reveal goes ahead and also opens the drawer.
    inspector.onChordFitToggled (true);
    EXPECT_EQ (e.getToolDrawer().getActiveTab(), 4);
    EXPECT_FALSE (strip().isCollapsed());
    EXPECT_FALSE ((bool) saved ("drawerCollapsed"));
}

TEST_F (DrawerTabsWindow, TheCollapseButtonAndTheRailOpenOnATool)
{
    auto& e = open();
    // Looked up before anything is collapsed; the click further down uses this stored position.
    const auto button = control ("Tools collapse");
    ASSERT_FALSE (button.isEmpty());
    auto& toggle = e.getToolDrawer().getDrawerToggle();
    auto& header = e.getToolDrawer().getToolHeaderToggle();
    EXPECT_EQ (toggle.getTooltip(), "Collapse tools");
    EXPECT_EQ (header.getTooltip(), "Collapse tool tabs");
    // This toggle folds only the tool tabs, not the drawer, and its bounds are relative to its
    // parent, so the centre is converted for the window. It is clicked twice to be back at the
    // start before the drawer itself is collapsed.
    window->click (editor->getLocalPoint (header.getParentComponent(), header.getBounds().getCentre()));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return (bool) saved ("browseToolHeaderCollapsed"); }, quillo::test::failureDeadline));
    EXPECT_EQ (header.getTooltip(), "Expand tool tabs");
    window->click (editor->getLocalPoint (header.getParentComponent(), header.getBounds().getCentre()));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! (bool) saved ("browseToolHeaderCollapsed"); }, quillo::test::failureDeadline));
    EXPECT_EQ (header.getTooltip(), "Collapse tool tabs");

    window->click (button.getCentre());
    quillo::test::pumpMessagesUntil ([this] { return strip().isCollapsed(); }, quillo::test::failureDeadline);
    // The wait's own result is not used; this check reports a collapse that did not come in time.
    ASSERT_TRUE (strip().isCollapsed());
    EXPECT_TRUE ((bool) saved ("drawerCollapsed"));
    EXPECT_EQ (toggle.getTooltip(), "Expand tools");
    EXPECT_EQ (strip().layout(), QuilloBrowseEditor::DrawerTabStrip::Layout::rail);

    window->mouseDown (slotCentre (4));
    window->mouseUp (slotCentre (4));
    EXPECT_FALSE (strip().isCollapsed());
    EXPECT_FALSE ((bool) saved ("drawerCollapsed"));
    // The slot is a position, so the expected tab is looked up in the order: with the default
    // order slot 4 holds tab 8.
    EXPECT_EQ (e.getToolDrawer().getActiveTab(), e.getToolDrawer().getOrder()[4]);
}

TEST_F (DrawerTabsWindow, ALowStripShowsIconsAndSelectsOnPress)
{
    auto& e = open();
    window->click (control ("Tool header collapse").getCentre());
    // The strip gets its low height in a later layout pass, so the layout is read only after the
    // height has dropped.
    quillo::test::pumpMessagesUntil ([this] { return strip().getHeight() < 70; }, quillo::test::failureDeadline);
    ASSERT_EQ (strip().layout(), QuilloBrowseEditor::DrawerTabStrip::Layout::row);
    EXPECT_TRUE ((bool) saved ("browseToolHeaderCollapsed"));
    window->mouseDown (slotCentre (5));
    // Checked between press and release. On the tall strip a press that turns into a drag leaves
    // the active tab alone; here the press itself selects.
    EXPECT_EQ (e.getToolDrawer().getActiveTab(), e.getToolDrawer().getOrder()[5]) << "selected on the press";
    window->mouseUp (slotCentre (5));
}

TEST_F (DrawerTabsWindow, TheSpeedIsStoredClampedAndReportedAsPassed)
{
    auto& e = open (false);
    auto& inspector = e.getInspectorArea().getInspector();
    // Made before the first speed change, so that all three reports are caught.
    SpeedEvents events;
    const struct
    {
        double factor, stored;
        const char* reported;
    } speeds[] = { { 8.0, 4.0, "8.00" }, { 0.1, 0.25, "0.10" }, { 1.5, 1.5, "1.50" } };
    for (const auto& s : speeds)
    {
        // Typed in anew for each factor; otherwise only the first round would show that a speed
        // change clears it.
        processor->setCustomAuditionBpm (140.0);
        inspector.onSpeedChanged (s.factor);
        EXPECT_DOUBLE_EQ (processor->getAuditionSpeed(), s.stored) << s.factor;
        EXPECT_EQ (processor->getCustomAuditionBpm(), 0.0) << "a speed change clears a typed tempo";
        EXPECT_FALSE (inspector.model().isCustomTempoActive());
    }
    EXPECT_EQ (events.factors, (juce::StringArray { "8.00", "0.10", "1.50" })) << "the factor as passed";
}

TEST_F (DrawerTabsWindow, TheInspectorWidthDragStopsAtItsLimitsAndIsWrittenAtTheEnd)
{
    open();
    ASSERT_EQ (area ("Inspector"), juce::Rectangle<int> (184, 50, 400, 186));
    // x 584 is the inspector's right edge, 184 + 400. Dragging 300 pixels left asks for a width of
    // 100, which stops at 160.
    window->mouseDown ({ 584, 375 });
    window->mouseDrag ({ 284, 375 });
    EXPECT_EQ (area ("Inspector").getWidth(), 160);
    EXPECT_EQ (saved ("browseInspectorWidth").toString(), "absent") << "nothing is written during the drag";
    window->mouseUp ({ 284, 375 });
    EXPECT_EQ ((int) saved ("browseInspectorWidth"), 160);

    // The edge now lies at 184 + 160 = 344. The drag to 1500 asks for 160 + 1156 = 1316 and stops
    // at 1200.
    window->mouseDown ({ 344, 375 });
    window->mouseDrag ({ 1500, 375 });
    window->mouseUp ({ 1500, 375 });
    EXPECT_EQ ((int) saved ("browseInspectorWidth"), 1200);
}

TEST_F (DrawerTabsWindow, AWidthDragStartsFromTheLaidOutWidth)
{
    // Replaces the size from SetUp, and must come before open because the editor takes its size
    // from the settings.
    set ("browseWindowW", 720);
    set ("browseWindowH", 460);
    open();
    ASSERT_EQ (area ("Inspector"), juce::Rectangle<int> (158, 50, 302, 186)) << "squeezed below its preferred 400";
    // The edge is at 158 + 302 = 460. Ten pixels to the left give 302 - 10 = 292; a drag counted
    // from the preferred 400 would store 390 and make the edge jump.
    window->mouseDown ({ 460, 375 });
    window->mouseDrag ({ 450, 375 });
    window->mouseUp ({ 450, 375 });
    EXPECT_EQ ((int) saved ("browseInspectorWidth"), 292);
}

TEST_F (DrawerTabsWindow, TheInspectorChevronCollapsesAndPersists)
{
    auto& e = open();
    window->click (control ("Inspector collapse").getCentre());
    // Waits on the model, the state the click is meant to change; the stored flag is read after
    // it.
    quillo::test::pumpMessagesUntil ([&e] { return e.getInspectorArea().getInspector().model().isCollapsed(); }, quillo::test::failureDeadline);
    EXPECT_TRUE (e.getInspectorArea().getInspector().model().isCollapsed());
    EXPECT_TRUE ((bool) saved ("browseInspectorCollapsed"));
}
