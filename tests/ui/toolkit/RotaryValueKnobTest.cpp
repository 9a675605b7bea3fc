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

namespace
{
int pixelsIn (const juce::Image& image, juce::Rectangle<int> area, bool (*is) (juce::Colour))
{
    int found = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            found += is (image.getPixelAt (x, y)) ? 1 : 0;
    return found;
}

bool isPainted (juce::Colour c)
{
    return c.getAlpha() > 0;
}

// The label's and the caption's grey (8a8a8a), against the pointer's ffe8e8e8.
bool isText (juce::Colour c)
{
    return c.getAlpha() > 0x20 && c.getBrightness() < 0.7f;
}

bool isPointer (juce::Colour c)
{
    return c.getAlpha() > 0x80 && c.getBrightness() > 0.8f;
}
} // namespace

TEST (RotaryValueKnob, TinySizesPaintWithoutFault)
{
    // Too small for a dial: the text bands take what they can and the pointer is drawn without
    // its disc (around the dial's centre, 9 px in from the dial square's corner).
    struct Case
    {
        juce::Point<int> size;
        juce::Rectangle<int> blank, label, caption, pointer;
    };
    const Case cases[] = {
        // The pointer's centre (9, 9) lies outside: at most a label pixel.
        { { 1, 1 }, {}, {}, {}, {} },
        // Label band 4..18, caption band 18..30, nothing above; the pointer right of the knob.
        { { 5, 30 }, { 0, 0, 5, 4 }, { 0, 4, 5, 14 }, { 0, 18, 5, 12 }, {} },
        // All of it the label band, the pointer about (29, 9) over it.
        { { 40, 10 }, {}, { 0, 0, 40, 10 }, {}, { 26, 0, 12, 10 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size.toString());
        RotaryValueKnob knob;
        knob.caption = "swing";
        knob.label = "Amount";
        knob.setSize (c.size.x, c.size.y);
        const auto image = knob.createComponentSnapshot (knob.getLocalBounds());
        ASSERT_EQ (image.getBounds(), knob.getLocalBounds());
        EXPECT_EQ (pixelsIn (image, c.blank, isPainted), 0);
        if (! c.label.isEmpty())
        {
            EXPECT_GT (pixelsIn (image, c.label, isText), 0) << "the label";
        }
        if (! c.caption.isEmpty())
        {
            EXPECT_GT (pixelsIn (image, c.caption, isText), 0) << "the caption";
        }
        // The pointer there and nowhere else.
        const auto pointerPixels = pixelsIn (image, c.pointer, isPointer);
        EXPECT_EQ (pixelsIn (image, image.getBounds(), isPointer), pointerPixels);
        EXPECT_EQ (pointerPixels > 0, ! c.pointer.isEmpty());
    }
}

// The label under the dial is upper-cased letter by letter, also past ASCII.
TEST (RotaryValueKnob, TheLabelIsUpperCasedInEveryLanguage)
{
    const auto knobWith = [] (const char* label)
    {
        RotaryValueKnob knob;
        knob.label = juce::String::fromUTF8 (label);
        knob.setSize (80, 90);
        return knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
    };
    const std::pair<const char*, const char*> cases[] = { { "swing", "SWING" },
                                                          { "\xd0\xb4\xd0\xbb\xd0\xb8\xd0\xbd\xd0\xb0", "\xd0\x94\xd0\x9b\xd0\x98\xd0\x9d\xd0\x90" } };
    for (const auto& [lower, upper] : cases)
    {
        const auto a = knobWith (lower), b = knobWith (upper);
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << upper;
    }
}
