/*
 * Shows the groove donor box and turns drops, browsing, unloading and collapsing into callbacks;
 * it loads nothing itself. A non-empty donorName switches the box from a dashed drop hint to a
 * header with a collapsible body. Drops pass a path and a database id to onDonorDropped, with -1
 * for no id. resized places the buttons, profile strip and knobs, while paint draws the header
 * around them, so both rely on browseWidth and the same 40 px header. Code that changes the donor
 * or the collapsed state must run resized as well as repaint, because visibility is set there.
 */
#include "ui/groove/GrooveDropZone.h"

#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

namespace
{
using quillo::ui::textWidth;
using quillo::ui::uiFont;

const juce::Colour primaryText (0xffe8e8e8);
const juce::Colour secondaryText (0xff8a8a8a);
// The arrow sign's width rounded up: at its full 11 px height it is 11 * 0.8 = 8.8 px wide.
const int signWidth = 9;

juce::String separator()
{
    // Goes through fromUTF8 because the literal holds bytes above 127, which juce::String's plain
    // char constructor does not accept.
    return juce::String::fromUTF8 (" \xc2\xb7 ");
}

// Left-aligned, centred vertically, cut with an ellipsis; returns the width taken.
int drawPiece (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, int x, int room,
               int height, int extra)
{
    // Returning 0 lets callers add the result to x and take it off the room without a check of
    // their own.
    if (room <= 0 || text.isEmpty())
        return 0;
    // extra is trailing space counted in the returned width, so the next piece starts clear of
    // this one.
    const int width = juce::jmin (room, textWidth (font, text) + extra);
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, x, 0, width, height, juce::Justification::centredLeft, true);
    return width;
}
} // namespace

// The returned width leaves out any gap to the text; callers add their own.
float paintDropArrowSign (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour)
{
    // A downward arrow onto a bar, sized to the text beside it.
    const float size = juce::jmin (box.getHeight(), 11.0f);
    // Centred on the box's height but set at its left edge. A 40 px high box gives an 11 px sign
    // starting 14.5 px down.
    const auto area = juce::Rectangle<float> (box.getX(), box.getCentreY() - size / 2.0f, size * 0.8f, size);
    const float cx = area.getCentreX();
    juce::Path arrow;
    // Three strokes in one path: the shaft, the two-sided head meeting at the shaft's end, and the
    // bar 2 px below that point. The offsets are fixed pixels, so they suit sizes near 11 and do
    // not scale down.
    arrow.startNewSubPath (cx, area.getY());
    arrow.lineTo (cx, area.getBottom() - 2.5f);
    arrow.startNewSubPath (area.getX() + 1.0f, area.getBottom() - 5.5f);
    arrow.lineTo (cx, area.getBottom() - 2.5f);
    arrow.lineTo (area.getRight() - 1.0f, area.getBottom() - 5.5f);
    arrow.startNewSubPath (area.getX(), area.getBottom() - 0.5f);
    arrow.lineTo (area.getRight(), area.getBottom() - 0.5f);
    g.setColour (colour);
    g.strokePath (arrow, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return area.getWidth();
}

void QuilloGroovePanel::GrooveDropZone::ClearDonorButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void QuilloGroovePanel::GrooveDropZone::ClearDonorButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void QuilloGroovePanel::GrooveDropZone::ClearDonorButton::mouseUp (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void QuilloGroovePanel::GrooveDropZone::ClearDonorButton::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    if (hovered)
    {
        g.setColour (juce::Colour (0x29e04040));
        g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 4.0f);
        g.setColour (juce::Colour (0x61e04040));
        g.drawRoundedRectangle (2.5f, 2.5f, w - 5.0f, h - 5.0f, 4.0f, 1.0f);
    }
    g.setColour (hovered ? juce::Colour (0xffe04040) : secondaryText);
    // The cross keeps 10 px from the edges, which makes it 8 px wide in the 28 px square that
    // resized gives the button.
    g.drawLine (10.0f, 10.0f, w - 10.0f, h - 10.0f, 1.5f);
    g.drawLine (w - 10.0f, 10.0f, 10.0f, h - 10.0f, 1.5f);
}

QuilloGroovePanel::GrooveDropZone::GrooveDropZone() : browseButton (TRANS ("Browse..."), quillo::ui::StyledButton::Secondary)
{
    setTooltip (TRANS ("Drop MIDI files or Ableton .agr groove files here to load or replace the groove donor"));
    browseButton.setTooltip (TRANS ("Choose a MIDI file or an Ableton .agr groove file as the groove donor"));
    // The lambda looks at onBrowse when clicked, so the owner may set it after construction.
    // clearButton does the same with onClear.
    browseButton.onClick = [this]
    {
        if (onBrowse)
            onBrowse();
    };
    addAndMakeVisible (browseButton);
    clearButton.setTooltip (TRANS ("Unload the groove donor"));
    clearButton.onClick = [this]
    {
        if (onClear)
            onClear();
    };
    // Added hidden, as is the strip; resized shows them once there is a donor.
    addChildComponent (clearButton);
    addChildComponent (profileStrip);
}

QuilloGroovePanel::GrooveDropZone::~GrooveDropZone() = default;

// The first file alone decides, matching filesDropped, which passes on files[0]. Lower-casing lets
// ".MID" through.
bool QuilloGroovePanel::GrooveDropZone::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;
    const auto ext = juce::File (files[0]).getFileExtension().toLowerCase();
    return ext == ".mid" || ext == ".midi" || ext == ".agr";
}

void QuilloGroovePanel::GrooveDropZone::setHover (bool on)
{
    dragHover = on;
    repaint();
}

void QuilloGroovePanel::GrooveDropZone::fileDragEnter (const juce::StringArray&, int, int) { setHover (true); }
void QuilloGroovePanel::GrooveDropZone::fileDragExit (const juce::StringArray&) { setHover (false); }
void QuilloGroovePanel::GrooveDropZone::itemDragEnter (const SourceDetails&) { setHover (true); }
void QuilloGroovePanel::GrooveDropZone::itemDragExit (const SourceDetails&) { setHover (false); }

void QuilloGroovePanel::GrooveDropZone::filesDropped (const juce::StringArray& files, int, int)
{
    setHover (false);
    if (! files.isEmpty() && onDonorDropped)
        onDonorDropped (files[0], -1);
}

// Accepts an object whose "paths" property is a non-empty array. A missing property gives an empty
// var, whose getArray is null.
bool QuilloGroovePanel::GrooveDropZone::isInterestedInDragSource (const SourceDetails& details)
{
    const auto* paths = details.description.getProperty ("paths", {}).getArray();
    return details.description.isObject() && paths != nullptr && ! paths->isEmpty();
}

void QuilloGroovePanel::GrooveDropZone::itemDropped (const SourceDetails& details)
{
    dragHover = false;
    // getProperty returns a var by value, but arrays in a var are shared, so the pointer stays
    // good while details holds the description.
    const auto* paths = details.description.getProperty ("paths", {}).getArray();
    const auto* ids = details.description.getProperty ("dbIds", {}).getArray();
    const juce::String path = paths != nullptr && ! paths->isEmpty() ? paths->getFirst().toString() : juce::String();
    juce::int64 id = -1;
    if (ids != nullptr && ! ids->isEmpty())
    {
        // Only a whole decimal number is an id; anything else counts as none.
        const auto text = ids->getFirst().toString().trim();
        // The minus sign is set aside for the digit test only. "42" gives 42, "12a" stays -1, and
        // "-5" gives -5, which the test below does not count as an id.
        const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
        if (digits.isNotEmpty() && digits.containsOnly ("0123456789"))
            id = text.getLargeIntValue();
    }
    // Either a valid id or a path is enough, and both are passed on as found. The first path and
    // the first id are taken as one row.
    if ((id >= 0 || path.isNotEmpty()) && onDonorDropped)
        onDonorDropped (path, id);
    repaint();
}

void QuilloGroovePanel::GrooveDropZone::mouseEnter (const juce::MouseEvent&)
{
    if (hasDonor())
        chevron.setHovered (true);
}

void QuilloGroovePanel::GrooveDropZone::mouseExit (const juce::MouseEvent&)
{
    // Cleared without asking for a donor, so the chevron does not stay lit if the donor went away
    // under the mouse.
    chevron.setHovered (false);
}

// With a donor, a press in the header toggles the body, except on a visible button. Presses at y
// 40 or below belong to the body and are ignored.
void QuilloGroovePanel::GrooveDropZone::mouseDown (const juce::MouseEvent& e)
{
    if (! hasDonor() || e.y >= headerHeight)
        return;
    for (juce::Component* button : { (juce::Component*) &browseButton, (juce::Component*) &clearButton })
        if (button->isVisible() && button->getBounds().contains (e.getPosition()))
            return;
    collapsed = ! collapsed;
    chevron.setFlipped (collapsed, true);
    // The owner hears of it before the layout, so a height it sets here is the one laid out.
    // resized is then called directly, since an unchanged size would not trigger it.
    if (onCollapseToggled)
        onCollapseToggled();
    resized();
    repaint();
}

// Unlike a press in the header, this does not call onCollapseToggled; a caller that needs a new
// height must see to it.
void QuilloGroovePanel::GrooveDropZone::expandNow()
{
    collapsed = false;
    chevron.setFlipped (false, false);
    resized();
    repaint();
}

// Text width plus 28 px, at least 96. The layout, the pill and the header text all measure from
// it, so a longer translation moves them together.
int QuilloGroovePanel::GrooveDropZone::browseWidth() const
{
    return juce::jmax (96, textWidth (uiFont (13.0f), browseButton.getButtonText()) + 28);
}

// Buttons first, then visibility, then the body. Without a donor the body is still given bounds
// but stays hidden.
void QuilloGroovePanel::GrooveDropZone::resized()
{
    const int w = getWidth(), h = getHeight();
    const int bw = browseWidth();
    if (hasDonor())
    {
        clearButton.setBounds (w - 36, 6, 28, 28);
        clearButton.setVisible (true);
        // Ends 4 px before the unload button, which starts at w - 36. Without a donor the button
        // moves right to end at w - 8.
        browseButton.setBounds (w - 40 - bw, 6, bw, 28);
    }
    else
    {
        clearButton.setVisible (false);
        clearButton.setBounds ({});
        browseButton.setBounds (w - 8 - bw, 6, bw, 28);
    }

    const bool bodyShown = hasDonor() && ! collapsed;
    profileStrip.setVisible (bodyShown);
    for (auto* knob : { timingKnob, velocityKnob })
        if (knob != nullptr)
            knob->setVisible (bodyShown);
    if (hasDonor() && collapsed)
    {
        profileStrip.setBounds ({});
        for (auto* knob : { timingKnob, velocityKnob })
            if (knob != nullptr)
                knob->setBounds ({});
        return;
    }

    // The body gets what lies below the header, at most 76 px; f is the width inside 12 px
    // margins.
    const int bh = juce::jlimit (0, 76, h - 40);
    const int f = juce::jmax (w - 24, 0);
    int stripWidth = f;
    if (timingKnob != nullptr && velocityKnob != nullptr)
    {
        // The knobs sit at the right and the strip takes the rest. At width 424, f is 400, k 76
        // and l 2 * 76 + 12 = 164. Timing starts at 248 and Velocity at 336, ending at 412, and
        // the strip gets 236 - 12 = 224 px. Both knobs must be set, or the strip takes the full
        // width.
        const int k = juce::jlimit (1, 76, (f - 12) / 2);
        const int l = juce::jmin (2 * k + 12, f);
        stripWidth = f - l;
        const int knobY = 40 - (76 - bh) / 2;
        const int timingX = 12 + f - l;
        const int timingW = juce::jmin (k, l);
        timingKnob->setBounds (timingX, knobY, timingW, 76);
        velocityKnob->setBounds (timingX + timingW + 12, knobY, juce::jmax (0, juce::jmin (k, l - timingW - 12)), 76);
        stripWidth -= juce::jmin (stripWidth, 12);
    }
    profileStrip.setBounds (12, 40 + (bh - 72) / 2, stripWidth, 72);
}

juce::Rectangle<int> QuilloGroovePanel::GrooveDropZone::replacePillArea() const
{
    if (! hasDonor() || collapsed)
        return {};
    const int hdr = juce::jlimit (0, 40, getHeight());
    // Ends the header text 4 px left of the browse button. paint works out the same X, pad and
    // room for a donor, so change both together. When X is negative, pad equals it and room
    // becomes 0.
    const int X = getWidth() - 32 - browseWidth() - 12;
    const int pad = juce::jmin (X, 8);
    const int room = X - pad;
    const auto font = uiFont (11.0f, juce::Font::bold);
    // The 14 covers the 6 px that paint takes off each side, plus 2 spare. A pill cut below 25 px
    // is left out.
    const int width = juce::jmin (signWidth + textWidth (font, " " + TRANS ("Drop / replace")) + 14, room);
    if (width < 25)
        return {};
    return { X - width, 8, width, juce::jmax (hdr - 16, 0) };
}

// Puts the knob values into the header, since the knobs are hidden while collapsed. With 60 and 40
// the text holds "Timing 60%" and "Vel 40%", after donorInfo if there is one. A knob that is not
// set counts as 0.
juce::String QuilloGroovePanel::GrooveDropZone::collapsedTail() const
{
    const int timing = timingKnob != nullptr ? timingKnob->value : 0;
    const int velocity = velocityKnob != nullptr ? velocityKnob->value : 0;
    auto tail = TRANS ("Timing {amount}%").replace ("{amount}", juce::String (timing)) + separator()
                + TRANS ("Vel {amount}%").replace ("{amount}", juce::String (velocity));
    if (donorInfo.isNotEmpty())
        tail = donorInfo + separator() + tail;
    return tail;
}

void QuilloGroovePanel::GrooveDropZone::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool donor = hasDonor();
    const juce::Colour accent (0xffff8c00);

    g.setColour (juce::Colour (donor ? 0xff202023 : 0xff141414));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f, 5.0f);
    const auto border = dragHover ? juce::Colour (0xd9ff8c00) : juce::Colour (0xff3a3a3a);
    g.setColour (border);
    const auto inset = juce::Rectangle<float> (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f);
    if (donor)
        g.drawRoundedRectangle (inset, 5.0f, 1.0f);
    else
    {
        juce::Path outline;
        outline.addRoundedRectangle (inset, 5.0f);
        juce::Path dashed;
        const float dashes[] { 4.0f, 4.0f };
        // createDashedStroke yields the outline of the dashes, so the result is filled and not
        // stroked. The last argument is the number of lengths in dashes.
        juce::PathStrokeType (1.2f).createDashedStroke (dashed, outline, dashes, 2);
        g.fillPath (dashed);
    }

    const int hdr = juce::jlimit (0, 40, h);
    const int bw = browseWidth();
    const int X = w - (donor ? 32 : 0) - bw - 12;
    const int pad = juce::jmin (X, 8);
    const int room = X - pad;
    if (! donor)
    {
        if (room <= 0)
            return;
        const auto box = juce::Rectangle<float> ((float) pad, 0.0f, (float) room, (float) hdr);
        const float sign = paintDropArrowSign (g, box, secondaryText);
        const auto font = uiFont (13.0f);
        const int gap = textWidth (font, "  ");
        g.setFont (font);
        g.setColour (secondaryText);
        g.drawText (TRANS ("Drop here or browse"), pad + (int) std::ceil (sign) + gap, 0,
                    juce::jmax (0, room - (int) std::ceil (sign) - gap), hdr, juce::Justification::centredLeft, true);
        return;
    }

    // Keeps 18 px for the chevron, drawn 10 px wide inside it.
    const int slot = juce::jmin (room, 18);
    chevron.paint (g, juce::Rectangle<float> ((float) pad + 4.0f, 10.0f, (float) juce::jmax (slot - 8, 0), (float) juce::jmax (hdr - 20, 0)),
                   secondaryText);

    int textRoom = room - slot;
    const auto pill = replacePillArea();
    if (! pill.isEmpty())
    {
        // The text stops 6 px before the pill. A collapsed box has no pill, so its longer tail
        // gets that space.
        textRoom = juce::jmax (0, pill.getX() - 6 - (pad + slot));
        g.setColour (dragHover ? juce::Colour (0x38ff8c00) : juce::Colour (0xff252525));
        g.fillRoundedRectangle (pill.toFloat(), 4.0f);
        g.setColour (dragHover ? juce::Colour (0xbfff8c00) : juce::Colour (0xd93a3a3a));
        g.drawRoundedRectangle (pill.toFloat().reduced (0.5f), 4.0f, 1.0f);
        const auto font = uiFont (11.0f, juce::Font::bold);
        const auto colour = dragHover ? primaryText : secondaryText;
        const auto inner = pill.reduced (6, 0);
        const auto label = TRANS ("Drop / replace");
        const int signW = signWidth, gap = textWidth (font, " ");
        // Sign, gap and label are centred as one group, capped at the inner width so that the
        // label is shortened and not the sign.
        const int total = juce::jmin (inner.getWidth(), signW + gap + textWidth (font, label));
        const int startX = inner.getX() + (inner.getWidth() - total) / 2;
        paintDropArrowSign (g, juce::Rectangle<float> ((float) startX, (float) pill.getY(), (float) signW, (float) pill.getHeight()), colour);
        g.setFont (font);
        g.setColour (colour);
        g.drawText (label, startX + signW + gap, pill.getY(), juce::jmax (0, total - signW - gap), pill.getHeight(),
                    juce::Justification::centredLeft, true);
    }

    if (textRoom > 0)
    {
        int x = pad + slot;
        int left = textRoom;
        // The pieces share one shrinking room from left to right. With 100 px and a 40 px label, a
        // 70 px name is cut to 60 and the tail is not drawn at all, so the summary gives way
        // before the name.
        const int used1 = drawPiece (g, TRANS ("Name:"), uiFont (11.0f, juce::Font::bold), secondaryText, x, left, hdr, 5);
        x += used1;
        left -= used1;
        const int used2 = drawPiece (g, donorName, uiFont (13.0f, juce::Font::bold), primaryText, x, left, hdr, 4);
        x += used2;
        left -= used2;
        const auto tail = collapsed ? collapsedTail() : donorInfo;
        if (tail.isNotEmpty())
            drawPiece (g, separator() + tail, uiFont (11.0f), secondaryText, x, left, hdr, 0);
    }

    if (! collapsed)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        // A 1 px line centred on 39.5 fills exactly the header's last pixel row, so it stays sharp
        // and out of the body.
        g.drawLine (4.0f, 39.5f, (float) w - 4.0f, 39.5f, 1.0f);
    }
    juce::ignoreUnused (accent);
}
