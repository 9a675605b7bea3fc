#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace quillo::ui
{
// A small drawing painted once into a transparent image and copied after that. The
// software renderer's blend of a drawing onto a transparent image, then of that image
// onto a target, gives the pixels the drawing gives on the target (within a level where
// the drawing's own shapes overlap), so a list that paints the same texts and icons row
// after row copies them instead of filling their shapes each time. Only where the
// target's pixels are the drawing's own: no scaling, and whole-pixel origins, as a
// component's paint has.
struct PaintedPicture
{
    juce::Image image;
    juce::Point<int> origin; // the image's top-left corner in the drawing's coordinates

    bool isEmpty() const noexcept { return ! image.isValid(); }
    std::size_t bytes() const noexcept { return image.isValid() ? (std::size_t) image.getWidth() * (std::size_t) image.getHeight() * 4u : 0u; }

    // Whether copying a picture into g lands on the pixels drawing it would.
    static bool fits (juce::Graphics& g) { return g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f; }

    // Paints `paint (juce::Graphics&)`, which draws in its own coordinates inside `bounds`.
    template <typename Paint>
    static PaintedPicture paint (juce::Rectangle<int> bounds, Paint&& paint)
    {
        PaintedPicture picture;
        if (bounds.isEmpty())
            return picture;
        picture.origin = bounds.getPosition();
        picture.image = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics pictureGraphics (picture.image);
            pictureGraphics.setOrigin (-bounds.getPosition());
            paint (pictureGraphics);
        }
        picture.trim();
        return picture;
    }

    // Copies the picture at its place, moved by offset; g's colour and opacity are left
    // fully opaque.
    void draw (juce::Graphics& g, juce::Point<int> offset = {}) const;

private:
    // Cuts the image to its drawn pixels, as copying reads every pixel of it.
    void trim();
};
} // namespace quillo::ui
