/*
 * Draws one row header from a filled-in set of inputs and keeps nothing between calls. paint goes
 * from the accent bar through the buttons and the label to the pills, hands the compound controls
 * to the helpers above it and leaves out a control whose rectangle has no area. The text functions
 * turn routing and chord-fit state into words without drawing, so they need no graphics context.
 * The helpers leave their last colour and font set on the context, so drawing code sets its own
 * first and does not rely on what ran before.
 */
#include "ui/midistack/GridRowHeaderPainter.h"

#include "ui/midistack/GridPalette.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/session/StackRowNames.h"

#include <cmath>

using namespace GridPalette;
using quillo::ui::uiFont;

namespace GridRowHeaderPainter
{
namespace
{
// Shifts the rectangle by half a pixel and makes it one pixel smaller, so a 1 px stroke fills
// whole pixels and stays inside r. For r at 10 and 24 wide the path runs from 10.5 to 33.5 and the
// stroke covers 10 to 34. Without the shift the line would blur over two pixels.
juce::Rectangle<float> insetHalf (juce::Rectangle<int> r)
{
    return { (float) r.getX() + 0.5f, (float) r.getY() + 0.5f, (float) std::max (r.getWidth() - 1, 0),
             (float) std::max (r.getHeight() - 1, 0) };
}

bool empty (juce::Rectangle<int> r) { return r.getWidth() < 1 || r.getHeight() < 1; }

// Sets the gradient as the current fill and draws nothing; the caller must fill its shape before
// the next setColour, which would replace the gradient.
void verticalGradient (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, (float) r.getX(), (float) r.getY(), bottom, (float) r.getX(),
                                             (float) r.getBottom(), false));
}

// Draws the mute or solo button, with primary as the lit state. A rectangle without area draws
// nothing, which is how paint leaves out the solo button on rows outside 0 to 3.
void paintSegment (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& label, bool primary)
{
    if (r.getWidth() <= 0 || r.getHeight() == 0)
        return;
    verticalGradient (g, r, primary ? kSegPrimTop : kSegSecTop, primary ? kSegPrimBot : kSegSecBot);
    g.fillRoundedRectangle (r.toFloat(), 4.0f);
    // A faint highlight just under the top edge, one pixel in from both sides so it stays off the
    // outline. Alpha 0x1f is about 12 percent, 0x0d about 5.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (primary ? 0x1f : 0x0d)));
    g.fillRect (r.getX() + 1, r.getY() + 1, r.getWidth() - 2, 1);
    g.setColour (primary ? kSegPrimLine : kSegLine);
    g.drawRoundedRectangle (insetHalf (r), 4.0f, 1.0f);
    g.setColour (primary ? kSegPrimText : atAlpha (kText, 0xc7));
    g.setFont (uiFont (10.0f, juce::Font::bold));
    g.drawText (label, r, juce::Justification::centred, false);
}

// Draws the switch as square segments inside one rounded clip. One kind at a time counts as
// active: Synth when onSynth is set, whatever routedUuid holds, else Receiver when a uuid is
// routed, else Track.
void paintOutputTarget (juce::Graphics& g, const Inputs& in)
{
    {
        // The inner scope ends the rounded clip before the outline is drawn, so the border goes
        // over the finished segments unclipped.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (in.areas.target.toFloat(), 4.0f);
        g.reduceClipRegion (clip);
        for (size_t i = 0; i < in.segments.size(); ++i)
        {
            const auto& seg = in.segments[i];
            const auto r = seg.bounds;
            juce::String label;
            bool active = false;
            if (seg.kind == 1)
            {
                label = TRANS ("Synth");
                active = in.onSynth;
            }
            else if (seg.kind == 2)
            {
                label = TRANS ("Receiver");
                active = ! in.onSynth && in.routedUuid.isNotEmpty();
            }
            else if (seg.kind == 0)
            {
                label = TRANS ("Track");
                active = ! in.onSynth && in.routedUuid.isEmpty();
            }
            // The active segment keeps its lit colours under the pointer; hover brightens just the
            // others.
            const bool hover = ! active && in.hoverSegment == (int) i;
            juce::Colour top = kSegSecTop, bottom = kSegSecBot;
            if (active)
                top = kSegPrimTop, bottom = kSegPrimBot;
            else if (hover)
                top = kSegSecTop.brighter (0.12f), bottom = kSegSecBot.brighter (0.1f);
            verticalGradient (g, r, top, bottom);
            g.fillRect (r);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (active ? 0x1f : 0x0d)));
            g.fillRect (r.getX(), r.getY() + 1, r.getWidth(), 1);
            // The divider sits on a segment's own left edge, so the first segment goes without:
            // the outline closes that side.
            if (i > 0)
            {
                g.setColour (kSegLine);
                g.fillRect (r.getX(), r.getY(), 1, r.getHeight());
            }
            const auto font = uiFont (10.0f, active ? juce::Font::bold : juce::Font::plain);
            g.setFont (font);
            const auto textColour = active ? kSegPrimText : atAlpha (kText, 0xd1);
            if (seg.kind == 2)
            {
                // The text gets the width less 18 px, which keeps it clear of the arrow. In an 80
                // px segment tw is 70, the text runs from 5 to 67 and the arrow ends at 77. The
                // floor of 8 keeps the text's room from going below 0.
                const int tw = std::max (r.getWidth() - 10, 8), th = std::max (r.getHeight(), 0);
                // Fitted here with the font the text is drawn in, so the drawText below has its
                // own ellipsis switched off.
                const auto text = fitWithEllipsis (receiverSegmentText (in.liveReceivers, in.routedUuid, in.routedLabel), font, tw - 8);
                g.setColour (textColour);
                g.drawText (text, r.getX() + 5, r.getY(), tw - 8, th, juce::Justification::centredLeft, false);
                g.setColour (active ? kSegPrimText : atAlpha (kAccent, 0xd9));
                g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe")), r.getX() + 3, r.getY(),
                            std::max (r.getWidth() - 6, 0), th, juce::Justification::centredRight, false);
            }
            else
            {
                g.setColour (textColour);
                g.drawText (label, r, juce::Justification::centred, false);
            }
        }
    }
    g.setColour (kSegLine);
    g.drawRoundedRectangle (insetHalf (in.areas.target), 4.0f, 1.0f);
}

void paintInstrumentBox (juce::Graphics& g, const Inputs& in)
{
    const auto r = in.areas.detail;
    verticalGradient (g, r, kSegSecTop, kSegSecBot);
    g.fillRoundedRectangle (r.toFloat(), 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
    g.fillRect (r.getX() + 1, r.getY() + 1, r.getWidth() - 2, 1);
    g.setColour (kSegLine);
    g.drawRoundedRectangle (insetHalf (r), 4.0f, 1.0f);
    g.setColour (atAlpha (kText, 0xd9));
    g.setFont (uiFont (9.5f));
    // Text and arrow meet at w - 16: with a width of 100 the text takes 6 to 84 and the arrow 84
    // to 94, so a long name is shortened before it reaches the arrow.
    const int w = std::max (r.getWidth(), 12);
    g.drawText (GridRowRouting::instrumentBoxText (in.rowState.systemSynthInstrument), r.getX() + 6, r.getY(), w - 22,
                r.getHeight(), juce::Justification::centredLeft, true);
    g.setColour (atAlpha (kAccent, 0xd9));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe")), r.getX() + w - 16, r.getY(), 10, r.getHeight(),
                juce::Justification::centredRight, false);
}

void paintChannelPill (juce::Graphics& g, const Inputs& in)
{
    const auto r = in.areas.channelPill;
    g.setColour (kSegSecBot);
    g.fillRoundedRectangle (r.toFloat(), 4.0f);
    g.setColour (in.channelPillHovered ? kPlayAccent : kSegLine);
    g.drawRoundedRectangle (insetHalf (r), 4.0f, 1.0f);
    g.setColour (atAlpha (kText, 0xd9));
    g.setFont (uiFont (9.5f));
    // Raising the width to 22 before taking 22 off gives a narrow pill a text width of 0, not a
    // negative one. At 60 px the text spans 6 to 44 and the arrow ends at 56.
    g.drawText (in.channelText, r.getX() + 6, r.getY(), std::max (r.getWidth(), 22) - 22, r.getHeight(),
                juce::Justification::centredLeft, true);
    g.setColour (atAlpha (kPlayAccent, 0xd9));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe")), r.getX() + 4, r.getY(), std::max (r.getWidth(), 8) - 8,
                r.getHeight(), juce::Justification::centredRight, false);
}

// The pill has three looks: grey fill when disabled, amber fill when active, amber outline when
// neither. Disabled wins over active for the fill and the text alike.
void paintChordFitPill (juce::Graphics& g, const Inputs& in, const ChordFitPill& pill)
{
    const auto r = in.areas.chordFitPill;
    const juce::Colour amber (0xffe0a040);
    const juce::Rectangle<float> inner ((float) r.getX() + 1.0f, (float) r.getY() + 1.0f, (float) std::max (r.getWidth() - 2, 0),
                                        (float) std::max (r.getHeight() - 2, 0));
    if (pill.active || pill.disabled)
    {
        g.setColour (pill.disabled ? juce::Colour (0xff333333) : atAlpha (amber, 0xd9));
        g.fillRoundedRectangle (inner, 2.0f);
    }
    else
    {
        g.setColour (atAlpha (amber, 0x66));
        g.drawRoundedRectangle (inner, 2.0f, 1.0f);
    }
    const auto tc = pill.active && ! pill.disabled ? juce::Colours::black : pill.disabled ? juce::Colour (0xff555555) : amber;
    const auto font = uiFont (9.5f, juce::Font::bold);
    const int h = r.getHeight();
    // The icon's side is the pill height, capped at 14, less 4: a height of 18 gives 10, 12 gives
    // 8. Below 5 px both icon and gap drop out and the label is centred alone.
    const int s = std::max (std::min (h, 14) - 4, 0);
    const int gap = h >= 5 ? 3 : 0;
    const int tw = GridGeometry::textWidth (font, pill.label);
    // Centres icon, gap and label as one block: a width of 80 with a 10 px icon, a gap of 3 and a
    // 37 px label starts 15 px in.
    int x0 = r.getX() + (r.getWidth() - s - gap - tw) / 2;
    if (h >= 5)
    {
        // The icon is laid out on a 12 by 12 grid scaled by u: dots of radius 1.25 at 3,3 and 9,9,
        // joined by a bent line. The line starts at 4.25 and ends at 7.75, the rims of the two
        // dots, so it does not cross them.
        const float u = (float) s / 12.0f;
        const float ix = (float) x0, iy = (float) (r.getY() + h / 2 - (std::min (h, 14) - 4) / 2);
        const auto iconColour = pill.disabled ? tc.withMultipliedAlpha (0.5f) : tc;
        g.setColour (iconColour);
        g.fillEllipse (ix + 3.0f * u - 1.25f * u, iy + 3.0f * u - 1.25f * u, 2.5f * u, 2.5f * u);
        g.fillEllipse (ix + 9.0f * u - 1.25f * u, iy + 9.0f * u - 1.25f * u, 2.5f * u, 2.5f * u);
        juce::Path p;
        p.startNewSubPath (ix + 3.0f * u, iy + 4.25f * u);
        p.lineTo (ix + 3.0f * u, iy + 6.0f * u);
        p.quadraticTo (ix + 3.0f * u, iy + 9.0f * u, ix + 6.0f * u, iy + 9.0f * u);
        p.lineTo (ix + 7.75f * u, iy + 9.0f * u);
        g.strokePath (p, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        x0 += s + gap;
    }
    g.setColour (tc);
    g.setFont (font);
    g.drawText (pill.label, x0, r.getY(), tw + 2, h, juce::Justification::centredLeft, false);
    // The dot follows selectedAnchorRow, while the label and fill come from the resolved anchor
    // row; the two are separate inputs. It takes the text colour set above.
    if (in.row == in.chordFit.selectedAnchorRow)
        g.fillEllipse ((float) r.getRight() - 6.0f, (float) r.getY() + (float) h / 2.0f - 1.5f, 3.0f, 3.0f);
}
} // namespace

// Drops one character at a time from the end and measures again, so the first candidate that fits
// is the longest. When not even one character fits, the bare ellipsis is returned, even if it is
// wider than the room.
juce::String fitWithEllipsis (const juce::String& text, const juce::Font& font, int room)
{
    if (font.getStringWidthFloat (text) <= (float) room)
        return text;
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    for (int n = text.length() - 1; n > 0; --n)
    {
        const auto candidate = text.substring (0, n) + ellipsis;
        if (font.getStringWidthFloat (candidate) <= (float) room)
            return candidate;
    }
    return ellipsis;
}

juce::String receiverSegmentText (int liveReceivers, const juce::String& routedUuid, const juce::String& routedLabel)
{
    if (routedUuid.isEmpty())
        return liveReceivers > 0 ? TRANS ("Receiver") + " " + juce::String (liveReceivers) : TRANS ("Receiver");
    // The id goes in after translation, so a translated text can place {id} where its word order
    // needs it.
    return routedLabel.isNotEmpty() ? routedLabel : TRANS ("Receiver {id}").replace ("{id}", GridRowRouting::shortUuid (routedUuid));
}

juce::String receiverStatusText (const juce::String& routedUuid, const juce::Array<quillo::master::ReceiverChoice>& liveChoices)
{
    for (const auto& choice : liveChoices)
        if (choice.uuid == routedUuid)
            return TRANS ("(Receiver)");
    return TRANS ("(Receiver, offline)");
}

// The order of the tests decides the result. With a = 1 and known chords, row 0 is bypassed, row 1
// is the active anchor, row 2 is bypassed and row 3 gets the arrow label, neither active nor
// disabled.
ChordFitPill chordFitPillFor (int row, int a, bool known, bool hasChords)
{
    // Row 0 stays bypassed even when a is 0. A negative a means there is no anchor, which bypasses
    // every row.
    if (row == 0 || a < 0)
        return { TRANS ("bypass"), false, true };
    if (! known)
        return { "...", row == a, row != a };
    if (! hasChords)
        return { row == a ? TRANS ("No chords") : TRANS ("bypass"), row == a, row != a };
    // Tested before the rule for row 2, so row 2 can itself be the anchor and is bypassed when
    // another row is.
    if (row == a)
        return { TRANS ("Anchor"), true, false };
    if (row == 2)
        return { TRANS ("bypass"), false, true };
    return { juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92 ")) + TRANS ("Anchor"), false, false };
}

void paint (juce::Graphics& g, const Inputs& in)
{
    const int x = in.header.getX(), y = in.header.getY(), w = in.header.getWidth(), h = in.header.getHeight();
    const int r = in.row;
    const auto accent = rowAccentColour (r);
    const bool dimmed = in.rowState.effectivelyMuted;

    g.setColour (atAlpha (accent, dimmed ? 0x4c : 0xd9));
    g.fillRoundedRectangle ((float) x, (float) y + 8.0f, 2.0f, (float) (h - 16), 1.5f);

    paintSegment (g, in.areas.mute, "M", in.rowState.muted);
    // The areas carry no solo rectangle, so it is derived from the header's right edge: a width of
    // 200 puts it from 172 to 196, with 4 px to spare.
    const juce::Rectangle<int> solo = r >= 0 && r < 4 ? juce::Rectangle<int> (x + w - 28, y + 6, 24, std::min (std::max (h - 12, 0), 20))
                                                      : juce::Rectangle<int>();
    paintSegment (g, solo, "S", in.rowState.soloed);

    g.setColour (atAlpha (accent, dimmed ? 0x59 : 0xe6));
    g.setFont (uiFont (13.0f, juce::Font::bold));
    const int labelH = std::min (std::max (h - 12, 0), 20);
    int labelX = x + 14, labelW = 0;
    if (in.areas.mute.isEmpty())
        labelW = std::max (w - 10, 8) - 8;
    else
    {
        // The label ends 6 px before the mute button: with x at 0 and mute at 150 it runs from 14
        // to 144. If mute lies too far left, the label moves to the limit with width 0, so it
        // cannot run under the button.
        const int limit = in.areas.mute.getX() - 6;
        labelW = std::max (limit - labelX, 0);
        if (limit < labelX)
            labelX = limit;
    }
    g.drawText (quillo::ui::shownStackRowLabel (in.row, in.rowState.label), labelX, y + 6, labelW, labelH, juce::Justification::centredLeft, true);

    if (in.areas.varTile.getWidth() >= 1 && in.areas.varTile.getHeight() > 0)
    {
        const auto base = juce::Colour (0xff2e2e40).interpolatedWith (accent, 0.22f);
        g.setColour (atAlpha (base, in.hasCells ? 0xe6 : 0x59));
        g.fillRoundedRectangle (in.areas.varTile.toFloat(), 3.0f);
        g.setColour (in.hasCells ? juce::Colours::white : kTextMuted);
        g.setFont (uiFont (10.0f, juce::Font::bold));
        g.drawText (TRANS ("+Var"), in.areas.varTile, juce::Justification::centred, false);
    }

    if (! empty (in.areas.target))
        paintOutputTarget (g, in);
    if (r >= 0 && r < 4 && in.onSynth && in.areas.detail.getWidth() >= 1 && in.areas.detail.getHeight() > 0)
        paintInstrumentBox (g, in);
    if (! empty (in.areas.channelPill))
        paintChannelPill (g, in);
    if (in.areas.receiverDetail.getWidth() >= 1 && in.areas.receiverDetail.getHeight() > 0)
    {
        g.setColour (atAlpha (kText, 0x8c));
        g.setFont (uiFont (9.5f));
        g.drawText (in.receiverStatus, in.areas.receiverDetail,
                    juce::Justification::centredLeft, true);
    }
    if (r >= 0 && r < 4 && in.hasCells && in.trashIcon != nullptr && in.trashIcon->isValid() && ! in.areas.trash.isEmpty())
    {
        const auto b = in.areas.trash;
        if (in.clearHovered)
        {
            g.setColour (juce::Colour (0x26e04848));
            g.fillRoundedRectangle (insetHalf (b), 3.0f);
            g.setColour (juce::Colour (0x8ce04848));
            g.drawRoundedRectangle (insetHalf (b), 3.0f, 1.0f);
        }
        // The image is drawn with the current fill's opacity, so this also replaces the alpha left
        // by the hover outline. It goes back to 1 afterwards.
        g.setOpacity (in.clearHovered ? 1.0f : 0.7f);
        g.drawImageWithin (*in.trashIcon, b.getX() + 2, b.getY() + 2, std::max (b.getWidth(), 4) - 4, std::max (b.getHeight(), 4) - 4,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        g.setOpacity (1.0f);
    }
    if (in.chordFit.on && in.areas.chordFitPill.getWidth() >= 1 && in.areas.chordFitPill.getHeight() > 0)
        paintChordFitPill (g, in, chordFitPillFor (r, in.chordFit.resolvedAnchorRow, in.chordFit.anchorStateKnown, in.chordFit.anchorHasChords));
}
} // namespace GridRowHeaderPainter
