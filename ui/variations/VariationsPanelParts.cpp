/*
 * Draws and handles input for the small pieces of a panel: a clickable section header, two passive
 * painted backdrops, a combo-box font and a button that starts a file drag. The pieces keep no
 * link to each other and reach their owner through std::function members, which are tested before
 * use, so an unset one does nothing. The header paints straight from its public fields, so whoever
 * changes the title, summary or collapsed state must also trigger a repaint.
 */
#include "ui/variations/VariationsPanelParts.h"

#include "app/activity/QuilloActivity.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

#include <cmath>

VariationsLocalHeader::VariationsLocalHeader (bool withPlayButton) : hasPlayButton (withPlayButton)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (hasPlayButton)
    {
        // onPlay is looked up at click time, so the owner may assign it after construction.
        // Without the play flag the button member still exists but is never added as a child.
        playButton.onClick = [this] { if (onPlay) onPlay(); };
        addAndMakeVisible (playButton);
    }
}

VariationsLocalHeader::~VariationsLocalHeader() = default;

// Only the release point is compared with the press point, and the path between them is not
// tracked. Clicks on the play button go to that child and so do not toggle the section.
void VariationsLocalHeader::mouseUp (const juce::MouseEvent& e)
{
    // Moving is what makes a drag; a long press without moving still toggles.
    if (e.position.getDistanceFrom (e.mouseDownPosition) > 2.0f)
        return;
    if (onToggle)
        onToggle();
}

void VariationsLocalHeader::resized()
{
    if (! hasPlayButton)
        return;
    // The button sits in a 30 px slot at the right edge with a 2 px inset: a 200 px header puts it
    // at x 172, 26 px wide. paint() reserves the same 30 px, so change both together.
    const int w = std::min (getWidth(), 30);
    playButton.setBounds (getWidth() - w + 2, 2, std::max (0, w - 4), std::max (0, getHeight() - 4));
}

void VariationsLocalHeader::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);

    // Width is handed out left to right, each part taking at most what remains. At 200 px with a
    // play button, 186 - 30 leaves 156; the chevron takes 14 and the gap 3, so title and summary
    // share 139 from x 24.
    int a = std::max (0, getWidth() - 14);
    if (hasPlayButton)
        a -= std::min (a, 30);
    const int cb = std::min (a, 14);
    const float L = 7.0f + (float) ((cb - 9) / 2), T = (float) ((getHeight() - 9) / 2);
    juce::Path chevron;
    if (collapsed)
    {
        chevron.startNewSubPath (L + 2.0f, T);
        chevron.lineTo (L + 8.0f, T + 4.5f);
        chevron.lineTo (L + 2.0f, T + 9.0f);
    }
    else
    {
        chevron.startNewSubPath (L, T + 2.0f);
        chevron.lineTo (L + 4.5f, T + 8.0f);
        chevron.lineTo (L + 9.0f, T + 2.0f);
    }
    g.setColour (juce::Colour (0xff8a8a8a));
    g.strokePath (chevron, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const int gap = std::min (a - cb, 3);
    const auto titleFont = quillo::ui::uiFont (13.0f, juce::Font::bold);
    const int titleX = 7 + cb + gap;
    const int titleWidth = std::max (0, std::min ((int) std::ceil (titleFont.getStringWidthFloat (title)) + 8, a - cb - gap));
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (titleFont);
    g.drawFittedText (title, titleX, 0, titleWidth, getHeight(), juce::Justification::centredLeft, 1, 0.75f);

    // The summary gets only what the title leaves, and is dropped below 9 px.
    const int rest = a - cb - gap - titleWidth;
    if (summary.isNotEmpty() && rest >= 9)
    {
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (quillo::ui::uiFont (11.0f));
        g.drawFittedText (summary, titleX + titleWidth + 3, 0, rest - 3, getHeight(), juce::Justification::centredLeft, 1, 0.75f);
    }
}

juce::Font VariationsComboFontLnF::getComboBoxFont (juce::ComboBox&) { return quillo::ui::uiFont (11.0f); }

// Mouse events pass through to whatever lies behind.
VariationsParamStrip::VariationsParamStrip() { setInterceptsMouseClicks (false, false); }

void VariationsParamStrip::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> r (0.5f, 0.5f, std::max (0.0f, (float) getWidth() - 1.0f),
                                    std::max (0.0f, (float) getHeight() - 1.0f));
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
}

VariationsAiBadge::VariationsAiBadge() { setInterceptsMouseClicks (false, false); }

void VariationsAiBadge::paint (juce::Graphics& g) { quillo::ui::drawAiBadge (g, getLocalBounds(), juce::Colour (0xffffc24b)); }

VariationsDragSelectedButton::VariationsDragSelectedButton() : StyledButton ("Drag Selected (0)", Quiet) {}

VariationsDragSelectedButton::~VariationsDragSelectedButton() = default;

void VariationsDragSelectedButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    StyledButton::mouseDown (e);
}

void VariationsDragSelectedButton::mouseDrag (const juce::MouseEvent& e)
{
    // The distance is rounded, so 5.5 px already counts as 6.
    StyledButton::mouseDrag (e);
    // isEnabled() already answers for the parents too.
    if (dragStarted || ! isEnabled() || ! filesToDrag || std::lround (e.position.getDistanceFrom (e.mouseDownPosition)) < 6)
        return;
    // Set before the provider is asked, so an empty list also uses up this press and the provider
    // is not called again on every move.
    dragStarted = true;
    const auto files = filesToDrag();
    if (files.isEmpty())
        return;
    ExternalFileDrag::start (files, false, this);
    QuilloActivity::logExportDrag ("variations", files.size());
}
