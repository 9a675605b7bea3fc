/*
 * Drives the renderer with made-up mouse events, key presses, button clicks and timer ticks, and
 * checks what it reports and how its model changes. Positions over a point come from
 * worldToScreen, so those checks do not depend on the map's scale. A recorder hooked to the
 * renderer's callbacks collects activated, dragged and hovered files, clicked stacks and view
 * changes. Real time plays no part: each call to timerCallback counts as one tick.
 */
#include "ui/galaxy/GalaxyRenderer.h"

#include "tests/support/MouseEvents.h"
#include "tests/ui/galaxy/GalaxyTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using galaxytest::paintInto;
using galaxytest::point;
using quillo::test::mouseEventAt;
using quillo::test::mouseEventFrom;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

// A press at from, drags through to, and the release there.
void gesture (GalaxyRenderer& r, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left)
{
    r.mouseDown (mouseEventAt (r, from, mods));
    if (from != to)
        r.mouseDrag (mouseEventFrom (r, from, to, mods));
    // Drag and release both carry the press position, from which the distance moved can be told.
    r.mouseUp (mouseEventFrom (r, from, to, mods));
}

// The callbacks store a pointer to this object, so it must live as long as the renderer can call
// back. Tests that select a file or set the dimming beforehand make the recorder afterwards, which
// keeps the preparation out of its lists.
struct Recorder
{
    std::vector<juce::int64> activated, dragged, hovered;
    std::vector<std::vector<juce::int64>> stacks;
    juce::Point<int> anchor;
    int viewChanged = 0, gridNeeded = 0;

    explicit Recorder (GalaxyRenderer& r)
    {
        r.onFileActivated = [this] (juce::int64 f) { activated.push_back (f); };
        r.onFileDragOut = [this] (juce::int64 f) { dragged.push_back (f); };
        r.onFileHovered = [this] (juce::int64 f) { hovered.push_back (f); };
        r.onStackClicked = [this] (std::vector<juce::int64> ids, juce::Point<int> at)
        {
            stacks.push_back (ids);
            anchor = at;
        };
        r.onViewChanged = [this] { ++viewChanged; };
        r.onGridCoordinatesNeeded = [this] { ++gridNeeded; };
    }
};
} // namespace

TEST (GalaxyGestures, AClickOnAStackReportsItsVisibleFilesAscendingAndSelectsNothing)
{
    GalaxyRenderer r;
    r.setSize (800, 600);
    // -0.0f and 0.0f are equal but differ in their bits; files 3 and 4 have to fall into one stack
    // all the same.
    r.setPoints ({ point (9, 0.5f, 0.5f), point (3, -0.0f, 0.25f), point (4, 0.0f, 0.25f), point (7, 0.8f, 0.8f) });
    Recorder rec (r);
    const auto at = r.worldToScreen ({ 0.0f, 0.25f });
    gesture (r, at, at);
    ASSERT_EQ (rec.stacks.size(), 1u);
    EXPECT_EQ (rec.stacks[0], (std::vector<juce::int64> { 3, 4 }));
    EXPECT_EQ (rec.anchor, at.roundToInt());
    EXPECT_EQ (r.model().selectedFileId(), -1);
    EXPECT_TRUE (rec.activated.empty());

    // A popup press on the stack reports it too.
    r.mouseDown (mouseEventAt (r, at, right));
    EXPECT_EQ (rec.stacks.size(), 2u);
}

TEST (GalaxyGestures, AStackWithOneDimmedFileActsAsThatFileAndArmsTheDragOut)
{
    GalaxyRenderer r;
    r.setSize (800, 600);
    r.setPoints ({ point (3, 0.25f, 0.25f), point (4, 0.25f, 0.25f) });
    r.showSearchDimming ({ 3 }); // the search matches: 4 is dimmed
    Recorder rec (r);
    const auto at = r.worldToScreen ({ 0.25f, 0.25f });
    gesture (r, at, at);
    EXPECT_TRUE (rec.stacks.empty());
    EXPECT_EQ (rec.activated, (std::vector<juce::int64> { 3 }));
    EXPECT_EQ (r.model().selectedFileId(), 3);

    // File 3 is selected by the click before, so pressing on it again arms the drag-out instead of
    // a pan.
    r.mouseDown (mouseEventAt (r, at));
    EXPECT_TRUE (r.isDragOutArmed());
    r.mouseDrag (mouseEventFrom (r, at, at + juce::Point<float> (6.0f, 0.0f)));
    EXPECT_EQ (rec.dragged, (std::vector<juce::int64> { 3 }));
    EXPECT_FALSE (r.isPanning());
}

TEST (GalaxyGestures, FivePixelsIsAClickAndSixPansOrDragsOut)
{
    struct Case
    {
        float distance;
        bool fromSelected;
        bool pans;
        bool dragsOut;
    };
    for (const auto c : { Case { 5.0f, false, false, false }, Case { 6.0f, false, true, false }, Case { 5.0f, true, false, false },
                          Case { 6.0f, true, false, true } })
    {
        SCOPED_TRACE (juce::String (c.distance) + (c.fromSelected ? " from the selected file" : " from the empty map"));
        GalaxyRenderer r;
        r.setSize (800, 600);
        r.setPoints ({ point (1, 0.5f, 0.5f), point (2, 0.9f, 0.9f) });
        // The selection tells the two kinds of drag apart: from this file a drag hands the file
        // out, from the empty map it moves the view.
        r.activateStackMember (2);
        Recorder rec (r);
        const auto from = c.fromSelected ? r.worldToScreen ({ 0.9f, 0.9f }) : r.worldToScreen ({ 0.5f, 0.5f }) + juce::Point<float> (-40.0f, -40.0f);
        const auto to = from + juce::Point<float> (0.0f, c.distance);
        gesture (r, from, to);
        EXPECT_EQ (rec.viewChanged, c.pans ? 1 : 0);
        EXPECT_EQ (r.model().pan() != juce::Point<float>(), c.pans);
        EXPECT_EQ (rec.dragged.size(), c.dragsOut ? 1u : 0u);
        // A click on the empty map clears the selection; a click on the selected file keeps it.
        const bool clicked = ! c.pans;
        // clicked is also true for the drag-out, which is no click; the second condition covers
        // that case, since the selection stays at 2 there too.
        EXPECT_EQ (r.model().selectedFileId(), clicked && ! c.fromSelected ? -1 : 2);
    }
}

TEST (GalaxyGestures, ZoomControlsAndWheelClampTheZoom)
{
    GalaxyRenderer r;
    r.setSize (800, 600);
    Recorder rec (r);
    // Each click multiplies by 1.5, so five give 1.5^5 = 7.59 from the starting zoom of 1.
    for (int i = 0; i < 5; ++i)
        r.zoomInControl().onClick();
    EXPECT_NEAR (r.model().zoom(), std::pow (1.5f, 5.0f), 1.0e-3f);
    EXPECT_NEAR (r.zoomSliderControl().getValue(), r.model().zoom(), 1.0e-3);
    EXPECT_EQ (rec.viewChanged, 5);

    // 150 x 1.5 = 225 is cut to 200, and further down 0.6 / 1.5 = 0.4 is raised to 0.5.
    r.setView (150.0f, r.model().pan());
    r.zoomInControl().onClick();
    EXPECT_EQ (r.model().zoom(), 200.0f);
    r.setView (0.6f, r.model().pan());
    r.zoomOutControl().onClick();
    EXPECT_EQ (r.model().zoom(), 0.5f);

    // The world point under the centre stays there.
    r.resetViewControl().onClick();
    EXPECT_EQ (r.model().zoom(), 1.0f);
    EXPECT_EQ (r.model().pan(), juce::Point<float>());
    const auto centre = r.screenToWorld ({ 400.0f, 300.0f });
    r.zoomInControl().onClick();
    EXPECT_NEAR (r.screenToWorld ({ 400.0f, 300.0f }).x, centre.x, 1.0e-5f);

    juce::MouseWheelDetails wheel {};
    // A wheel step of 1 scales by 1.3, as the change from 0.5 to 0.65 below shows. At -4 the same
    // rule gives 1 - 1.2 = -0.2, and a negative zoom must not get through.
    wheel.deltaY = -4.0f;
    wheel.deltaX = 3.0f;
    r.mouseWheelMove (mouseEventAt (r, { 100.0f, 100.0f }), wheel);
    EXPECT_EQ (r.model().zoom(), 0.5f) << "a factor of 0 or below lands on the floor";
    EXPECT_EQ (r.zoomSliderControl().getValue(), 0.5);

    // Read after the clamp, since the next wheel step has to hold the world point that is under
    // the mouse in the present view.
    const auto under = r.screenToWorld ({ 100.0f, 100.0f });
    wheel.deltaY = 1.0f;
    r.mouseWheelMove (mouseEventAt (r, { 100.0f, 100.0f }), wheel);
    EXPECT_NEAR (r.model().zoom(), 0.65f, 1.0e-5f);
    EXPECT_NEAR (r.screenToWorld ({ 100.0f, 100.0f }).y, under.y, 1.0e-5f);

    // The synchronous notification runs the slider's handler before setValue returns, so the model
    // can be read on the next line.
    r.zoomSliderControl().setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (r.model().zoom(), 4.0f);
}

TEST (GalaxyGestures, TheViewModeButtonAsksForGridCoordinatesWhenNoPointHasAny)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float gridX, gridY;
        bool switches;
    };
    // Exactly 0, 0 counts as having no grid position. One coordinate other than 0 is enough, and a
    // NaN is enough too because it compares unequal to 0.
    for (const auto c : { Case { 0.0f, 0.0f, false }, Case { 0.0f, 0.3f, true }, Case { nan, 0.0f, true } })
    {
        GalaxyRenderer r;
        r.setSize (800, 600);
        auto p = point (1, 0.5f, 0.5f);
        p.gridX = c.gridX;
        p.gridY = c.gridY;
        auto q = point (2, 0.2f, 0.2f);
        // This point has no grid position in any case and comes first in the list, so the button's
        // check can't stop at the first point.
        q.gridX = q.gridY = 0.0f;
        r.setPoints ({ q, p });
        Recorder rec (r);
        r.viewModeControl().onClick();
        EXPECT_EQ (r.model().viewMode() == GalaxyRenderer::ViewMode::Grid, c.switches);
        EXPECT_EQ (rec.gridNeeded, c.switches ? 0 : 1);
        if (c.switches)
        {
            r.viewModeControl().onClick();
            EXPECT_EQ (r.model().viewMode(), GalaxyRenderer::ViewMode::Galaxy);
        }
    }
}

TEST (GalaxyGestures, KeysAreConsumedOnlyWhereTheyMeanSomething)
{
    GalaxyRenderer r;
    r.setSize (800, 600);
    r.setPoints ({ point (1, 0.5f, 0.5f), point (2, 0.52f, 0.5f), point (3, 0.55f, 0.5f) });
    const juce::KeyPress esc (juce::KeyPress::escapeKey), up (juce::KeyPress::upKey), down (juce::KeyPress::downKey);
    // With no walk open the keys are refused, which leaves them to the parent components.
    EXPECT_FALSE (r.keyPressed (esc));
    EXPECT_FALSE (r.keyPressed (up));
    EXPECT_FALSE (r.keyPressed (down));

    EXPECT_TRUE (r.keyPressed (juce::KeyPress ('f')));
    EXPECT_FALSE (r.model().filterPanelVisible());
    EXPECT_TRUE (r.keyPressed (juce::KeyPress ('F')));
    EXPECT_TRUE (r.model().filterPanelVisible());
    for (const auto mod : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        EXPECT_FALSE (r.keyPressed (juce::KeyPress ('f', juce::ModifierKeys (mod), 'f')));
    EXPECT_TRUE (r.model().filterPanelVisible());

    // Activating a file selects it and opens the walk over its neighbours; from file 1 at x 0.5
    // the next one is file 2 at 0.52.
    r.activateStackMember (1);
    ASSERT_TRUE (r.model().neighborWalk().isOpen());
    EXPECT_FALSE (r.keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (r.keyPressed (down));
    EXPECT_EQ (r.model().selectedFileId(), 2);
    EXPECT_TRUE (r.keyPressed (up));
    EXPECT_EQ (r.model().selectedFileId(), 1);
    EXPECT_TRUE (r.keyPressed (up)) << "consumed even at the walk's start";
    EXPECT_TRUE (r.keyPressed (esc));
    EXPECT_FALSE (r.model().neighborWalk().isOpen());
}

TEST (GalaxyGestures, TheHoverCardOpensOnTheFourthTick)
{
    GalaxyRenderer r;
    r.setSize (800, 600);
    r.setPoints ({ point (10, 0.5f, 0.5f), point (11, 0.7f, 0.7f) });
    r.setRating (10, 4);
    int provided = 0;
    r.tooltipProvider = [&provided] (juce::int64)
    {
        ++provided;
        // The rating stays unset here, so that the card falls back to the one given to setRating.
        GalaxyRenderer::TooltipData t;
        t.fileName = "a.mid";
        return t;
    };
    Recorder rec (r);
    r.mouseMove (mouseEventAt (r, r.worldToScreen ({ 0.5f, 0.5f })));
    EXPECT_EQ (rec.hovered, (std::vector<juce::int64> { 10 }));
    for (int tick = 1; tick <= 3; ++tick)
    {
        r.timerCallback();
        EXPECT_FALSE (r.hoverCardVisible()) << tick;
    }
    r.timerCallback();
    EXPECT_TRUE (r.hoverCardVisible());
    EXPECT_EQ (r.hoverCardFileId(), 10);
    EXPECT_EQ (r.hoverCard().rating, 4) << "the point's rating when the provider knows none";
    EXPECT_EQ (provided, 1);

    r.mouseMove (mouseEventAt (r, { 30.0f, 580.0f }));
    EXPECT_FALSE (r.hoverCardVisible());
    EXPECT_EQ (r.model().hoveredFileId(), -1);

    // Never over the walk's current file.
    r.activateStackMember (11);
    r.mouseMove (mouseEventAt (r, r.worldToScreen ({ 0.7f, 0.7f })));
    for (int tick = 0; tick < 6; ++tick)
        r.timerCallback();
    EXPECT_FALSE (r.hoverCardVisible());
}

TEST (GalaxyGestures, TheDeepZoomLineNeedsZoomAbove150AndAnIdDivisibleByFive)
{
    struct Case
    {
        juce::int64 id;
        float zoom;
        bool note;
    };
    // The limit is strict: 151 shows the line and exactly 150 does not, while 11 fails because 11
    // % 5 = 1.
    for (const auto c : { Case { 10, 151.0f, true }, Case { 11, 151.0f, false }, Case { 10, 150.0f, false } })
    {
        GalaxyRenderer r;
        r.setSize (800, 600);
        r.setPoints ({ point (c.id, 0.5f, 0.5f) });
        // Zoomed in about the point, which stays where it was.
        const auto at = r.worldToScreen ({ 0.5f, 0.5f });
        auto view = r.viewTransform();
        // Zooming about the point's own screen position leaves it under the mouse; another anchor
        // could carry it far away at 151, and nothing would be hovered.
        view.zoomAbout (at, c.zoom);
        r.setView (view.zoom, view.pan);
        r.mouseMove (mouseEventAt (r, at));
        ASSERT_EQ (r.model().hoveredFileId(), c.id);
        for (int tick = 0; tick < 4; ++tick)
            r.timerCallback();
        ASSERT_TRUE (r.hoverCardVisible());
        EXPECT_EQ (r.hoverCardDeepZoomNote(), c.note) << c.id << " at " << c.zoom;
    }
}

TEST (GalaxyGestures, LabelsSettleAfterNineStillTicksAndTheChipGlowReplays)
{
    GalaxyRenderer r;
    r.setSize (800, 600);
    r.setPoints ({ point (1, 0.5f, 0.5f) });
    paintInto (r); // the labels are drawn: none due
    ASSERT_FALSE (r.labelsDue());
    r.setView (2.0f, r.model().pan());
    // This first tick takes note of the changed view and does not count as still. Eight still
    // ticks follow without effect, and the ninth makes the labels due.
    r.timerCallback();
    for (int tick = 0; tick < 8; ++tick)
        r.timerCallback();
    EXPECT_FALSE (r.labelsDue());
    r.timerCallback();
    EXPECT_TRUE (r.labelsDue());

    // The pulse phase wraps after a turn (the chip's glow is timed in the model's tests).
    r.setPlayingFile (1);
    // 62 steps of 0.1 from phase 0 give 6.2. The next one reaches 6.3, and taking off 6.28 leaves
    // 0.02; taking off the exact 2 pi would leave 0.0168, outside the tolerance of 0.001.
    for (int tick = 0; tick < 62; ++tick)
        r.timerCallback();
    EXPECT_NEAR (r.pulsePhase(), 6.2f, 1.0e-3f);
    r.timerCallback();
    EXPECT_NEAR (r.pulsePhase(), 0.02f, 1.0e-3f);
}
