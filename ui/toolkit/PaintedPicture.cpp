/*
 * Places a cached drawing and crops it to its inked pixels. trim() runs once, at the end of
 * paint(), after the Graphics on the image is gone. It shifts origin by what it cut away, so
 * draw() still puts the pixels where the drawing had them.
 */
#include "ui/toolkit/PaintedPicture.h"

#include <cstring>

namespace quillo::ui
{
void PaintedPicture::draw (juce::Graphics& g, juce::Point<int> offset) const
{
    if (isEmpty())
        return;
    // An image is drawn with the current colour's opacity.
    g.setOpacity (1.0f);
    g.drawImageAt (image, origin.x + offset.x, origin.y + offset.y);
}

void PaintedPicture::trim()
{
    juce::Rectangle<int> inked;
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Starts as an inverted box, so right stays -1 when no pixel has ink.
        int left = pixels.width, right = -1, top = pixels.height, bottom = -1;
        for (int y = 0; y < pixels.height; ++y)
        {
            const auto* line = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
            for (int x = 0; x < pixels.width; ++x)
                if (line[x].getAlpha() != 0)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = y;
                }
        }
        if (right < 0)
        {
            image = {};
            return;
        }
        // Columns 3 to 12 and rows 2 to 6 give { 3, 2, 10, 5 }; origin (5, 5) then becomes (8, 7).
        inked = { left, top, right + 1 - left, bottom + 1 - top };
    }
    if (inked == image.getBounds())
        return;
    // Left uncleared, since the copy below overwrites every row.
    juce::Image cut (juce::Image::ARGB, inked.getWidth(), inked.getHeight(), false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (cut, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < to.height; ++y)
            std::memcpy (to.getLinePointer (y), from.getPixelPointer (inked.getX(), inked.getY() + y), (size_t) to.width * 4u);
    }
    image = cut;
    origin += inked.getPosition();
}
} // namespace quillo::ui
