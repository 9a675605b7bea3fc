#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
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

    std::size_t size() const noexcept { return entries.size(); }
    void clear() { entries.clear(); }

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

    std::size_t capacity;
    std::unordered_map<Key, juce::GlyphArrangement, KeyHash> entries;
};
} // namespace quillo::ui
