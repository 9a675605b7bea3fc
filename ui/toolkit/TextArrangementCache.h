#pragma once

#include "ui/toolkit/PaintedPicture.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <optional>
#include <unordered_map>

namespace quillo::ui
{
// Laid-out single lines of text, kept for a painter that draws the same texts paint
// after paint (list cells, buttons). Draws exactly what juce::Graphics::drawText draws
// with the current font; the framework's own cache holds 128 texts, fewer than a page
// of list cells, so there every paint laid each text out again. Message thread.
class TextArrangementCache
{
public:
    explicit TextArrangementCache (std::size_t capacity = 2048) : capacity (capacity) {}

    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
                   bool useEllipsesIfTooBig);
    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification,
                   bool useEllipsesIfTooBig)
    {
        drawText (g, text, area.toFloat(), justification, useEllipsesIfTooBig);
    }
    // The same in a colour (left set in g): a text drawn a second time in the colour it
    // was drawn in before is copied from a picture of it, the same pixels at a pixel
    // scale of 1 for a fraction of the glyph fills. A text shown once is never pictured.
    void drawText (juce::Graphics& g, juce::Colour colour, const juce::String& text, juce::Rectangle<int> area,
                   juce::Justification justification, bool useEllipsesIfTooBig);

    std::size_t size() const noexcept { return entries.size(); }
    std::size_t pictureBytes() const noexcept { return picturedBytes; }
    void clear()
    {
        entries.clear();
        picturedBytes = 0;
    }

private:
    struct Key
    {
        juce::Font font;
        juce::String text;
        juce::Rectangle<float> area;
        int justification = 0;
        bool ellipses = false;
        bool operator== (const Key& other) const;
    };
    struct KeyHash
    {
        std::size_t operator() (const Key& key) const noexcept;
    };

    struct Entry
    {
        juce::GlyphArrangement arrangement;
        PaintedPicture picture; // empty for a text of blanks
        std::optional<juce::Colour> pictureColour; // none until pictured
        std::optional<juce::Colour> lastColour;    // the last draw's, pictured when drawn in again
    };

    Entry& entryFor (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
                     bool useEllipsesIfTooBig);
    void makePicture (Entry& entry, juce::Colour colour, float fontHeight);

    // Past this many bytes of pictures all are let go (a screen of cells holds far fewer).
    static constexpr std::size_t pictureBudget = 8u << 20;

    std::size_t capacity;
    std::size_t picturedBytes = 0;
    std::unordered_map<Key, Entry, KeyHash> entries;
};
} // namespace quillo::ui
