#include "ui/toolkit/TextArrangementCache.h"

#include <bit>
#include <cstdint>

namespace quillo::ui
{
bool TextArrangementCache::Key::operator== (const Key& other) const
{
    return justification == other.justification && ellipses == other.ellipses && area == other.area && text == other.text
           && font == other.font;
}

std::size_t TextArrangementCache::KeyHash::operator() (const Key& key) const noexcept
{
    auto h = (std::uint64_t) key.text.hashCode64();
    const auto mix = [&h] (std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix (std::bit_cast<std::uint32_t> (key.font.getHeight()));
    mix ((std::uint64_t) key.font.getStyleFlags());
    mix (std::bit_cast<std::uint32_t> (key.area.getX()));
    mix (std::bit_cast<std::uint32_t> (key.area.getY()));
    mix (std::bit_cast<std::uint32_t> (key.area.getWidth()));
    mix (std::bit_cast<std::uint32_t> (key.area.getHeight()));
    mix ((std::uint64_t) key.justification * 2u + (key.ellipses ? 1u : 0u));
    return (std::size_t) h;
}

void TextArrangementCache::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                     juce::Justification justification, bool useEllipsesIfTooBig)
{
    // The same steps as the framework's drawText, so the glyphs land on the same pixels.
    if (text.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    Key key { g.getCurrentFont(), text, area, justification.getFlags(), useEllipsesIfTooBig };
    if (const auto found = entries.find (key); found != entries.end())
    {
        found->second.draw (g);
        return;
    }

    juce::GlyphArrangement arrangement;
    arrangement.addCurtailedLineOfText (key.font, text, 0.0f, 0.0f, area.getWidth(), useEllipsesIfTooBig);
    arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
    arrangement.draw (g);
    if (entries.size() >= capacity)
        entries.clear();
    entries.emplace (std::move (key), std::move (arrangement));
}
} // namespace quillo::ui
