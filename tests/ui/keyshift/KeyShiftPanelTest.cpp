/*
 * Drives the key shift panel in a test window with mouse clicks and wheel moves, and checks the
 * panel's model as well as the settings held by a fake port. A test opens the panel on that port
 * and takes its click points from the panel's current layout. An edit in the panel is written to
 * the port, and the first one also switches the shift on. A file handed to setFile moves the
 * source root, and the target root with it until a target has been picked.
 */
#include "ui/keyshift/KeyShiftPanel.h"

#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using quillo::test::TestWindow;

class KeyShiftPanelWindow : public ::testing::Test
{
protected:
    // The window was built on a reference to the panel, so it has to go first. Pumping afterwards
    // handles messages the two left behind before the next test starts.
    void TearDown() override
    {
        window.reset();
        panel.reset();
        TestWindow::pump();
    }

    void open (int width = 340, int height = 400)
    {
        panel = std::make_unique<KeyShiftPanel> (tools);
        window = std::make_unique<TestWindow> (*panel, width, height);
    }

    // Id and path are the same in every record made here, so two records differ by their key alone
    // and the panel still has to take the new key.
    static LibraryBrowse::FileRecord fileWithKey (const juce::String& key)
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = 5;
        r.filePath = "/music/song.mid";
        r.key = key;
        return r;
    }

    // Returns a reference into the port, so a call after a click sees the new state. Copy it to
    // get a config that can be edited apart from the port.
    const quillo::ui::ToolSettingsPort::KeyShiftConfig& stored() const { return tools.keyShift; }

    // Matches the exact name, so other events recorded during an edit do not change the count.
    int enableEvents (const quillo::test::ActivityCapture& events) const
    {
        int n = 0;
        for (const auto& e : events.events())
            n += e.name == "transform.keyshift.enable" ? 1 : 0;
        return n;
    }

    // Declared before the panel, which keeps working on this port, so it is destroyed after it.
    quillo::test::FakeToolSettingsPort tools;
    std::unique_ptr<KeyShiftPanel> panel;
    std::unique_ptr<TestWindow> window;
};

TEST_F (KeyShiftPanelWindow, AFreshPanelShowsTheDefaults)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    EXPECT_FALSE (panel->getModel().isEnabled());
    EXPECT_EQ (panel->getModel().getAlgorithm(), "quantize");
    EXPECT_EQ (panel->getModel().getSourceRoot(), 0);
    EXPECT_EQ (panel->getModel().getTargetRoot(), 0);
    EXPECT_EQ (panel->getModel().getScaleType(), "major");
    EXPECT_EQ (panel->getModel().getTransposeScaleMode(), "constrain") << "the policy of quantize is shown";
    EXPECT_EQ (panel->summaryText(), "No shift - scale only");

    // The segments are sampled once the second tab's page is up. A failed switch stops the test,
    // as the colours would then come from other content.
    window->click (panel->getLayout().tabs[1].getCentre());
    ASSERT_EQ (panel->getModel().getPage(), 1);
    // Only red is compared, with a margin of 40, so dimming may darken the orange without failing
    // the check.
    const auto constrain = window->colourAt (panel->getLayout().segments[2].getCentre().translated (-30, 0));
    const auto keep = window->colourAt (panel->getLayout().segments[0].getCentre().translated (-30, 0));
    EXPECT_GT (constrain.getRed(), keep.getRed() + 40) << "the selected segment is orange even while dimmed";
}

TEST_F (KeyShiftPanelWindow, TheTargetFollowsTheFileKeyUntilPickedAndAnEditTurnsOnOnce)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    // D is root 2. No target has been picked yet, so the target moves to 2 along with the source,
    // and both changes together cost one store.
    panel->setFile (fileWithKey ("D minor"));
    EXPECT_EQ (panel->getModel().getSourceRoot(), 2);
    EXPECT_EQ (panel->getModel().getTargetRoot(), 2);
    EXPECT_EQ (stored().targetRoot, 2);
    EXPECT_EQ (tools.keyShiftStores, 1) << "the followed target is written in place, not stored again";

    panel->setFile ({});
    EXPECT_EQ (tools.keyShiftStores, 1) << "no file, nothing stored";

    quillo::test::ActivityCapture events;
    int commits = 0;
    panel->onChanged = [&] { ++commits; };
    const auto a = panel->getLayout().targetStrip.keys[9];
    // Key 9 is the white key A. A point 4 px above the bottom edge stays clear of the black keys,
    // which win over white ones higher up.
    window->click ({ a.getCentreX(), a.getBottom() - 4 });
    EXPECT_EQ (tools.keyShiftStores, 2) << "the edit is committed whole, once";
    EXPECT_TRUE (stored().enabled);
    EXPECT_EQ (stored().targetRoot, 9);
    EXPECT_TRUE (stored().targetRootChosen);
    EXPECT_EQ (enableEvents (events), 1);
    EXPECT_EQ (commits, 1);

    window->click ({ panel->getLayout().targetStrip.keys[0].getCentreX(), panel->getLayout().targetStrip.keys[0].getBottom() - 4 });
    EXPECT_EQ (enableEvents (events), 1) << "already on";

    // The last pick was root 0, so E moves only the source, to 4. The unreadable key that follows
    // clears sourceRootKnown but leaves that 4 standing.
    panel->setFile (fileWithKey ("E"));
    EXPECT_EQ (panel->getModel().getTargetRoot(), 0) << "a picked target stays";

    panel->setFile (fileWithKey ("not a key"));
    EXPECT_FALSE (stored().sourceRootKnown);
    EXPECT_EQ (panel->getModel().getSourceRoot(), 4);
}

TEST_F (KeyShiftPanelWindow, TransposeShowsTheUpwardDistanceAndUnlocksTheSourceStrip)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    const auto source = panel->getLayout().sourceStrip.keys[9];
    // An ignored click must not count as an edit either, or it would switch the shift on.
    window->click ({ source.getCentreX(), source.getBottom() - 4 });
    EXPECT_EQ (panel->getModel().getSourceRoot(), 0) << "quantize ignores the source strip";
    EXPECT_FALSE (stored().enabled);

    window->click (panel->getTransposeToggle().getBounds().getCentre());
    ASSERT_EQ (stored().algorithm, "transpose");
    EXPECT_EQ (stored().foreignNotesMode, "constrain");
    EXPECT_EQ (stored().transposeScaleMode, "constrain");

    struct Case { int source, target, distance; };
    // The distance is counted upward within one octave, (target - source + 12) % 12: 0 to 9 gives
    // 9, 9 to 0 gives 3, and equal roots give 0, still written with a plus sign.
    for (const auto& c : { Case { 0, 9, 9 }, Case { 9, 0, 3 }, Case { 4, 4, 0 } })
    {
        window->click ({ panel->getLayout().sourceStrip.keys[(size_t) c.source].getCentreX(), panel->getLayout().sourceStrip.keys[(size_t) c.source].getBottom() - 4 });
        window->click ({ panel->getLayout().targetStrip.keys[(size_t) c.target].getCentreX(), panel->getLayout().targetStrip.keys[(size_t) c.target].getBottom() - 4 });
        EXPECT_EQ (panel->summaryText(), RootKeyStrip::rootName (c.source) + "  ->  +" + juce::String (c.distance) + " semitones");
    }
    // The selected target key is painted in the accent.
    const auto target = panel->getLayout().targetStrip.keys[4];
    // The last case left root 4, E, as the target. Black key 3 overlaps E's left edge near the
    // top, so the point has to lie below it.
    EXPECT_EQ (window->colourAt ({ target.getX() + 3, target.getBottom() - 20 }), juce::Colour (0xffff8c00));
}

TEST_F (KeyShiftPanelWindow, ARemoteChangeIsPulledBeforeAFileIsTaken)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    auto remote = stored();
    remote.scaleType = "blues";
    remote.enabled = true;
    // Writes straight to the port and raises its change count, as a change made elsewhere would.
    // Taking a file writes the followed target into the config, so a panel still holding its old
    // copy would bring back the default scale and the off state.
    tools.keyShift = remote;
    ++tools.keyShiftChangeCount;

    panel->setFile (fileWithKey ("G"));
    EXPECT_EQ (stored().scaleType, "blues");
    EXPECT_TRUE (stored().enabled);
    EXPECT_EQ (panel->getModel().getScaleType(), "blues");
}

TEST_F (KeyShiftPanelWindow, AShortPanelScrollsTheKeysPage)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open (300, 170);
    EXPECT_EQ (panel->getLayout().tabs[0].getWidth(), 140);
    EXPECT_EQ (panel->getLayout().tabs[1].getWidth(), 140);
    ASSERT_EQ (panel->getLayout().content.getHeight(), 80);
    EXPECT_EQ (panel->getLayout().sourceStrip.bounds.getHeight(), 30);
    // The seven white keys fill the strip exactly: 7 * 39 = 273.
    EXPECT_EQ (panel->getLayout().sourceStrip.bounds.getWidth(), 273);
    EXPECT_EQ (panel->getLayout().sourceStrip.keys[0].getWidth(), 39);
    EXPECT_EQ (panel->getLayout().sourceStrip.keys[1].getWidth(), 27);
    EXPECT_TRUE (panel->getLayout().summaryLine.isEmpty());
    EXPECT_EQ (panel->getNeededHeight(), 98);

    const auto top = panel->getLayout().sourceCaption.getY();
    juce::MouseWheelDetails wheel {};
    // The offset is clamped at both ends. The page needs 98 px and has 80, so scrolling down stops
    // at 18, and the larger move back stops at 0.
    wheel.deltaY = -1.0f;
    const auto event = quillo::test::mouseEventAt (*panel, { 50.0f, 100.0f });
    panel->mouseWheelMove (event, wheel);
    EXPECT_EQ (panel->getScrollOffset(), 18);
    EXPECT_EQ (panel->getLayout().sourceCaption.getY(), top - 18);
    wheel.deltaY = 2.0f;
    panel->mouseWheelMove (event, wheel);
    EXPECT_EQ (panel->getScrollOffset(), 0);
}

TEST_F (KeyShiftPanelWindow, ADimmedScaleClickChoosesAndTurnsOn)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open (500, 600);
    quillo::test::ActivityCapture events;
    window->click (panel->getLayout().tabs[1].getCentre());
    const auto& cell = panel->getScaleList().rows[11];
    // The row is in the list's own coordinates while the window clicks in the panel's, so the
    // point is converted first.
    window->click (panel->getLocalPoint (&panel->getScaleList(), cell.getCentre()));
    EXPECT_EQ (stored().scaleType, "blues");
    EXPECT_TRUE (stored().enabled);
    EXPECT_EQ (enableEvents (events), 1);

    // One click has to change both mode fields; the switch to transpose likewise leaves the two
    // equal.
    window->click (panel->getLayout().segments[1].getCentre());
    EXPECT_EQ (stored().foreignNotesMode, "filter");
    EXPECT_EQ (stored().transposeScaleMode, "filter");
}
} // namespace
