#include "ui/toolkit/RotaryValueKnob.h"

#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using quillo::ui::RotaryValueKnob;

namespace
{
juce::MouseEvent eventAt (juce::Component& target, float y, int clicks = 1)
{
    return quillo::test::mouseEventAt (target, { 10.0f, y }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), clicks);
}

struct Recorder
{
    std::vector<int> values;
    int dragEnds = 0;

    void attach (RotaryValueKnob& knob)
    {
        knob.onValueChange = [this] (int v) { values.push_back (v); };
        knob.onDragEnd = [this] { ++dragEnds; };
    }
};
} // namespace

TEST (RotaryValueKnob, DragUpSweepsTheRangeAndClamps)
{
    RotaryValueKnob knob;
    knob.setSize (60, 80);
    knob.value = 20;
    Recorder recorder;
    recorder.attach (knob);

    knob.mouseDown (eventAt (knob, 100.0f));
    knob.mouseDrag (eventAt (knob, 25.0f)); // up 75 px: half the range
    EXPECT_EQ (knob.value, 70);
    knob.mouseDrag (eventAt (knob, -200.0f));
    EXPECT_EQ (knob.value, 100);
    knob.mouseDrag (eventAt (knob, -300.0f)); // still clamped: no further notification
    knob.mouseUp (eventAt (knob, -300.0f));

    EXPECT_EQ (recorder.values, (std::vector<int> { 70, 100 }));
    EXPECT_EQ (recorder.dragEnds, 1);

    knob.mouseDown (eventAt (knob, 0.0f));
    knob.mouseUp (eventAt (knob, 0.0f)); // a press without change ends nothing
    EXPECT_EQ (recorder.dragEnds, 1);
}

TEST (RotaryValueKnob, EqualBoundsCannotMoveAndPaint)
{
    RotaryValueKnob knob;
    knob.setSize (60, 80);
    knob.minValue = knob.maxValue = knob.value = 5;
    Recorder recorder;
    recorder.attach (knob);
    knob.mouseDown (eventAt (knob, 100.0f));
    knob.mouseDrag (eventAt (knob, -500.0f));
    knob.mouseUp (eventAt (knob, -500.0f));
    EXPECT_EQ (knob.value, 5);
    EXPECT_TRUE (recorder.values.empty());
    EXPECT_EQ (recorder.dragEnds, 0);
    knob.createComponentSnapshot (knob.getLocalBounds()); // frac 0, no division by zero
}

TEST (RotaryValueKnob, DoubleClickResetsOnceAndNonInteractiveIgnoresTheMouse)
{
    RotaryValueKnob knob;
    knob.defaultValue = 30;
    knob.value = 30;
    Recorder recorder;
    recorder.attach (knob);
    knob.mouseDoubleClick (eventAt (knob, 0.0f, 2));
    EXPECT_TRUE (recorder.values.empty());

    knob.value = 80;
    knob.mouseDoubleClick (eventAt (knob, 0.0f, 2));
    EXPECT_EQ (knob.value, 30);
    EXPECT_EQ (recorder.values, (std::vector<int> { 30 }));

    knob.interactive = false;
    knob.mouseDown (eventAt (knob, 100.0f));
    knob.mouseDrag (eventAt (knob, 0.0f));
    knob.mouseUp (eventAt (knob, 0.0f));
    EXPECT_EQ (knob.value, 30);
    EXPECT_EQ (recorder.dragEnds, 0);
}

TEST (RotaryValueKnob, TinySizesPaintWithoutFault)
{
    for (auto size : { juce::Point<int> (1, 1), juce::Point<int> (5, 30), juce::Point<int> (40, 10) })
    {
        RotaryValueKnob knob;
        knob.caption = "swing";
        knob.label = "Amount";
        knob.setSize (size.x, size.y);
        knob.createComponentSnapshot (knob.getLocalBounds());
    }
}
