/*
 * Sizes the count of a list row, slides the selection band and counts a number up in a label. The
 * band keeps a fractional rectangle, current, that its timer moves towards target, and the
 * component's real bounds follow from it. The label leaves the counting to animation and rewrites
 * its text at once or on timer ticks. Both timers are made on first need and belong to the
 * component they refer to.
 */
#include "ui/sidebar/SidebarWidgets.h"

#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

#include <cmath>

namespace quillo::ui
{
int countSlotWidth (const juce::String& count, int room)
{
    if (count.isEmpty())
        return 0;
    // A text 20 px wide takes 28, but only 15 if room is 15, and nothing if room is negative.
    return juce::jlimit (0, juce::jmax (0, room), textWidth (leftMonoFont (10.5f), count) + 8);
}

SlidingSelectionHighlight::SlidingSelectionHighlight()
{
    // Lets clicks through to the rows beneath the band.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

SlidingSelectionHighlight::~SlidingSelectionHighlight() = default;

void SlidingSelectionHighlight::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x42ff8c00), b.getX(), 0.0f, juce::Colour (0x0dff8c00), b.getRight(), 0.0f, false));
    g.fillRect (b);
    g.setColour (juce::Colour (0x6bff8c00));
    g.fillRect (0.0f, 0.0f, 2.0f, b.getHeight());
}

void SlidingSelectionHighlight::applyCurrentBounds()
{
    // The smallest integer rectangle holding the current one.
    const int x = (int) std::floor (current.getX()), y = (int) std::floor (current.getY());
    const int r = (int) std::ceil (current.getRight()), b = (int) std::ceil (current.getBottom());
    setBounds (x, y, juce::jmax (0, r - x), juce::jmax (0, b - y));
}

void SlidingSelectionHighlight::moveTo (juce::Rectangle<int> r, bool animate)
{
    if (r.getWidth() < 1 || r.getHeight() < 1)
    {
        if (timer != nullptr)
            timer->stopTimer();
        // Makes the next move set the band down in place instead of sliding from a row it has
        // left.
        placed = false;
        setVisible (false);
        return;
    }
    const auto rf = r.toFloat();
    if (placed && animate)
    {
        // Repeated calls for the same row leave a running slide undisturbed.
        if (rf == target)
            return;
        // current is not touched, so a new target in mid-slide carries on from where the band is
        // now.
        target = rf;
        setVisible (true);
        if (timer == nullptr)
            timer = std::make_unique<HighlightTimer> (*this);
        timer->startTimer (16);
        return;
    }
    // The first placement and unanimated moves set both rectangles, so a later slide starts from
    // here.
    target = current = rf;
    placed = true;
    setBounds (r);
    setVisible (true);
    if (timer != nullptr)
        timer->stopTimer();
    repaint();
}

void SlidingSelectionHighlight::HighlightTimer::timerCallback()
{
    auto& h = highlight;
    // Each tick closes 16% of the gap that is left: from 0 towards 100 it goes to 16, then 29.44.
    // A 100 px move takes 33 ticks, about half a second.
    const auto step = [] (float from, float to) { return from + (to - from) * 0.16f; };
    h.current = { step (h.current.getX(), h.target.getX()), step (h.current.getY(), h.target.getY()),
                  step (h.current.getWidth(), h.target.getWidth()), step (h.current.getHeight(), h.target.getHeight()) };
    const auto near = [] (float a, float b) { return std::abs (a - b) < 0.35f; };
    if (near (h.current.getX(), h.target.getX()) && near (h.current.getY(), h.target.getY())
        && near (h.current.getWidth(), h.target.getWidth()) && near (h.current.getHeight(), h.target.getHeight()))
    {
        // The steps shrink without arriving, so the band snaps once all four values are within
        // 0.35 px. Otherwise the timer would run on, and rounding outwards could leave the band a
        // pixel too large.
        h.current = h.target;
        stopTimer();
    }
    h.applyCurrentBounds();
}

//==============================================================================
CountUpLabel::CountUpLabel()
{
    setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    setFont (uiFont (11.0f));
}

struct CountUpLabel::CountTimer : juce::Timer
{
    explicit CountTimer (CountUpLabel& l) : label (l) {}
    void timerCallback() override
    {
        if (label.animation.timerTick (*this))
            label.setText (label.shownText(), juce::dontSendNotification);
    }
    CountUpLabel& label;
};

// Defined below CountTimer because deleting the timer needs its complete type.
CountUpLabel::~CountUpLabel() = default;

juce::String CountUpLabel::shownText() const
{
    const juce::String value (animation.shownValue);
    // For 12, both "{count} files" and " files" give "12 files".
    return suffix.contains ("{count}") ? suffix.replace ("{count}", value) : value + suffix;
}

void CountUpLabel::setCountText (int count, const juce::String& suffixText, bool)
{
    // Set before any text is built, since shownText() reads it here and on later ticks.
    suffix = suffixText;
    const auto change = animation.setTarget (count, true, juce::Time::getMillisecondCounter());
    if (change == CountAnimation::Change::animate)
    {
        if (countTimer == nullptr)
            countTimer = std::make_unique<CountTimer> (*this);
        countTimer->startTimer (16);
    }
    else if (change == CountAnimation::Change::immediate)
    {
        setText (shownText(), juce::dontSendNotification);
        if (countTimer != nullptr)
            countTimer->stopTimer();
    }
}
} // namespace quillo::ui
