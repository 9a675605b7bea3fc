/*
 * Shows a help card over its parent, with a title, a scrolling body of intro and bullet items, and
 * a manual link if there is height for it. Layout, painting and hit testing all take their
 * rectangles from geometry(), which works them out anew from the current size and text. The body
 * keeps the text layouts it paints, so a change of text or size must pass through resized() to
 * rebuild them. Opening remembers the keyboard focus and closing tries to give it back.
 */
#include "ui/toolkit/HelpCardOverlay.h"

#include "ui/toolkit/ManualAccess.h"
#include "ui/toolkit/PlainKey.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/TextWrap.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
    juce::TextLayout layoutText (const juce::String& text, int width)
    {
        juce::AttributedString attributed;
        attributed.setJustification (juce::Justification::topLeft);
        attributed.setWordWrap (juce::AttributedString::byWord);
        const auto font = uiFont (13.0f);
        attributed.append (breakIdeographicLines (text, font, width), font, juce::Colour (0xff8a8a8a));
        juce::TextLayout layout;
        layout.createLayout (attributed, static_cast<float> (width));
        return layout;
    }

    int ceilHeight (const juce::TextLayout& layout)
    {
        return static_cast<int> (std::ceil (layout.getHeight()));
    }

    int itemWidth (int width)
    {
        // Item text starts 14 pixels in, right of its bullet. The floor of 15 keeps the result at
        // 1 or more: 100 gives 86, 5 gives 1.
        return juce::jmax (width, 15) - 14;
    }
} // namespace

// Makes the same sums as layoutForWidth but leaves the stored layouts alone, so geometry() can use
// it during painting. The gaps of 12 and 6 must match in both, or the card would be sized for a
// different body height.
int HelpCardOverlay::Body::measureHeight (int width) const
{
    if (width <= 0)
        return 0;
    int height = intro.isNotEmpty() ? ceilHeight (layoutText (intro, width)) + 12 : 0;
    for (const auto& item : items)
        height += ceilHeight (layoutText (item, itemWidth (width))) + 6;
    return height;
}

int HelpCardOverlay::Body::layoutForWidth (int width)
{
    itemLayouts.clear();
    introBlockHeight = 0;
    if (width <= 0)
        return 0;
    if (intro.isNotEmpty())
    {
        introLayout = layoutText (intro, width);
        introBlockHeight = ceilHeight (introLayout) + 12;
    }
    int height = introBlockHeight;
    for (const auto& item : items)
    {
        itemLayouts.push_back (layoutText (item, itemWidth (width)));
        height += ceilHeight (itemLayouts.back()) + 6;
    }
    return height;
}

void HelpCardOverlay::Body::paint (juce::Graphics& g)
{
    const int width = getWidth();
    float y = 0.0f;
    if (intro.isNotEmpty())
    {
        introLayout.draw (g, { 0.0f, 0.0f, static_cast<float> (width), introLayout.getHeight() });
        y = static_cast<float> (introBlockHeight);
    }

    const auto font = uiFont (13.0f);
    for (const auto& layout : itemLayouts)
    {
        // This colour is for the bullet only; the item text carries its own from layoutText.
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (font);
        g.drawText (juce::String::fromUTF8 ("\xe2\x80\xa2"), 0, juce::roundToInt (y), 14,
                    juce::roundToInt (font.getHeight()), juce::Justification::topLeft, false);
        layout.draw (g, { 14.0f, y, static_cast<float> (itemWidth (width)), layout.getHeight() });
        y += layout.getHeight() + 6.0f;
    }
}

HelpCardOverlay::HelpCardOverlay()
    : manualLink (juce::translate ("Manual (PDF)"), juce::URL())
{
    // The false keeps ownership here: body is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&body, false);
    viewport.setScrollBarsShown (true, false);
    manualLink.setTooltip (juce::translate ("Open the Quillo manual"));
    manualLink.setFont (uiFont (13.0f), false, juce::Justification::centredLeft);
    manualLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff00b4d8));
    manualLink.onClick = [] { ManualAccess::open(); };
    addAndMakeVisible (viewport);
    addAndMakeVisible (manualLink);
    setWantsKeyboardFocus (true);
    setVisible (false);
}

HelpCardOverlay::~HelpCardOverlay() = default;

HelpCardOverlay::Geometry HelpCardOverlay::geometry() const
{
    const int W = getWidth(), H = getHeight();
    Geometry g;
    const int cardWidth = juce::jmin (juce::jmax (W - 32, 0), 560);
    g.bodyWidth = juce::jmax (cardWidth - 44, 0);
    // The 125 is 44 of margins, 38 of title strip and 43 of footer. In an 800 by 600 parent a body
    // of 300 gives a card of 560 by 425 at (120, 88).
    const int cardHeight = juce::jmin (juce::jmax (H - 32, 0), body.measureHeight (g.bodyWidth) + 125);
    g.card = { W / 2 - cardWidth / 2, H / 2 - cardHeight / 2, cardWidth, cardHeight };
    g.inner = { g.card.getX() + 22, g.card.getY() + 22, juce::jmax (cardWidth - 44, 0), juce::jmax (cardHeight - 44, 0) };
    // From 145 on, margins, title and footer leave the body at least 20 pixels; below that the
    // footer stays empty and the link is hidden.
    if (cardHeight >= 145)
        g.footer = g.inner.withTop (g.inner.getBottom() - 43);
    return g;
}

void HelpCardOverlay::setContent (juce::String newTitle, juce::String intro, juce::StringArray items)
{
    title = std::move (newTitle);
    body.intro = std::move (intro);
    body.items = std::move (items);
    setTitle (title);
    setDescription (body.intro);
    // Called directly because new text changes the card's height while the overlay's own size
    // stays the same.
    resized();
    repaint();
}

void HelpCardOverlay::show()
{
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
    // Must be read before toFront and grabKeyboardFocus below move the focus to the overlay.
    focusReturn = juce::Component::getCurrentlyFocusedComponent();
    setVisible (true);
    toFront (true);
    resized();
    viewport.setViewPosition (0, 0);
    grabKeyboardFocus();
}

void HelpCardOverlay::close()
{
    // A second close must not pull the focus away from wherever the user has gone since.
    if (! isVisible())
        return;
    setVisible (false);
    if (auto* target = focusReturn.getComponent();
        target != nullptr && target->isShowing() && target->getWantsKeyboardFocus() && target->isEnabled())
        target->grabKeyboardFocus();
    focusReturn = nullptr;
}

void HelpCardOverlay::resized()
{
    const auto g = geometry();
    auto rest = g.inner;
    rest.removeFromTop (juce::jmin (38, rest.getHeight()));
    if (! g.footer.isEmpty())
        rest.setBottom (g.footer.getY());
    viewport.setBounds (rest);

    manualLink.setVisible (! g.footer.isEmpty());
    if (! g.footer.isEmpty())
        manualLink.setBounds (g.footer.withTop (g.footer.getY() + 23));

    int width = g.bodyWidth;
    int height = body.layoutForWidth (width);
    // The scroll bar takes width only if the body overflows. The text is then wrapped again for
    // the narrower space, which can make it taller, so the height is taken anew.
    if (height > viewport.getHeight())
    {
        width = juce::jmax (g.bodyWidth - viewport.getScrollBarThickness(), 0);
        height = body.layoutForWidth (width);
    }
    body.setBounds (0, 0, width, height);
}

void HelpCardOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x9e000000));

    const auto geo = geometry();
    const auto card = geo.card.toFloat();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (card, 8.0f, 1.0f);

    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (uiFont (16.0f, juce::Font::bold));
    // The title uses 28 of the 38 pixel strip that resized() sets aside, leaving a gap of 10 above
    // the body.
    g.drawText (title, geo.inner.getX(), geo.inner.getY(), geo.bodyWidth, juce::jmin (28, geo.inner.getHeight()),
                juce::Justification::centredLeft, true);

    if (! geo.footer.isEmpty())
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (geo.inner.getX(), geo.footer.getY() + 12, geo.inner.getWidth(), 1);
    }
}

void HelpCardOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (geometry().card.contains (e.getPosition()))
        return;
    close();
}

bool HelpCardOverlay::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        close();
        return true;
    }
    // Other keys are reported as unhandled, so they travel on to the parent components.
    return false;
}
} // namespace quillo::ui
