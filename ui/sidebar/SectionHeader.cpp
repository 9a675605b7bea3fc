/*
 * Draws a sidebar section's title row and the rail for the folded sidebar. resized() gives the
 * button its bounds, and paint() then shares out what is left between title and count, so the
 * margins in the two must agree. A new count goes through summary, which decides whether the text
 * changes at once or over the ticks of a timer. Those ticks only rewrite summaryText and repaint;
 * they do not lay the row out again.
 */
#include "ui/sidebar/SectionHeader.h"

#include "app/text/CaseMapping.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
SectionHeader::SectionHeader()
    : button (std::make_unique<StyledButton> ("", StyledButton::Quiet)),
      chevron (std::make_unique<AnimatedChevron> (this, AnimatedChevron::Down))
{
    // Added hidden: a section that wants the button must make it visible and then have resized()
    // run, or it keeps empty bounds.
    addChildComponent (*button);
}

SectionHeader::~SectionHeader()
{
    // The timer goes first, because its callback works on this header through a plain reference.
    summaryTimer.reset();
    chevron.reset();
    button.reset();
}

void SectionHeader::mouseEnter (const juce::MouseEvent&)
{
    chevron->setHovered (true);
    chevron->updateDriving();
}

void SectionHeader::mouseExit (const juce::MouseEvent&)
{
    chevron->setHovered (false);
    chevron->updateDriving();
}

void SectionHeader::mouseDown (const juce::MouseEvent& e)
{
    // A button without a place has empty bounds that contain no point, so the whole row then
    // toggles the section.
    if (button->isVisible() && button->getBounds().contains (e.getEventRelativeTo (this).getPosition()))
        return;
    if (onClick)
        onClick();
}

struct SectionHeader::SummaryTimer : juce::Timer
{
    explicit SummaryTimer (SectionHeader& h) : header (h) {}
    void timerCallback() override
    {
        if (header.summary.timerTick (*this))
        {
            header.summaryText = juce::String (header.summary.shownValue);
            header.repaint();
        }
    }
    SectionHeader& header;
};

void SectionHeader::setSummaryCount (int count, bool animate)
{
    // The answer picks the route: counting leaves the old text up until a tick, immediate writes
    // it here, and any other answer leaves text and timer alone.
    const auto change = summary.setTarget (count, animate, juce::Time::getMillisecondCounter());
    if (change == CountAnimation::Change::animate)
    {
        if (summaryTimer == nullptr)
            summaryTimer = std::make_unique<SummaryTimer> (*this);
        summaryTimer->startTimer (16);
    }
    else if (change == CountAnimation::Change::immediate)
    {
        summaryText = juce::String (summary.shownValue);
        if (summaryTimer != nullptr)
            summaryTimer->stopTimer();
        repaint();
    }
}

void SectionHeader::setCollapsed (bool collapsed, bool animate)
{
    chevron->setFlipped (collapsed, animate);
    repaint();
}

void SectionHeader::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xff141414));
    g.setColour (juce::Colour (0xbf3a3a3a));
    g.drawLine (0.0f, (float) h - 0.5f, (float) w, (float) h - 0.5f, 1.0f);

    // The chevron's column takes up to 18 px and the title starts right after it.
    const int C = juce::jmin (w, 18);
    int R = w - C;
    chevron->paint (g, juce::Rectangle<int> (4, 5, juce::jmax (C - 8, 0), juce::jmax (h - 10, 0)).toFloat(), juce::Colour (0xff8a8a8a));

    // Space kept free on the right. Beside a visible button a reserve under 5 counts as 4, even
    // when the button has no width.
    const int P = button->isVisible() ? (rightReserve >= 5 ? rightReserve : 4) + button->getWidth() : juce::jmax (rightReserve, 0);
    const auto drawTitle = [&] (int width)
    {
        g.setColour (juce::Colour (0xeb8a8a8a));
        g.setFont (leftSectionTitleFont());
        g.drawText (quillo::text::toUpperCase (title), C, 0, width, h, juce::Justification::centredLeft, true);
    };

    if (summaryEnabled && summaryText.isNotEmpty())
    {
        // With width 200, no button and no reserve, room is 182 - 6 = 176. A count 20 px wide
        // takes 30 with its padding, which leaves the title 176 - 30 - 4 = 142.
        int room = R;
        room -= juce::jmin (room, 6);
        room -= juce::jmin (room, P);
        const auto font = leftMonoFont (10.0f);
        juce::GlyphArrangement ga;
        ga.addLineOfText (font, summaryText, 0.0f, 0.0f);
        const int S = juce::jlimit (0, juce::jmax (room, 0), (int) std::lround (ga.getBoundingBox (0, -1, true).getWidth() + 10.0f));
        const int titleRoom = room - S - juce::jmin (room - S, 4);
        // In a narrow sidebar the section's name stays whole and its count gives way.
        if ((float) titleRoom >= leftSectionTitleFont().getStringWidthFloat (quillo::text::toUpperCase (title)))
        {
            g.setColour (juce::Colour (0xb88a8a8a));
            g.setFont (font);
            g.drawText (summaryText, C + room - S, 0, S, h, juce::Justification::centredRight, true);
            drawTitle (titleRoom);
            return;
        }
    }
    // Reached without a count, or when the title did not fit beside it. The title then gets the
    // count's space too, and is cut with an ellipsis if still too long.
    R = juce::jmax (R, 0);
    R = R >= 6 ? R - 6 : 0;
    R -= juce::jmin (R, P);
    drawTitle (R);
}

// Depends on title, rightReserve and the button's text and visibility, none of which triggers it;
// whoever changes one must call it.
void SectionHeader::resized()
{
    if (! button->isVisible())
    {
        button->setBounds ({});
        return;
    }
    int W = juce::jmax (getWidth(), 0);
    if (rightReserve > 0)
        W -= juce::jmin (W, rightReserve);
    const int H = juce::jmax (getHeight() - 6, 0);
    // The button's slot is at least 62 px, so anything narrower has no place for it.
    if (W <= 61)
    {
        button->setBounds ({});
        return;
    }
    // In a width of 200 with no reserve, text 50 px wide gives a slot of 50 + 34 = 84.
    const int T = (int) std::ceil (uiFont (13.0f).getStringWidthFloat (button->getButtonText()));
    int B = juce::jmin (juce::jmax (W - 30, 62), T + 34);
    if (T < 28)
        B = 62;
    B = juce::jmin (B, W);
    // The title reads whole first; a button it has no room beside gives way.
    const int titleRoom = juce::jmax (getWidth() - juce::jmin (getWidth(), 18) - 6, 0) - (rightReserve >= 5 ? rightReserve : 4) - (juce::jmax (B, 4) - 4);
    // titleRoom is the width paint() would leave the title without a count. In the same example it
    // is 200 - 18 - 6 - 4 - 80 = 92, so a wider title removes the button.
    if (leftSectionTitleFont().getStringWidthFloat (quillo::text::toUpperCase (title)) > (float) titleRoom)
    {
        button->setBounds ({});
        return;
    }
    // Inset by 2 px on both sides of its slot and 3 px above and below: 84 in a width of 200 gives
    // x 118 and width 80.
    button->setBounds (W - B + 2, 3, juce::jmax (B, 4) - 4, H);
}

bool SectionHeader::buttonShown() const
{
    return button->isVisible() && ! button->getBounds().isEmpty();
}

//==============================================================================
LeftCollapsedRail::LeftCollapsedRail()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LeftCollapsedRail::mouseDown (const juce::MouseEvent& e)
{
    // Only the left button counts here, while the section header answers to a press of any button.
    if (e.mods.isLeftButtonDown() && onClick)
        onClick();
}

void LeftCollapsedRail::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (0, 0, w, h, 1);

    juce::Graphics::ScopedSaveState saved (g);
    // Text frame (x, y) lands at (y, h - x): the text runs from the bottom up.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (0.0f, (float) h));
    g.setFont (uiFont (11.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xff8a8a8a));
    // The frame's width runs along the rail's height, so right-justified text ends topInset below
    // the top. With height 400 and inset 24 the frame is 376 long and its end lands at y = 24.
    g.drawText (TRANS ("Folders and Collections"), 0, 2, juce::jmax (h - topInset, 0), juce::jmax (w, 4) - 4,
                juce::Justification::centredRight, false);
}
} // namespace quillo::ui
