/*
 * Draws a translucent layer with two rows of four pills and an exit button, and turns clicks on
 * them into learn requests to the ControllerInputPort. resized() computes the rectangles that
 * paint() draws and the mouse handlers test, so the three must agree on them. armedIndex holds the
 * pill waiting for a MIDI message, or -1. The port's two listener callbacks bring changes back:
 * one clears the armed pill and reloads the badges, the other runs updateVisibility(), which
 * starts or stops the timer that animates the outlines.
 */
#include "ui/controller/LearnPillsOverlay.h"

#include "ui/session/ControllerInputPort.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
const juce::Colour kOrange (0xffff8c00);
const juce::Colour kGreen (0xff6ed27a);
const juce::Colour kGreenDark (0xff0e2410);
const juce::Colour kPillFill (0xee202020);
const juce::Colour kTextPrimary (0xffe8e8e8);
const juce::Colour kTextSubtle (0xff8a8a8a);
const juce::Colour kHeaderBg (0xee181818);
const juce::Colour kHeaderBorder (0xff333333);

juce::Colour withAlpha (juce::Colour c, float a)
{
    const auto byte = a <= 0.0f ? 0 : a >= 1.0f ? 255 : juce::roundToInt (a * 255.0f);
    return c.withAlpha ((juce::uint8) byte);
}
juce::Colour withAlphaByte (juce::Colour c, int byte) { return c.withAlpha ((juce::uint8) byte); }

juce::Font font (float height, bool bold) { return uiFont (height, bold ? juce::Font::bold : juce::Font::plain); }

// Filled by position in metricsFor(), so a field that moves here must move in both initialiser
// lists too.
struct Metrics
{
    float header, titleInset, headerToPills, pillHeight, rowGap, exitHeight, glyphLine;
};
// The header never reaches below the overlay, so the pill rows move up with it.
Metrics metricsFor (float height)
{
    // The full layout needs 260 px: 44 + 18 to the first row, 70 + 20 + 70 for the rows, 10 + 28
    // for the exit button. The compact one needs 190. The limit of 276 is repeated in paint() and
    // isCompact() and has to be changed in all three.
    auto m = height >= 276.0f ? Metrics { 44, 6, 18, 70, 20, 28, 24 } : Metrics { 36, 4, 6, 52, 8, 26, 22 };
    // An overlay 20 px high gets a 20 px header, which puts the first compact row at 26 instead of
    // 42.
    m.header = std::min (m.header, std::max (height, 0.0f));
    return m;
}

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> r, juce::Justification j, bool ellipsis = true)
{
    g.drawText (s, r, j, ellipsis);
}
} // namespace

LearnPillsOverlay::LearnPillsOverlay (ControllerInputPort& i, Editor e) : input (i), editor (std::move (e))
{
    // The order is the layout: entries 0 to 3 form the browse row and 4 to 7 the transpose row,
    // and paint() takes its section headings from those indices. The table needs as many entries
    // as pills has.
    const struct
    {
        ActionType type;
        const char* label;
        const char* glyph;
    } table[] = {
        { ActionType::prevFile, NEEDS_TRANS ("Prev"), "<<" },
        { ActionType::nextFile, NEEDS_TRANS ("Next"), ">>" },
        { ActionType::randomFile, NEEDS_TRANS ("Random"), "?" },
        { ActionType::playStop, NEEDS_TRANS ("Play"), ">|" },
        { ActionType::octaveDown, NEEDS_TRANS ("Octave Down"), "-12" },
        { ActionType::octaveUp, NEEDS_TRANS ("Octave Up"), "+12" },
        { ActionType::semitoneDown, NEEDS_TRANS ("Semitone Down"), "-1" },
        { ActionType::semitoneUp, NEEDS_TRANS ("Semitone Up"), "+1" },
    };
    for (size_t i = 0; i < pills.size(); ++i)
        pills[i] = { (int) table[i].type, juce::translate (table[i].label), table[i].glyph, {}, {} };

    // The callbacks hold a SafePointer instead of this, so one that runs after the overlay is
    // deleted does nothing.
    juce::Component::SafePointer<LearnPillsOverlay> safe (this);
    input.addLearnListener (
        this,
        [safe] {
            if (auto* self = safe.getComponent())
            {
                // Only the overlay's own record is cleared; the port is not told to cancel. The
                // outlines stay still until updateVisibility() starts the timer again.
                self->armedIndex = -1;
                self->stopTimer();
                self->refreshBadges();
                self->repaint();
            }
        },
        [safe] {
            if (auto* self = safe.getComponent())
                self->updateVisibility();
        });
    refreshBadges();
}

LearnPillsOverlay::~LearnPillsOverlay()
{
    stopTimer();
    // Cancels only a learn that was armed from a pill here; one started elsewhere is left running.
    if (armedIndex >= 0)
        input.cancelLearning();
    // The session's port outlives the area that deletes this overlay.
    input.removeLearnListener (this);
}

void LearnPillsOverlay::updateVisibility()
{
    // An Editor function that was not set counts as false, so it never hides the overlay.
    const bool show = input.getLearnState().learnMode && ! (editor.galaxyTabActive && editor.galaxyTabActive())
                      && ! (editor.controllerCalloutOpen && editor.controllerCalloutOpen());
    if (show)
    {
        setVisible (true);
        // Raised above its siblings without taking keyboard focus.
        toFront (false);
        refreshBadges();
        // About 30 repaints a second, which is what moves the pulse computed in paint().
        startTimer (33);
        repaint();
        return;
    }
    if (armedIndex >= 0)
    {
        // Reset before the port is called, so if cancelling leads back into this method the learn
        // is not cancelled twice.
        armedIndex = -1;
        input.cancelLearning();
    }
    setVisible (false);
    stopTimer();
}

// Reloads the text from the port but does not repaint; callers that need the new badges on screen
// do that themselves.
void LearnPillsOverlay::refreshBadges()
{
    for (auto& pill : pills)
    {
        // These actions have no grid position, hence -1 for row and column.
        auto badge = input.getBadgeForTarget ((ActionType) pill.type, -1, -1);
        const auto cut = badge.indexOf (" ch");
        // Drops the channel to keep the chip narrow: in "CC21 ch1" the cut is at 4, leaving
        // "CC21". A cut of -1 (no channel) or 0 keeps the whole text.
        pill.badge = cut > 0 ? badge.substring (0, cut) : badge;
    }
}

void LearnPillsOverlay::resized()
{
    const auto w = (float) getWidth();
    const auto m = metricsFor ((float) getHeight());
    // Takes off two 14 px margins and three 10 px gaps. A width of 428 gives pills of 92.5, the
    // last one ending at 414; below 218 they stay at 40.
    const auto p = std::max ((w - 28.0f - 30.0f) / 4.0f, 40.0f);
    const auto row1 = m.header + m.headerToPills;
    const auto row2 = row1 + m.pillHeight + m.rowGap;
    for (size_t i = 0; i < pills.size(); ++i)
    {
        const auto col = (float) (i % 4);
        pills[i].bounds = { 14.0f + col * (p + 10.0f), i < 4 ? row1 : row2, p, m.pillHeight };
    }
    // Measured from the translated text with the font paint() uses, so a longer translation widens
    // the button. paint() insets the text by 18 on each side, which leaves 12 of the 48 spare.
    const auto exitW = std::ceil (font (11.0f, true).getStringWidthFloat (juce::translate ("Exit Learn"))) + 48.0f;
    exitBounds = { w / 2.0f - exitW / 2.0f, row2 + m.pillHeight + 10.0f, exitW, m.exitHeight };
    repaint();
}

void LearnPillsOverlay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const bool full = getHeight() >= 276;
    const auto m = metricsFor (h);

    g.fillAll (juce::Colour (0xdd141414));
    const juce::Rectangle<float> band (14.0f, 0.0f, std::max (w - 28.0f, 0.0f), m.header);
    g.setColour (kHeaderBg);
    g.fillRoundedRectangle (band, 10.0f);
    g.setColour (kHeaderBorder);
    g.drawRoundedRectangle (band, 10.0f, 1.0f);

    const auto titleW = std::max (w - 52.0f, 0.0f);
    g.setColour (kTextPrimary);
    g.setFont (font (12.0f, true));
    const auto title = juce::translate ("Map MIDI controls for browsing and transposing");
    if (full)
    {
        text (g, title, { 26.0f, 6.0f, titleW, 16.0f }, juce::Justification::centred);
        g.setColour (kTextSubtle);
        g.setFont (font (10.5f, false));
        text (g,
              juce::translate ("Tip: turn a knob in the desired direction to assign Up or Down - transpose applies to the selected file"),
              { 26.0f, 22.0f, titleW, 16.0f }, juce::Justification::centred);

        g.setFont (font (10.0f, false));
        // Headings sit 14 px above their row. In the full layout the rows start at 62 and 152, so
        // the headings start at 48, under the header, and at 138, inside the row gap. The compact
        // gaps of 6 and 8 have no room for them.
        const auto section = [&] (const juce::String& s, const Pill& first, const Pill& last) {
            text (g, s, { first.bounds.getX(), first.bounds.getY() - 14.0f, last.bounds.getRight() - first.bounds.getX(), 12.0f },
                  juce::Justification::centredLeft);
        };
        section (juce::translate ("Browse"), pills[0], pills[3]);
        section (juce::translate ("Transpose selected file"), pills[4], pills[7]);
    }
    else
    {
        text (g, title, { 26.0f, 4.0f, titleW, band.getHeight() - 8.0f }, juce::Justification::centred);
    }

    // Taken from the clock, not from a frame count, so late timer ticks do not slow the pulse. One
    // cycle lasts about 1.57 s; pulse runs from 0 to 0.8 and q from 0.6 to 0.92.
    const auto t = juce::Time::getMillisecondCounterHiRes();
    const auto pulse = (float) (0.4 + 0.4 * std::sin (0.004 * t));
    const auto q = 0.6f + 0.4f * pulse;

    for (size_t i = 0; i < pills.size(); ++i)
    {
        const auto& pill = pills[i];
        const auto b = pill.bounds;
        const bool armed = (int) i == armedIndex;
        const juce::Rectangle<float> inner (b.getX() + 8.0f, b.getY() + 6.0f, std::max (b.getWidth() - 16.0f, 0.0f),
                                            std::max (b.getHeight() - 12.0f, 0.0f));
        const auto ink = armed ? kOrange : kTextPrimary;

        g.setColour (kPillFill);
        g.fillRoundedRectangle (b, 12.0f);
        // A full pill has 58 px inside its insets: 24 for the glyph, 16 for the label and 18 for
        // the status. A compact one has 40, of which the label gets the 18 left under the glyph.
        const auto glyphH = std::min (inner.getHeight(), m.glyphLine);
        g.setColour (ink);
        g.setFont (font (20.0f, true));
        text (g, pill.glyph, inner.withHeight (glyphH), juce::Justification::centred);
        g.setFont (font (11.5f, true));
        const auto below = inner.withTrimmedTop (glyphH);
        if (! full)
        {
            text (g, pill.label, below, juce::Justification::centred);
        }
        else
        {
            const auto labelH = std::min (inner.getHeight() - glyphH, 16.0f);
            text (g, pill.label, below.withHeight (labelH), juce::Justification::centred);
            g.setFont (font (10.5f, false));
            const auto status = below.withTrimmedTop (labelH);
            // A mapped pill that is not armed gets no status line, as its chip in the corner
            // already names the control.
            if (armed)
            {
                g.setColour (kOrange);
                text (g, juce::translate ("press or move now..."), status, juce::Justification::centred);
            }
            else if (pill.badge.isEmpty())
            {
                g.setColour (kTextSubtle);
                text (g, juce::translate ("click to map"), status, juce::Justification::centred);
            }
        }

        if (armed)
        {
            // Painted after the text, so the tint covers glyph and label as well. The outer rings
            // reach less than 5 px beyond the pill and stay inside the 10 px column gap.
            g.setColour (withAlphaByte (kOrange, 0x38));
            g.fillRoundedRectangle (b, 12.0f);
            g.setColour (withAlpha (kOrange, 0.2f * q));
            g.drawRoundedRectangle (b.expanded (4.0f), 16.0f, 1.5f);
            g.setColour (withAlpha (kOrange, 0.45f * q));
            g.drawRoundedRectangle (b.expanded (2.0f), 14.0f, 1.5f);
            g.setColour (withAlpha (kOrange, q));
            g.drawRoundedRectangle (b.reduced (0.5f), 12.0f, 3.0f);
            // At most 30 percent of either side, so brackets on neighbouring corners cannot meet;
            // a pill 70 high gets the 10 px cap.
            const auto len = std::min ({ b.getWidth() * 0.3f, 10.0f, b.getHeight() * 0.3f });
            juce::Path brackets;
            // dx and dy are signs that point from the corner into the pill. Each bracket is one
            // continuous sub-path, which gives the corner a mitred join.
            const auto corner = [&brackets, len] (juce::Point<float> c, float dx, float dy) {
                brackets.startNewSubPath (c.x, c.y + dy * len);
                brackets.lineTo (c);
                brackets.lineTo (c.x + dx * len, c.y);
            };
            corner (b.getTopLeft(), 1.0f, 1.0f);
            corner (b.getTopRight(), -1.0f, 1.0f);
            corner (b.getBottomLeft(), 1.0f, -1.0f);
            corner (b.getBottomRight(), -1.0f, -1.0f);
            g.setColour (juce::Colours::white);
            g.strokePath (brackets, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
        else if (pill.badge.isNotEmpty())
        {
            g.setColour (withAlphaByte (kGreen, 0x73));
            g.drawRoundedRectangle (b.reduced (0.5f), 12.0f, 1.0f);
            const auto badgeFont = font (9.0f, true);
            const auto bw = badgeFont.getStringWidthFloat (pill.badge) + 8.0f;
            const juce::Rectangle<float> chip (b.getRight() - bw - 3.0f, b.getY() + 3.0f, bw, 12.0f);
            g.setColour (withAlphaByte (kGreen, 0x8c));
            g.fillRoundedRectangle (chip, 6.0f);
            g.setColour (kGreenDark);
            g.setFont (badgeFont);
            g.drawText (pill.badge, chip.toNearestIntEdges(), juce::Justification::centred, false);
        }
        else
        {
            // An unmapped pill's outline fades out completely at the low point, while an armed
            // pill's inner ring never drops below 0.6.
            g.setColour (withAlpha (kOrange, pulse));
            g.drawRoundedRectangle (b.reduced (1.0f), 12.0f, 1.5f);
        }
    }

    const auto e = exitBounds;
    const auto f = exitHovered ? 1.0f : 0.92f;
    g.setColour (withAlphaByte (kOrange, 0x2e));
    g.drawRoundedRectangle (e.expanded (2.0f), e.getHeight() / 2.0f + 2.0f, 1.5f);
    g.setColour (withAlpha (kOrange, f));
    g.fillRoundedRectangle (e, e.getHeight() / 2.0f);
    // The disc has a radius of 6 around a point 12 px in, so it ends at 18, where the text box
    // begins.
    const juce::Point<float> c (e.getX() + 12.0f, e.getY() + e.getHeight() / 2.0f);
    g.setColour (withAlphaByte (juce::Colours::black, 0x55));
    g.fillEllipse (c.x - 6.0f, c.y - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colour (0xff1a0c00));
    g.drawLine (c.x - 3.0f, c.y - 3.0f, c.x + 3.0f, c.y + 3.0f, 1.5f);
    g.drawLine (c.x - 3.0f, c.y + 3.0f, c.x + 3.0f, c.y - 3.0f, 1.5f);
    g.setColour (withAlphaByte (juce::Colours::black, 0xc7));
    g.setFont (font (11.0f, true));
    text (g, juce::translate ("Exit Learn"), { e.getX() + 18.0f, e.getY(), std::max (e.getWidth() - 36.0f, 0.0f), e.getHeight() },
          juce::Justification::centred);
}

void LearnPillsOverlay::mouseMove (const juce::MouseEvent& event)
{
    const bool over = exitBounds.contains (event.position);
    // Repaints only when the pointer crosses the button's edge, not on each move.
    if (over != exitHovered)
    {
        exitHovered = over;
        repaint();
    }
}

void LearnPillsOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (exitBounds.contains (event.position))
    {
        // Hiding the overlay and cancelling an armed pill are left to updateVisibility().
        input.setLearnMode (false);
        return;
    }
    for (size_t i = 0; i < pills.size(); ++i)
    {
        if (! pills[i].bounds.contains (event.position))
            continue;
        // A second click on the armed pill disarms it. A click on another pill starts learning for
        // that one without a cancel in between.
        if ((int) i == armedIndex)
        {
            input.cancelLearning();
            armedIndex = -1;
        }
        else
        {
            input.startLearning ((ActionType) pills[i].type, -1, -1);
            // Set after startLearning(), so a listener callback that runs during the call cannot
            // clear the new index.
            armedIndex = (int) i;
        }
        repaint();
        return;
    }
}
} // namespace quillo::ui
