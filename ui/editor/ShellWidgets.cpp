/*
 * Small components that the browse window is built from: a content holder, a status strip, drag
 * bars and the settings gear. They keep little state and leave decisions to the window, which the
 * content holder calls on a resize and the drag bars reach through optional callbacks. Colours and
 * geometry are worked out at paint time from the current size.
 */
#include "ui/editor/ShellWidgets.h"

#include "ui/editor/UiScale.h"
#include "ui/toolkit/QuilloFonts.h"

using quillo::ui::uiFont;

QuilloBrowseEditor::ContentComp::ContentComp (QuilloBrowseEditor& owner) : editor (owner)
{
    // Clicks on the bare content pass through to what lies behind it, while its children still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
}

void QuilloBrowseEditor::ContentComp::resized()
{
    editor.layoutContent();
}

//==============================================================================
QuilloBrowseEditor::Panel::Panel()
{
    setName ("Status");
}

void QuilloBrowseEditor::Panel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (background);
    // A progress value outside 0 to 1 hides the bar. The bar stays inside the one-pixel border: at
    // width 202 and progress 0.5 it starts at x 1 and is 100 pixels wide.
    if (progress >= 0.0 && progress <= 1.0)
    {
        const int barH = juce::jmin (4, h - 2);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRect (1, h - 1 - barH, quillo::ui::Ui::roundHalfAway (progress * (w - 2)), barH);
    }
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);

    g.setFont (uiFont (11.0f));
    // The right text is placed first and the left text gets the rest. At width 312 with nothing
    // reserved, 300 pixels are available and the right text may use 150. A text 92 wide takes 100
    // with its padding, starts at x 206 and leaves 200 for the left.
    int available = juce::jmax (0, w - 12) - reservedRightWidth;
    if (rightText.isNotEmpty())
    {
        const int limit = rightTextFullWidth ? available : available / 2;
        const int width = juce::jmin (g.getCurrentFont().getStringWidth (rightText) + 8, limit);
        g.setColour (juce::Colour (0xffe8e8e8));
        g.drawText (rightText, 6 + available - width, 0, width, h, juce::Justification::centredRight, true);
        available -= width;
    }
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (leftText, 6, 0, juce::jmax (0, available), h, juce::Justification::centredLeft, true);
}

//==============================================================================
QuilloBrowseEditor::VResizer::VResizer() : VResizer (false) {}

QuilloBrowseEditor::VResizer::VResizer (bool horizontalLine) : horizontal (horizontalLine)
{
    setMouseCursor (horizontal ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::LeftRightResizeCursor);
}

// The bar moves while it is dragged, so positions in its own coordinates would shift under the
// mouse. The top-level component gives a fixed reference.
int QuilloBrowseEditor::VResizer::windowPosition (const juce::MouseEvent& e) const
{
    // Through every parent's position and transform, so a scaled content gives window pixels.
    auto* top = getTopLevelComponent();
    const auto p = top != nullptr ? top->getLocalPoint (this, e.position) : e.position;
    return juce::roundToInt (horizontal ? p.y : p.x);
}

void QuilloBrowseEditor::VResizer::mouseDown (const juce::MouseEvent& e)
{
    pressPosition = windowPosition (e);
    if (onDragStart)
        onDragStart();
}

void QuilloBrowseEditor::VResizer::mouseDrag (const juce::MouseEvent& e)
{
    // Passes the whole distance since the press, not the step since the last event: pressed at 300
    // and now at 340 gives 40. The receiver should add it to the size it had at the start of the
    // drag.
    if (onDrag)
        onDrag (windowPosition (e) - pressPosition);
}

void QuilloBrowseEditor::VResizer::mouseUp (const juce::MouseEvent&)
{
    if (onDragEnd)
        onDragEnd();
}

void QuilloBrowseEditor::VResizer::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff3a3a3a));
    if (horizontal)
        g.fillRect (0, getHeight() / 2, getWidth(), 1);
    else
        g.fillRect (getWidth() / 2, 0, 1, getHeight());
}

QuilloBrowseEditor::SectionResizer::SectionResizer() : VResizer (true) {}

//==============================================================================
namespace quillo::ui
{
SettingsGearButton::SettingsGearButton() : juce::Button ("Settings")
{
    setTooltip (TRANS ("Settings"));
    setTitle (TRANS ("Settings"));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SettingsGearButton::~SettingsGearButton() = default;

// Draws the gear as one closed outline of 16 steps of 22.5 degrees each, with even steps on the
// outer radius and odd ones on the inner. The jumps between the radii form the sides of the eight
// teeth.
void SettingsGearButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = getLocalBounds().toFloat().reduced (2.0f);
    const auto centre = area.getCentre();
    const float outer = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
    const float inner = outer * 0.72f;

    juce::Path gear;
    constexpr int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i)
    {
        const float a0 = juce::MathConstants<float>::twoPi * (float) i / (teeth * 2);
        const float a1 = juce::MathConstants<float>::twoPi * (float) (i + 1) / (teeth * 2);
        const float r = (i % 2 == 0) ? outer : inner;
        const auto p0 = centre.getPointOnCircumference (r, a0);
        const auto p1 = centre.getPointOnCircumference (r, a1);
        if (i == 0)
            gear.startNewSubPath (p0);
        else
            gear.lineTo (p0);
        gear.lineTo (p1);
    }
    gear.closeSubPath();
    // With non-zero winding turned off, the area inside both the outline and the ellipse stays
    // unfilled, which makes the hole in the middle.
    gear.addEllipse (juce::Rectangle<float> (outer * 0.7f, outer * 0.7f).withCentre (centre));
    gear.setUsingNonZeroWinding (false);

    g.setColour (juce::Colour (0xffd0d0d0).withAlpha (highlighted || down ? 1.0f : 0.85f));
    g.fillPath (gear);
    // A press adds a faint white layer over the same path, so it looks different from hovering,
    // which only raises the opacity.
    if (down)
    {
        g.setColour (juce::Colour (0x22ffffff));
        g.fillPath (gear);
    }
}
} // namespace quillo::ui
