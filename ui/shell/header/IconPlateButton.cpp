/*
 * Paints the About button as a rounded plate with one of two contents. In state 0 the plate
 * carries the product picture, and in other states a small animated face drawn from vector shapes.
 * The face depends only on the public state and frame fields, so a changed frame shows at the next
 * repaint. The press highlight goes on last, over either content.
 */
#include "ui/shell/header/IconPlateButton.h"

#include "ui/fileops/McpFacePainter.h"
#include "ui/toolkit/QuilloFonts.h"

using namespace quillo::ui::McpFace;

namespace quillo::ui
{
IconPlateButton::IconPlateButton()
{
    setName ("About");
}

int IconPlateButton::litKey (int frameNumber)
{
    // Frame 7 gives step 2 and key 4; frame 18 gives step 6, which wraps to key 0. Negative frames
    // count as 0, which keeps the index in range.
    static const int sequence[] = { 0, 2, 4, 1, 3, 5 };
    return sequence[(juce::jmax (0, frameNumber) / 3) % 6];
}

void IconPlateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> plate (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    g.setColour (juce::Colour (activityState == 0 ? 0xff242424 : 0xff2b2516));
    g.fillRoundedRectangle (plate, 6.0f);
    g.setColour (highlighted ? kOrange : juce::Colour (activityState == 0 ? 0xff3a3a3a : 0x8cffc24b));
    g.drawRoundedRectangle (plate, 6.0f, 1.0f);

    if (activityState == 0)
    {
        if (image.isValid() && w > 6 && h > 6)
        {
            // The smaller ratio keeps the proportions inside a 3 pixel margin: a 60x30 picture on
            // a 36x36 button gets 0.5, so it is 30x15 at (3, 10.5).
            const float f = juce::jmin ((w - 6) / image.getWidth(), (h - 6) / image.getHeight());
            const float iw = image.getWidth() * f, ih = image.getHeight() * f;
            g.drawImage (image, juce::Rectangle<float> (3 + (w - 6 - iw) / 2, 3 + (h - 6 - ih) / 2, iw, ih));
        }
    }
    else
    {
        paintFace (g);
    }

    if (down)
    {
        g.setColour (juce::Colour (0x22ffffff));
        g.fillRoundedRectangle (plate, 6.0f);
    }
}

void IconPlateButton::paintFace (juce::Graphics& g) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float s = juce::jmin (w - 6, h - 6) / 30.0f;
    juce::Graphics::ScopedSaveState save (g);
    // The face is drawn in a square of 30 units whose middle, 15, lands on the button's middle.
    // The saved state drops this transform afterwards, so paintButton's press highlight stays in
    // button pixels.
    g.addTransform (juce::AffineTransform::scale (s).translated ((w - 6) / 2 + 3 - 15 * s, (h - 6) / 2 + 3 - 15 * s));

    g.setColour (kTab);
    g.fillRoundedRectangle (4, 3, 9, 4, 1.5f);
    g.setColour (kBody);
    g.fillRoundedRectangle (2, 5, 26, 22, 3);
    g.setColour (kBodyLine);
    g.drawRoundedRectangle (2, 5, 26, 22, 3, 0.8f);
    g.setColour (kScreen);
    g.fillRoundedRectangle (3.5f, 7, 23, 11, 1);

    for (const float x : { 10.0f, 19.0f })
        quillo::ui::paintEye (g, x, (quillo::ui::McpActivityState::State) juce::jlimit (0, 3, activityState), frame);

    g.setColour (kOrange);

    juce::Path mouth;
    if (activityState == 2)
    {
        g.drawLine (12.5f, 16, 16.5f, 16, 1.1f);
    }
    else if (activityState == 3)
    {
        mouth.startNewSubPath (10.5f, 15.2f);
        mouth.quadraticTo (14.5f, 18.2f, 18.5f, 15.2f);
        g.strokePath (mouth, juce::PathStrokeType (1.5f));
    }
    else if ((frame / 3) % 2 == 1)
    {
        g.fillEllipse (12.9f, 14.7f, 3.2f, 2.6f);
    }
    else
    {
        mouth.startNewSubPath (11.5f, 15.5f);
        mouth.quadraticTo (14.5f, 17.3f, 17.5f, 15.5f);
        g.strokePath (mouth, juce::PathStrokeType (1.4f));
    }

    g.setColour (kKey);
    g.fillRoundedRectangle (3.5f, 19, 23, 7, 1);
    g.setColour (juce::Colour (0xff999999));
    for (const float x : { 7.3f, 11.1f, 14.9f, 18.7f, 22.5f, 26.3f })
        g.drawLine (x, 19, x, 26, 0.4f);
    if (activityState == 1)
    {
        g.setColour (kOrange);
        // Keys lie 3.8 units apart, so key 5 starts at 22.7. The black keys are painted later to
        // stay on top of the lit one.
        g.fillRoundedRectangle (3.7f + 3.8f * (float) litKey (frame), 19.2f, 3.4f, 6.6f, 0.4f);
    }
    g.setColour (juce::Colour (0xff111111));
    for (const float x : { 6.4f, 10.2f, 17.8f, 21.6f })
        g.fillRoundedRectangle (x, 19, 1.8f, 4, 0.3f);

    const bool bright = activityState == 3 || (activityState == 1 && (frame % 8) < 4);
    g.setColour (activityState == 2 ? juce::Colour (0xff7a4a10) : (bright ? kOrange : kOrange.withAlpha ((juce::uint8) 0xbf)));
    g.fillEllipse (19, 17.5f, 10, 10);
    juce::Path bolt;
    bolt.startNewSubPath (24.8f, 19.2f);
    bolt.lineTo (22.3f, 23);
    bolt.lineTo (24, 23);
    bolt.lineTo (23.2f, 25.8f);
    bolt.lineTo (25.8f, 21.9f);
    bolt.lineTo (24.1f, 21.9f);
    bolt.closeSubPath();
    g.setColour (kDark);
    g.fillPath (bolt);

    if (activityState == 2)
    {
        // The letter rises and fades over 16 frames: at frame 8 it is one unit right, 1.5 up and
        // at 65% opacity.
        const float p = (float) (frame % 16) / 16.0f;
        g.setColour (kAmber.withMultipliedAlpha (1.0f - 0.7f * p));
        g.setFont (quillo::ui::uiFont (6.0f, juce::Font::bold));
        g.drawText ("z", juce::Rectangle<float> (24 + 2 * p, 0.5f - 3 * p, 5, 7), juce::Justification::centred, false);
    }
}
} // namespace quillo::ui
