/*
 * Draws the Receiver's window and lets the user name it by typing or by clicking a chip.
 * ReceiverEditorLayout::compute turns the width and the remembered names into `rects`, which
 * painting and mouse hits share, so a changed list must be laid out again before either uses it. A
 * chosen name goes to the processor first and is then read back for display. A timer polls the
 * processor's status, moves the activity meter and repaints as little of the status card as it
 * can.
 */
#include "receiver/ReceiverEditor.h"

#include "receiver/ReceiverProcessor.h"
#include "ui/toolkit/QuilloFonts.h"

#include <QuilloBinaryData.h>

namespace
{
constexpr int tickMs = 40;
constexpr int maxTypedNameLength = 30;
// Applied once per tick, so after ten ticks (400 ms) about 22 percent of a level is left.
constexpr float activityDecay = 0.86f;
constexpr int meterStripWidth = 32;

const juce::Colour background (0xff1a1a1a);
const juce::Colour field (0xff141414);
const juce::Colour outline (0xff3a3a3a);
const juce::Colour text (0xffe8e8e8);
const juce::Colour dimText (0xff8a8a8a);
const juce::Colour accent (0xffff8c00);

juce::Font font (float height, int style)
{
    return quillo::ui::uiFont (height, style);
}

juce::Colour rowChipColour (const juce::String& name)
{
    static const juce::uint32 colours[] = { 0xffe84040, 0xff4080e8, 0xff40c880, 0xff9050d8 };
    const int index = ReceiverNamePresets::midiStackChipNames().indexOf (name);
    // indexOf gives -1 for an unknown name; the limit turns that into the first colour and any
    // index above 3 into the last.
    return juce::Colour (colours[juce::jlimit (0, 3, index)]);
}

juce::Image boltIcon()
{
    // Called on every paint; the image cache spares decoding the PNG each time while it still
    // holds the image.
    return juce::ImageCache::getFromMemory (QuilloBinaryData::plugin_bolt_icon_png,
                                            QuilloBinaryData::plugin_bolt_icon_pngSize);
}

uint8_t meterAlpha (float a)
{
    // Both ends are cut off before the conversion, since a float outside 0 to 255 does not fit a
    // uint8_t. An alpha of 0.25 becomes 64.
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 0xff;
    return (uint8_t) juce::roundToInt (a * 255.0f);
}
} // namespace

QuilloReceiverEditor::QuilloReceiverEditor (QuilloReceiverProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setLookAndFeel (&lookAndFeel);
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this);

    // One click or a double click starts editing; the last argument keeps the typed text when the
    // field loses focus instead of discarding it.
    nameLabel.setEditable (true, true, false);
    nameLabel.setColour (juce::Label::textColourId, text);
    nameLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    nameLabel.setColour (juce::Label::outlineWhenEditingColourId, accent);
    nameLabel.setColour (juce::TextEditor::textColourId, text);
    nameLabel.setColour (juce::TextEditor::backgroundColourId, field);
    nameLabel.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    nameLabel.setFont (font (14.0f, juce::Font::plain));
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.onTextChange = [this] { commitName(); };
    addAndMakeVisible (nameLabel);

    updateNameDisplay();

    // The width has to be set first because the layout is computed from it; the final height then
    // follows from the resulting rectangles.
    setSize (ReceiverEditorLayout::width, ReceiverEditorLayout::minimumHeight);
    layoutPresetChips();
    applyHeightRule();

    // Starting from the present count keeps notes played before the window opened from moving the
    // meter.
    lastNoteOnCount = processor.getStatus().noteActivityCount.load();
    startTimer (tickMs);
}

QuilloReceiverEditor::~QuilloReceiverEditor()
{
    stopTimer();
    // The look and feel is a member of this editor, so the component must let go of it before the
    // members are destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
bool QuilloReceiverEditor::isDefaultName (const juce::String& name)
{
    // Each ? stands for exactly one character, so "Receiver 7" and "receiver 12" count as default
    // names while "Receiver 123" does not. "Disconnected" must match in case as well.
    const auto trimmed = name.trim();
    return trimmed.isEmpty() || trimmed.matchesWildcard ("Receiver", true) || trimmed.matchesWildcard ("Receiver ?", true)
           || trimmed.matchesWildcard ("Receiver ??", true) || trimmed == "Disconnected";
}

juce::String QuilloReceiverEditor::currentName() const
{
    const auto name = processor.getDisplayName();
    return name.isEmpty() ? juce::String ("Receiver") : name;
}

void QuilloReceiverEditor::updateNameDisplay()
{
    const auto name = currentName();
    // A default name leaves the label empty so that paint() can show it as a dimmed placeholder.
    // Without dontSendNotification the change would call commitName() again.
    nameLabel.setText (isDefaultName (name) ? juce::String() : name, juce::dontSendNotification);
    repaint();
}

void QuilloReceiverEditor::commitName()
{
    // Cut before trimming, so leading spaces use up part of the 30 characters.
    const auto name = nameLabel.getText().substring (0, maxTypedNameLength).trim();
    processor.setDisplayName (name);
    // An empty or default name still reaches the processor above but is not remembered as a chip.
    if (name.isNotEmpty() && ! isDefaultName (name))
        presetsChanged (presets.record (name));
    updateNameDisplay();
}

void QuilloReceiverEditor::presetsChanged (ReceiverNamePresets::SaveOutcome outcome)
{
    using Outcome = ReceiverNamePresets::SaveOutcome;
    // Any outcome other than these three leaves the earlier note standing.
    if (outcome == Outcome::saved)
        presetsNote.clear();
    else if (outcome == Outcome::lockBusy)
        presetsNote = TRANS ("The remembered names were not saved: another Receiver kept them busy. Please try again.");
    else if (outcome == Outcome::writeFailed)
        presetsNote = TRANS ("The remembered names were not saved: receiver-presets.json could not be written.");
    // Done for every outcome, so the chips and their click areas match the current list of names.
    layoutPresetChips();
    applyHeightRule();
    repaint();
}

//==============================================================================
void QuilloReceiverEditor::layoutPresetChips()
{
    rects = ReceiverEditorLayout::compute (getWidth(), presets.names());
    nameLabel.setBounds (rects.nameLabelBounds);
}

void QuilloReceiverEditor::applyHeightRule()
{
    // This can call resized(), which lays out from the width alone and sets no size of its own, so
    // the two do not call each other endlessly.
    setSize (getWidth(), rects.height());
}

void QuilloReceiverEditor::resized()
{
    layoutPresetChips();
}

//==============================================================================
void QuilloReceiverEditor::timerCallback()
{
    const auto& status = processor.getStatus();
    const int32_t count = status.noteActivityCount.load();
    // Unsigned subtraction stays right when the counter wraps: from 2147483647 to -2147483648 is a
    // step of 1.
    const uint32_t delta = (uint32_t) count - (uint32_t) lastNoteOnCount;
    lastNoteOnCount = count;

    const float decayed = activityLevel * activityDecay;
    activityLevel = decayed;
    if (delta != 0)
    {
        // One new note at velocity 100 gives 0.14 + 0.79 = 0.93; two give 1.07, which is limited
        // to 1. The larger of this and the decayed level wins, so a soft note cannot pull the
        // meter down.
        const float candidate = juce::jmin (1.0f, 0.14f * (float) delta + (float) status.lastNoteVelocity.load() / 127.0f);
        activityLevel = juce::jmax (candidate, decayed);
    }

    const auto card = rects.statusCardBounds;
    juce::Rectangle<int> region;
    // `shown` is what the card last painted. While it still fits, only the strip at the right edge
    // with the meter bars is repainted; otherwise the whole card is.
    if (ReceiverShownStatus::of (status) == shown)
        region = juce::Rectangle<int>::leftTopRightBottom (juce::jmax (0, card.getRight() - meterStripWidth),
                                                           juce::jmax (0, card.getY()),
                                                           juce::jmin (getWidth(), card.getRight()),
                                                           juce::jmin (getHeight(), card.getBottom()));
    else
        region = card.getIntersection (getLocalBounds());
    if (! region.isEmpty())
        repaint (region);
}

//==============================================================================
void QuilloReceiverEditor::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const int available = juce::jmax (0, width - 32);

    g.fillAll (background);

    const int iconSide = juce::jmin (40, juce::jmax (0, height - 32));
    const auto icon = boltIcon();
    if (icon.isValid() && iconSide > 4)
    {
        const float box = (float) (iconSide - 4);
        // Capped at 1, so a small icon is centred and not enlarged. A 72 by 36 icon in the full 36
        // pixel box is halved to 36 by 18 and drawn at (18, 27).
        const float scale = juce::jmin (1.0f, box / (float) icon.getWidth(), box / (float) icon.getHeight());
        const float w = (float) icon.getWidth() * scale;
        const float h = (float) icon.getHeight() * scale;
        g.drawImage (icon, { 18.0f + (box - w) / 2.0f, 18.0f + (box - h) / 2.0f, w, h });
    }

    g.setColour (text);
    g.setFont (font (18.0f, juce::Font::bold));
    g.drawText (processor.getName(), iconSide + 24, 16, juce::jmax (0, available - iconSide - 8), iconSide,
                juce::Justification::centredLeft, false);

    paintStatusCard (g);

    g.setColour (dimText);
    g.setFont (font (13.0f, juce::Font::bold));
    g.drawText (TRANS ("Name this Receiver (optional)"), juce::Rectangle<float> (16.0f, rects.nameCaptionY, (float) available, 18.0f),
                juce::Justification::centredLeft, false);

    const auto nameField = rects.nameFieldBounds.toFloat();
    g.setColour (field);
    g.fillRoundedRectangle (nameField, 4.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (nameField, 4.0f, 1.0f);

    // Left out during editing, when the placeholder would show behind an emptied text field.
    if (nameLabel.getText().isEmpty() && ! nameLabel.isBeingEdited())
    {
        const auto box = rects.nameFieldBounds;
        g.setColour (dimText);
        g.setFont (font (14.0f, juce::Font::italic));
        g.drawText (currentName(), box.getX() + 8, box.getY(), juce::jmax (0, box.getWidth() - 16), box.getHeight(),
                    juce::Justification::centredLeft, false);
    }

    const auto current = currentName().trim();
    for (const auto& chip : rects.rowChips)
        paintChip (g, chip, true, current);
    for (const auto& chip : rects.presetChips)
        paintChip (g, chip, false, current);

    // A failed save takes the place of the usual hint, in the accent colour.
    g.setColour (presetsNote.isEmpty() ? dimText : accent);
    g.setFont (font (13.0f, juce::Font::plain));
    g.drawFittedText (presetsNote.isNotEmpty()
                          ? presetsNote
                          : TRANS ("Only needed if you run several Receivers and want to tell them apart in the MidiStack rows "
                                   "and when previewing. One Receiver works without a name."),
                      rects.hintBounds, juce::Justification::centredLeft, 3);

    g.setColour (outline);
    g.drawLine (16.0f, rects.separatorY, (float) (available + 16), rects.separatorY, 1.0f);

    g.setColour (dimText);
    g.setFont (font (13.0f, juce::Font::plain));
    g.drawText (TRANS ("Receiver ID: {id}").replace ("{id}", processor.getReceiverUuid().substring (0, 8)), rects.footerBounds,
                juce::Justification::centredLeft, false);
}

void QuilloReceiverEditor::paintStatusCard (juce::Graphics& g)
{
    const auto card = rects.statusCardBounds;
    g.setColour (field);
    g.fillRoundedRectangle (card.toFloat(), 6.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (card.toFloat(), 6.0f, 1.0f);

    // Stored while painting, so the timer compares against what is on screen and not against its
    // own last poll.
    shown = ReceiverShownStatus::of (processor.getStatus());
    const auto lines = ReceiverStatusLines::forStatus (shown);

    g.setColour (lines.dot);
    g.fillEllipse ((float) (card.getX() + 12), (float) (card.getY() + (card.getHeight() - 9) / 2), 9.0f, 9.0f);

    // The text starts 40 pixels from the left edge and ends 62 before the right one, clear of the
    // meter.
    const int textWidth = juce::jmax (0, card.getWidth() - 102);
    const int lineHeight = juce::jmin (18, juce::jmax (0, card.getHeight() - 16));
    g.setColour (text);
    g.setFont (font (13.0f, juce::Font::bold));
    g.drawFittedText (lines.status, card.getX() + 40, card.getY() + 8, textWidth, lineHeight,
                      juce::Justification::centredLeft, 1);
    if (lines.detail.isNotEmpty())
    {
        g.setColour (dimText);
        g.setFont (font (13.0f, juce::Font::plain));
        // lineHeight is at most the card's height less 16, so the height left for the detail is
        // never negative.
        g.drawFittedText (lines.detail, card.getX() + 40, card.getY() + 8 + lineHeight, textWidth,
                          juce::jmax (0, card.getHeight() - 16) - lineHeight, juce::Justification::topLeft, 2);
    }

    for (int i = 0; i < 4; ++i)
    {
        // The four bars scale by 0.55, 0.70, 0.85 and 1.00. At level 0 each is 4 pixels high at
        // quarter opacity; at level 1 the last is 16 pixels high and opaque. They share one bottom
        // edge and grow upwards.
        const float level = activityLevel * (0.55f + 0.15f * (float) i);
        const float barHeight = 4.0f + 12.0f * level;
        const float bottom = (float) (card.getY() + card.getHeight() / 2 + 8);
        g.setColour (juce::Colour (0xff4caf50).withAlpha (meterAlpha (0.25f + 0.75f * level)));
        g.fillRoundedRectangle ((float) (card.getRight() - 22 + 5 * i), bottom - barHeight, 3.0f, barHeight, 1.0f);
    }
}

void QuilloReceiverEditor::paintChip (juce::Graphics& g, const PresetChip& chip, bool isRowChip,
                                      const juce::String& current) const
{
    const bool selected = chip.name.equalsIgnoreCase (current);
    const auto bounds = chip.bounds;
    constexpr float radius = 11.0f;
    auto textArea = bounds;
    juce::Colour textColour;
    if (isRowChip)
    {
        const auto colour = rowChipColour (chip.name);
        // The cast picks the overload that takes 0 to 255; a plain int would be ambiguous with the
        // one that takes a float. 0x73 is about 45 percent.
        g.setColour (selected ? colour : colour.withAlpha ((uint8_t) 0x73));
        g.fillRoundedRectangle (bounds, radius);
        if (! selected)
        {
            g.setColour (colour.withAlpha ((uint8_t) 0xcc));
            g.drawRoundedRectangle (bounds, radius, 1.0f);
        }
        textColour = selected ? juce::Colour (0xffffffff) : juce::Colour (0xd9ffffff);
    }
    else
    {
        g.setColour (selected ? accent : juce::Colour (0xff242424));
        g.fillRoundedRectangle (bounds, radius);
        if (! selected)
        {
            g.setColour (outline);
            g.drawRoundedRectangle (bounds, radius, 1.0f);
        }
        textColour = selected ? juce::Colour (0xffffffff) : juce::Colour (0xb2e8e8e8);
        // Keeps the name clear of the remove cross; it is centred in what remains.
        textArea.removeFromRight (juce::jmin (bounds.getWidth(), 20.0f));
    }

    g.setColour (textColour);
    g.setFont (font (13.0f, selected ? juce::Font::bold : juce::Font::plain));
    g.drawText (chip.name, textArea.toNearestIntEdges(), juce::Justification::centred, false);

    if (! isRowChip)
    {
        g.setColour (selected ? juce::Colour (0x73ffffff) : juce::Colour (0x40e8e8e8));
        g.setFont (font (9.0f, juce::Font::plain));
        g.drawText (juce::String::charToString (0x00d7), chip.removeBounds, juce::Justification::centred, false);
    }
}

//==============================================================================
void QuilloReceiverEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto point = event.getPosition().toFloat();
    for (const auto& chip : rects.rowChips)
        if (chip.bounds.contains (point))
        {
            // The fixed row names are not recorded among the remembered ones, unlike a typed name.
            processor.setDisplayName (chip.name);
            updateNameDisplay();
            return;
        }

    for (const auto& chip : rects.presetChips)
    {
        // Tested before the chip's whole area, so a click on the cross removes the name instead of
        // choosing it.
        if (chip.removeBounds.contains (point))
        {
            // The index dates from the last layout, so it is checked against the list as it stands
            // now.
            if (chip.presetIndex < 0 || chip.presetIndex >= presets.names().size())
                return;
            presetsChanged (presets.remove (chip.presetIndex));
            // The loop must end here: presetsChanged() has computed `rects` anew, so `chip` and
            // the list being walked are no longer valid.
            return;
        }
        if (chip.bounds.contains (point))
        {
            processor.setDisplayName (chip.name);
            updateNameDisplay();
            return;
        }
    }
}
