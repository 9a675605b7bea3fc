/*
 * Turns a browse row into what its table cells show, and turns clicks on the stars or the pattern
 * back into values. Text starts in cellText and can be shortened or wrapped by shownCellLines to
 * fit the cell. The play icon and the stars have two routes: drawn directly as shapes, or copied
 * from pictures kept in the caller's CellPictures when the state and position allow it. Both
 * routes end in the same shape painters, so a change there alters both. The caches replace their
 * entries in turn and have no locking, so painting belongs on one thread.
 */
#include "ui/browse/FileTableCells.h"

#include "core/analysis/KeyDisplayHelper.h"
#include "core/analysis/MidiClassification.h"
#include "library/browse/SongClassification.h"
#include "library/records/KeyRootMatch.h"
#include "ui/toolkit/PaintedPicture.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/TextWrap.h"

#include <array>
#include <cmath>

namespace quillo::ui::FileTableCells
{
namespace
{
juce::String orDash (const juce::String& text)
{
    return text.isEmpty() ? juce::String ("-") : text;
}

juce::String scoreText (const LibraryBrowse::BrowseRow& row, const std::map<juce::int64, float>* scores)
{
    if (scores == nullptr)
        return "-";
    const auto it = scores->find (row.id);
    if (it == scores->end())
        return "-";
    const double percent = (double) it->second * 100.0;
    // Rounds halves away from zero on both sides: a score of 0.875 gives 88% and -0.125 gives
    // -13%.
    return juce::String ((juce::int64) (percent < 0 ? -std::floor (-percent + 0.5) : std::floor (percent + 0.5))) + "%";
}

juce::String lastPlayedText (std::int64_t ms)
{
    // The value is in milliseconds since 1970 and is shown in local time. Zero or less gives the
    // dash.
    return ms > 0 ? juce::Time (ms).formatted ("%Y-%m-%d %H:%M") : juce::String ("-");
}
} // namespace

juce::String displayTypeFor (const LibraryBrowse::BrowseRow& row)
{
    const auto list = SongClassification::getDisplayType (row.classification, row.trackCount, row.drumFolder, row.duration, row.tempo);
    juce::StringArray shown;
    // The list is separated by semicolons and may hold blank entries, which are dropped. Known
    // types take their translated display name and unknown ones stay as written, so "x; ;y"
    // becomes "x, y" if neither is known.
    for (const auto& token : juce::StringArray::fromTokens (list, ";", {}))
    {
        const auto trimmed = token.trim();
        if (trimmed.isEmpty())
            continue;
        juce::String name = trimmed;
        for (const auto& info : MidiClassification::getAllTypes())
            if (info.name.equalsIgnoreCase (trimmed))
                name = juce::translate (info.displayName);
        shown.add (name);
    }
    return shown.isEmpty() ? juce::String ("-") : shown.joinIntoString (", ");
}

juce::String cellText (const LibraryBrowse::BrowseRow& row, int columnId, bool showScores, const std::map<juce::int64, float>* scores)
{
    switch (columnId)
    {
        // Built without a path check because this is a bare file name and not an absolute path.
        // Only the last extension goes: "a.b.mid" shows as "a.b".
        case name: return juce::File::createFileWithoutCheckingPath (row.fileName).getFileNameWithoutExtension();
        case key: return orDash (row.key);
        case tempo: return row.tempo > 0 ? juce::String (row.tempo) : juce::String ("-");
        // The fraction is cut off, not rounded: 8.75 shows as 8, and 0.5 passes the test but shows
        // as 0.
        case bars: return row.duration > 0.0 ? juce::String ((juce::int64) row.duration) : juce::String ("-");
        case type: return displayTypeFor (row);
        case similarity: return showScores ? scoreText (row, scores) : juce::String ("-");
        case genre: return orDash (row.genre);
        case tracks: return row.trackCount > 0 ? juce::String (row.trackCount) : juce::String ("-");
        case filePath: return orDash (row.filePath);
        case created: return orDash (row.createdAt);
        case lastPlayed: return lastPlayedText (row.lastPlayed);
        case comments: return orDash (row.description);
        case timeSignature: return orDash (row.timeSignature);
        default: return {};
    }
}

juce::String autoSizeText (const LibraryBrowse::BrowseRow& row, int columnId)
{
    // Sim% adds nothing to automatic sizing, so its width doesn't depend on the scores.
    if (columnId == similarity)
        return {};
    const auto text = cellText (row, columnId, false, nullptr);
    // A dash for a missing value doesn't count towards the width either, except in the Type
    // column, whose text is passed on unchanged.
    return columnId != type && text == "-" ? juce::String() : text;
}

bool cellTextTruncates (int columnId)
{
    return columnId == name || columnId == type || columnId == genre || columnId == filePath || columnId == comments;
}

juce::Font cellFont (int columnId)
{
    return uiFont (columnId == name ? 13.0f : 11.0f);
}

namespace
{
    // A key by its root, minor with "m" ("C#m"), and a second key in parentheses the same way.
    juce::String keyByRoot (const juce::String& key)
    {
        const int open = key.indexOfChar ('(');
        // Covers both no parenthesis and one at the very start, where there would be no first key
        // to split off.
        if (open <= 0)
            return KeyRootMatch::normalizeKeySignature (key);
        // For "C# minor (A major)" this leaves "A major", and the part before the parenthesis
        // becomes the first key. Empty parentheses give the first key alone.
        const auto second = key.substring (open + 1).trimEnd().trimCharactersAtEnd (")").trim();
        const auto first = KeyRootMatch::normalizeKeySignature (key.substring (0, open));
        return second.isEmpty() ? first : first + " (" + KeyRootMatch::normalizeKeySignature (second) + ")";
    }
} // namespace

juce::StringArray shownCellLines (int columnId, const juce::String& text, int width, int height)
{
    // Only keys and genres have a shorter or wrapped form. Other columns come back as one line
    // whatever the width.
    if (columnId != key && columnId != genre)
        return { text };
    const auto font = cellFont (columnId);
    const auto fitsOneLine = [&] (const juce::String& t) { return font.getStringWidthFloat (t) <= (float) width; };
    if (fitsOneLine (text))
        return { text };
    // Tries the two short forms in order and takes the first that fits. If neither does, the full
    // text is returned at the end, not the shortest form.
    if (columnId == key)
        for (const auto& shorter : { KeyDisplayHelper::shortenKey (text), keyByRoot (text) })
            if (fitsOneLine (shorter))
                return { shorter };
    if (columnId == genre)
    {
        // Rounded up so that only whole lines count: a font 13 px high in a 28 px cell allows 2. A
        // line height of zero gives no lines instead of a division by zero.
        const int lineHeight = juce::roundToInt (std::ceil (font.getHeight()));
        const auto lines = wrapWhole (text, font, width, lineHeight > 0 ? height / lineHeight : 0);
        // No lines means the wrap didn't succeed, and the text falls back to a single line.
        if (! lines.isEmpty())
            return lines;
    }
    return { text };
}

juce::Colour rowBackground (int row, bool selected, bool randomSetActive, const LibraryBrowse::BrowseRow* loaded, std::int64_t referenceId)
{
    // The tests run by priority. Selection comes first and its colour is mostly transparent, so
    // what lies beneath shows through. The reference and type colours apply only while a random
    // set is active.
    if (selected)
        return juce::Colour (0x1fff8c00);
    const auto alternating = juce::Colour (row % 2 == 0 ? 0xff1a1a1a : 0xff242424);
    if (! randomSetActive)
        return alternating;
    if (loaded == nullptr)
        return juce::Colour (0xff1a1a1a);
    if (loaded->id == referenceId)
        return juce::Colour (0xff2a2520);
    if (const auto* info = MidiClassification::getHighestPriorityType (loaded->classification))
        return juce::Colour (info->backgroundColour);
    return alternating;
}

void paintPlayIcon (juce::Graphics& g, int width, int height, const PlayState& state, CellPictures* pictures)
{
    const int w = juce::jmax (width - 12, 0);
    // Centres the icon between 6 px side margins. A 30 by 28 cell gives x 6 and y 5, both whole
    // numbers, so the cached picture can be used.
    paintPlayIcon (g, (float) ((w - 18) / 2 + 6), (float) ((height - 18) / 2), state, pictures);
}

namespace
{
    void paintPlayIconShapes (juce::Graphics& g, float x, float y, const PlayState& state);
    void paintStarShapes (juce::Graphics& g, juce::Rectangle<int> area, int rating, juce::Colour emptyColour, float sizeFactor, int hover);
} // namespace

const PaintedPicture& CellPictures::playIcon (const PlayState& state)
{
    // armed and pulsePhase are not compared, so an armed state must not be asked for here.
    // paintPlayIcon keeps those out.
    for (auto& k : playIcons)
        if (k.made && k.active == state.active && k.playing == state.playing && k.accent == state.accent)
            return k.picture;
    // A miss overwrites the slots in turn. The returned reference points into a slot, so it should
    // be drawn at once and not kept.
    auto& k = playIcons[nextPlayIcon];
    nextPlayIcon = (nextPlayIcon + 1) % playIcons.size();
    // The picture covers -2 to 20 in both directions, a 2 px margin around the 18 px circle.
    k = { true, state.active, state.playing, state.accent,
          PaintedPicture::paint ({ -2, -2, 22, 22 }, [&] (juce::Graphics& pg) { paintPlayIconShapes (pg, 0.0f, 0.0f, state); }) };
    return k.picture;
}

const PaintedPicture& CellPictures::stars (juce::Point<int> size, int rating, juce::Colour emptyColour, float sizeFactor)
{
    StarsOfSize* found = nullptr;
    for (auto& k : starSizes)
        if (k.size == size && k.emptyColour == emptyColour && k.sizeFactor == sizeFactor)
            found = &k;
    if (found == nullptr)
    {
        // Assigning the whole entry also clears its made flags, so pictures painted for the
        // previous size can't be returned for the new one.
        found = &starSizes[nextStarSize];
        nextStarSize = (nextStarSize + 1) % starSizes.size();
        *found = { size, emptyColour, sizeFactor, {}, {} };
    }
    // The rating indexes the arrays directly and has to be within 0 to 5 already, as
    // paintRatingStars ensures.
    auto& picture = found->byRating[(size_t) rating];
    if (! found->made[(size_t) rating])
    {
        // Painted at the origin, so one picture serves every row of this size. The caller supplies
        // the position when drawing.
        const juce::Rectangle<int> area ({}, size);
        picture = PaintedPicture::paint (area.expanded (2), [&] (juce::Graphics& pg)
                                         { paintStarShapes (pg, area, rating, emptyColour, sizeFactor, -1); });
        found->made[(size_t) rating] = true;
    }
    return picture;
}

void paintPlayIcon (juce::Graphics& g, float x, float y, const PlayState& state, CellPictures* pictures)
{
    // An armed icon changes with its pulse, so it is drawn afresh. The picture also needs a
    // whole-pixel position and a graphics context that PaintedPicture accepts.
    if (pictures != nullptr && ! state.armed && x == std::floor (x) && y == std::floor (y) && PaintedPicture::fits (g))
    {
        pictures->playIcon (state).draw (g, { (int) x, (int) y });
        return;
    }
    paintPlayIconShapes (g, x, y, state);
}

namespace
{
void paintPlayIconShapes (juce::Graphics& g, float x, float y, const PlayState& state)
{
    const auto accent = state.accent;
    const auto outline = state.active ? accent : juce::Colour (0xff8a8a8a);

    g.setColour (state.active ? accent.withAlpha ((juce::uint8) 0x24) : juce::Colour (0xff141414));
    g.fillEllipse (x, y, 18.0f, 18.0f);
    g.setColour (outline);
    // The half-pixel inset keeps the 1 px outline inside the 18 px circle.
    g.drawEllipse (x + 0.5f, y + 0.5f, 17.0f, 17.0f, 1.0f);

    auto triangle = [&] (juce::Colour colour)
    {
        juce::Path p;
        p.addTriangle (x + 6, y + 5, x + 6, y + 13, x + 12, y + 9);
        g.setColour (colour);
        g.fillPath (p);
    };

    // Armed wins when the same file is also playing.
    if (state.armed)
    {
        // The cosine becomes an opacity between 0.25 and 0.60. Phase 0 gives 0.60, or alpha 153,
        // and phase 0.5 gives 0.25, or alpha 64. A whole turn is 1, so the pulse joins up without
        // a jump.
        const double a = (std::cos (juce::MathConstants<double>::twoPi * state.pulsePhase) * 0.5 + 0.5) * 0.35 + 0.25;
        const auto pulse = accent.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) std::lround (a * 255.0)));
        g.setColour (pulse);
        g.drawEllipse (x - 1.0f, y - 1.0f, 20.0f, 20.0f, 1.5f);
        triangle (pulse);
    }
    else if (state.playing)
    {
        g.setColour (outline);
        g.fillRect (x + 5.5f, y + 4.5f, 2.2f, 9.0f);
        g.fillRect (x + 10.1f, y + 4.5f, 2.2f, 9.0f);
    }
    else
    {
        triangle (outline);
    }
}
} // namespace

namespace
{
    // The five star outlines of a rating area and their 1 px strokes, as strokePath
    // makes them. Every row of the list paints the same stars, so they are built once
    // per area, size and pixel scale instead of every paint. Message thread.
    struct StarShapes
    {
        juce::Rectangle<int> area;
        float sizeFactor = 0.0f, pixelScale = 0.0f;
        std::array<juce::Path, 5> outlines, strokes;
        // Strokes are made when a star is first painted empty, so stars that stay filled never
        // need one.
        std::array<bool, 5> stroked {};

        bool matches (juce::Rectangle<int> a, float f, float s) const { return area == a && sizeFactor == f && pixelScale == s; }
    };

    juce::Path starOutline (juce::Rectangle<int> area, int i, float sizeFactor)
    {
        const int inner = juce::jmax (area.getWidth() - 4, 0);
        const float m = (float) juce::jmax (area.getHeight() - 8, 0);
        const float cy = (float) area.getY() + 4.0f + m / 2.0f;
        // Each edge is computed from the full width, so rounding doesn't add up. An inner width of
        // 98 gives edges at 0, 19, 39, 58, 78 and 98, and the five cells fill it exactly.
        const int left = area.getX() + 2 + (i * inner) / 5;
        const int cellW = ((i + 1) * inner) / 5 - (i * inner) / 5;
        const float t = (float) juce::jmax (cellW - 4, 0);
        const float cx = (float) left + 2.0f + t / 2.0f;
        // The smaller side limits the star. In a 104 by 28 area the sides are 16 and 20, so a
        // sizeFactor of 0.5 gives a radius of 8.
        const float r = juce::jmin (m, t) * sizeFactor;

        juce::Path star;
        for (int k = 0; k < 10; ++k)
        {
            // Even points are the tips and odd points the notches, 36 degrees apart. The angle
            // runs clockwise from straight up, so the first point is the top tip.
            const float radius = k % 2 == 0 ? r : 0.4f * r;
            const float angle = juce::degreesToRadians (36.0f * (float) k);
            const juce::Point<float> p (cx + radius * std::sin (angle), cy - radius * std::cos (angle));
            if (k == 0)
                star.startNewSubPath (p);
            else
                star.lineTo (p);
        }
        star.closeSubPath();
        return star;
    }

    StarShapes& starShapes (juce::Rectangle<int> area, float sizeFactor, float pixelScale)
    {
        static std::array<StarShapes, 4> kept;
        static size_t next = 0;
        for (auto& shapes : kept)
            if (shapes.matches (area, sizeFactor, pixelScale))
                return shapes;
        // The oldest of the four slots is reused. A reference returned earlier for that slot then
        // describes the new area, so callers should use it within one paint.
        auto& shapes = kept[next];
        next = (next + 1) % kept.size();
        shapes.area = area;
        shapes.sizeFactor = sizeFactor;
        shapes.pixelScale = pixelScale;
        for (int i = 0; i < 5; ++i)
        {
            shapes.outlines[(size_t) i] = starOutline (area, i, sizeFactor);
            // The old strokes belong to another area or scale. Resetting the flag makes
            // paintStarShapes build them again before use.
            shapes.strokes[(size_t) i].clear();
            shapes.stroked[(size_t) i] = false;
        }
        return shapes;
    }
} // namespace

void paintRatingStars (juce::Graphics& g, juce::Rectangle<int> area, int rating, juce::Colour emptyColour, float sizeFactor, int hover,
                       CellPictures* pictures)
{
    rating = juce::jlimit (0, 5, rating);
    // Draws nothing under 9 px wide or at 4 px high or less, where the five cells couldn't have a
    // pixel each.
    if (area.getWidth() - 4 < 5 || area.getHeight() - 4 <= 0)
        return;
    // Hover looks are not in the picture cache, whose stars are painted without hover, so they
    // take the direct route.
    if (pictures != nullptr && hover < 0 && PaintedPicture::fits (g))
    {
        pictures->stars ({ area.getWidth(), area.getHeight() }, rating, emptyColour, sizeFactor).draw (g, area.getPosition());
        return;
    }
    paintStarShapes (g, area, rating, emptyColour, sizeFactor, hover);
}

namespace
{
void paintStarShapes (juce::Graphics& g, juce::Rectangle<int> area, int rating, juce::Colour emptyColour, float sizeFactor, int hover)
{
    auto outline = emptyColour;
    if (hover >= 0)
    {
        // Moves each channel towards white by dividing its distance from 255: 100 becomes 145. The
        // alpha is kept.
        auto brighten = [] (juce::uint8 c) { return (juce::uint8) (255 - (int) ((255 - c) / 1.4)); };
        outline = juce::Colour (brighten (emptyColour.getRed()), brighten (emptyColour.getGreen()), brighten (emptyColour.getBlue()),
                                emptyColour.getAlpha());
    }
    const bool hoverOnCurrent = hover >= 0 && hover + 1 == rating;
    // hover counts from 0 and rating from 1. Hovering star index 3 at rating 2 fills four stars,
    // two solid and two faint. Index 2 at rating 3 fills none, because a click there would clear
    // the rating.
    const int filled = hover < 0 ? rating : (hoverOnCurrent ? 0 : hover + 1);
    const auto gold = juce::Colours::gold;
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto& shapes = starShapes (area, sizeFactor, pixelScale);

    for (size_t i = 0; i < 5; ++i)
    {
        if ((int) i < filled)
        {
            g.setColour ((int) i < rating ? gold : gold.withAlpha ((juce::uint8) 0x73));
            g.fillPath (shapes.outlines[i]);
        }
        else
        {
            if (! shapes.stroked[i])
            {
                // The pixel scale sets how finely the curve is followed, which is why it is also
                // part of the cache key.
                juce::PathStrokeType (1.0f).createStrokedPath (shapes.strokes[i], shapes.outlines[i], {}, pixelScale);
                shapes.stroked[i] = true;
            }
            g.setColour (hoverOnCurrent && (int) i == hover ? gold : outline);
            g.fillPath (shapes.strokes[i]);
        }
    }
}
} // namespace

int ratingForClick (int clickX, int columnWidth, int currentRating)
{
    const int u = columnWidth - 16;
    const int d = clickX - 8;
    // -1 means that no star was hit, in the 8 px margins or in a column too narrow. It differs
    // from 0, which clears the rating.
    if (u <= 0 || d < 0 || d >= u)
        return -1;
    // In a 104 px column the stars span 88 px. A click at 60 is 52 px in, 260 / 88 gives 2, so it
    // is star 3, or 0 if the rating was 3 already.
    const int star = juce::jmin (d * 5 / u, 4) + 1;
    return star == currentRating ? 0 : star;
}

double seekFractionForClick (int clickX, int columnWidth)
{
    // At 12 px or less the divisor below would be zero or negative, so -1 reports that there is no
    // position.
    if (columnWidth < 13)
        return -1.0;
    // Clicks in the 6 px margins stick to the ends. In a 126 px column, 63 gives 57 / 114, or 0.5.
    return juce::jlimit (0.0, 1.0, (clickX - 6) / (double) (columnWidth - 12));
}

void paintTypeBadge (juce::Graphics& g, const LibraryBrowse::BrowseRow& row, bool isReference)
{
    juce::String label;
    juce::Colour colour;
    // The reference mark replaces the type badge when a row has both.
    if (isReference)
    {
        label = TRANS ("REF");
        colour = juce::Colour (0xff8b6914);
    }
    else if (const auto* info = MidiClassification::getHighestPriorityType (row.classification))
    {
        label = info->tag;
        colour = juce::Colour (info->accentColour);
    }
    if (label.isEmpty())
        return;

    const auto font = uiFont (11.0f, juce::Font::bold);
    // The badge grows with its text: 20.3 px rounds up to 21 and becomes 29 with the padding.
    const int w = (int) std::ceil (font.getStringWidthFloat (label)) + 8;
    const juce::Rectangle<float> badge (10.0f, 3.0f, (float) w, 14.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (badge, 2.0f);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (label, badge, juce::Justification::centred, false);
}

void paintPatternPlaceholder (juce::Graphics& g, int width, int height)
{
    // Leaves 6 px on each side, so a 126 by 28 cell gets a 114 by 16 box. The lower bound of 0
    // stops tiny cells from producing negative sizes.
    const float w = (float) juce::jmax (width - 12, 0), h = (float) juce::jmax (height - 12, 0);
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (6.0f, 6.0f, w, h, 2.0f);
    g.setColour (juce::Colour (0xa63a3a3a));
    g.drawRoundedRectangle (6.5f, 6.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 2.0f, 1.0f);
}
} // namespace quillo::ui::FileTableCells
