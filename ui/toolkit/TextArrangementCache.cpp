/*
 * Lays a line of text out once for each combination of font, text, area, justification and
 * ellipsis use, then draws it from the stored glyphs. Both drawText bodies go through entryFor,
 * which finds or builds the entry; the one that takes a colour can go a step further and copy a
 * picture made by makePicture. The entries and the byte count of their pictures belong together,
 * so code that drops pictures must correct the count too.
 */
#include "ui/toolkit/TextArrangementCache.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace quillo::ui
{
bool TextArrangementCache::Key::operator== (const Key& other) const
{
    return justification == other.justification && ellipses == other.ellipses && area == other.area && text == other.text
           && font == other.font;
}

// Equal keys must hash alike, but not the reverse: the font enters only by its height and style,
// and operator== tells apart fonts that differ in anything else.
std::size_t TextArrangementCache::KeyHash::operator() (const Key& key) const noexcept
{
    auto h = (std::uint64_t) key.text.hashCode64();
    const auto mix = [&h] (std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix (std::bit_cast<std::uint32_t> (key.font.getHeight()));
    mix ((std::uint64_t) (std::uint32_t) key.font.getTypefaceStyle().hashCode()); // the flags would parse the style name
    mix (std::bit_cast<std::uint32_t> (key.area.getX()));
    mix (std::bit_cast<std::uint32_t> (key.area.getY()));
    mix (std::bit_cast<std::uint32_t> (key.area.getWidth()));
    mix (std::bit_cast<std::uint32_t> (key.area.getHeight()));
    // Doubling the flags frees the lowest bit for the ellipsis switch: flags of 36 give 72 without
    // it and 73 with it.
    mix ((std::uint64_t) key.justification * 2u + (key.ellipses ? 1u : 0u));
    return (std::size_t) h;
}

TextArrangementCache::Entry& TextArrangementCache::entryFor (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                                            juce::Justification justification, bool useEllipsesIfTooBig)
{
    Key key { g.getCurrentFont(), text, area, justification.getFlags(), useEllipsesIfTooBig };
    if (const auto found = entries.find (key); found != entries.end())
        return found->second;

    // The same steps as the framework's drawText, so the glyphs land on the same pixels.
    Entry entry;
    entry.arrangement.addCurtailedLineOfText (key.font, text, 0.0f, 0.0f, area.getWidth(), useEllipsesIfTooBig);
    entry.arrangement.justifyGlyphs (0, entry.arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                     justification);
    // The whole cache goes, not just the oldest entry. This must come before the insertion, or the
    // returned reference would point to an erased entry.
    if (entries.size() >= capacity)
        clear();
    return entries.emplace (std::move (key), std::move (entry)).first->second;
}

void TextArrangementCache::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                     juce::Justification justification, bool useEllipsesIfTooBig)
{
    if (text.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;
    entryFor (g, text, area, justification, useEllipsesIfTooBig).arrangement.draw (g);
}

void TextArrangementCache::drawText (juce::Graphics& g, juce::Colour colour, const juce::String& text, juce::Rectangle<int> area,
                                     juce::Justification justification, bool useEllipsesIfTooBig)
{
    g.setColour (colour);
    if (text.isEmpty() || ! g.clipRegionIntersects (area))
        return;
    auto& entry = entryFor (g, text, area.toFloat(), justification, useEllipsesIfTooBig);
    if (! PaintedPicture::fits (g))
    {
        entry.arrangement.draw (g);
        return;
    }
    // For draws in red, red, blue, red: the first draws glyphs and notes red, the second makes the
    // picture, blue draws glyphs and leaves the red picture in place, and the last copies that
    // picture.
    if (entry.pictureColour != colour)
    {
        if (entry.lastColour != colour)
        {
            entry.lastColour = colour;
            entry.arrangement.draw (g);
            return;
        }
        makePicture (entry, colour, g.getCurrentFont().getHeight());
    }
    entry.picture.draw (g);
    g.setColour (colour);
}

void TextArrangementCache::makePicture (Entry& entry, juce::Colour colour, float fontHeight)
{
    // The glyphs' boxes hold their ink but for overhangs and accents above the ascent.
    const int margin = 2 + (int) std::ceil (fontHeight * 0.3f);
    const auto bounds = entry.arrangement.getBoundingBox (0, -1, true).getSmallestIntegerContainer().expanded (margin);
    auto picture = PaintedPicture::paint (bounds, [&] (juce::Graphics& pg)
                                          {
                                              pg.setColour (colour);
                                              entry.arrangement.draw (pg);
                                          });
    // The replaced picture leaves the count first, so that it is not held against the budget
    // together with its successor.
    picturedBytes -= entry.picture.bytes();
    if (picturedBytes + picture.bytes() > pictureBudget)
    {
        for (auto& [key, each] : entries)
        {
            each.picture = {};
            each.pictureColour.reset();
        }
        picturedBytes = 0;
    }
    // A single picture larger than the whole budget is still stored.
    entry.picture = std::move (picture);
    entry.pictureColour = colour;
    picturedBytes += entry.picture.bytes();
}
} // namespace quillo::ui
