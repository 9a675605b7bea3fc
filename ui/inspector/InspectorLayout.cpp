/*
 * Turns the inspector's size, state and measured text widths into rectangles, and maps points on
 * them back to pills and stars. The expanded form fills a column from the top, then works out
 * which bottom bar parts fit and places just those from left to right. The collapsed form fixes
 * the chevron and play disc, lets splitTitleRow share out the rest, then carves pills and meta
 * text from the title's part. Parts without room keep an empty rectangle, and the Fit flags tell
 * how the others were shortened.
 */
#include "ui/inspector/InspectorLayout.h"

#include "app/text/CaseMapping.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui::InspectorLayout
{
namespace
{
constexpr const char* pillLabels[] = { "KeyShift", "ChordFit", "Groove", "DrumMap" };

int textWidth (const juce::String& text, float size, bool bold)
{
    // Rounded up, so a fraction of a pixel never makes the box narrower than its text.
    return (int) std::ceil (uiFont (size, bold ? juce::Font::bold : juce::Font::plain).getStringWidthFloat (text));
}

// A cursor down a column: each element gets what it wants of the height that is left.
struct Column
{
    int y, remaining;
    // Grants less than wanted, down to 0, once the height runs out, so later elements collapse
    // instead of leaving the column.
    int take (int wanted)
    {
        const int got = juce::jmin (remaining, wanted);
        y += got;
        remaining -= got;
        return got;
    }
};

// A cursor along the bottom bar: an element keeps its natural width, centred on its slot.
struct Row
{
    int x, remaining, y;
    // When the slot is too small the rectangle keeps its width and overhangs both sides: 24 wanted
    // with 10 left starts 7 px before x. The cursor moves by the slot alone, so remaining never
    // goes below 0.
    Rect place (int naturalWidth, int gap)
    {
        const int slot = juce::jmin (remaining, naturalWidth);
        const Rect r { x + (slot - naturalWidth) / 2, y, naturalWidth, 18 };
        x += slot;
        remaining -= slot;
        const int g = juce::jmin (remaining, gap);
        x += g;
        remaining -= g;
        return r;
    }
};
} // namespace

const std::array<juce::String, 5>& speedChipLabels()
{
    static const std::array<juce::String, 5> labels { juce::String (juce::CharPointer_UTF8 ("\xc2\xbc")),
                                                      juce::String (juce::CharPointer_UTF8 ("\xc2\xbd")),
                                                      juce::String (juce::CharPointer_UTF8 ("1\xc3\x97")),
                                                      juce::String (juce::CharPointer_UTF8 ("2\xc3\x97")),
                                                      juce::String (juce::CharPointer_UTF8 ("4\xc3\x97")) };
    return labels;
}

int transformPillWidth (int index, bool iconOnly)
{
    return iconOnly ? 24 : textWidth (pillLabels[juce::jlimit (0, 3, index)], 11.0f, true) + 16;
}

int speedCycleWidth()
{
    // Takes the widest label in both weights, so the chip keeps one width whichever speed it
    // shows.
    int widest = 0;
    for (const auto& label : speedChipLabels())
        widest = juce::jmax (widest, textWidth (label, 13.0f, false), textWidth (label, 13.0f, true));
    return widest + 28;
}

int bpmBoxWidth()
{
    return textWidth ("1000 BPM", 11.0f, false) + 16;
}

int bpmFileTagWidth()
{
    return textWidth (quillo::text::toUpperCase (juce::translate ("File")), 8.0f, false) + 8;
}

int autoPlayPillWidth (const juce::String& label, bool compact)
{
    // computeExpanded repeats these numbers: its lw + 64 is the full pill plus a 4 px gap, and its
    // lw + 8 is what going compact saves. Change them together.
    return compact ? 52 : textWidth (label, 11.0f, false) + 60;
}

Expanded computeExpanded (const Inputs& in)
{
    Expanded e;
    const int W = in.width, H = in.height;
    const int bh = juce::jmin (H, 34);
    const int B = H - bh;
    e.bottomBar = { 0, B, W, bh };
    const int cw = juce::jmax (W - 16, 0), ch = juce::jmax (B - 16, 0);
    e.content = { 8, 8, cw, ch };
    e.fit.narrow = W < kNarrowBelowWidth;

    // Both wide cases give 160 at cw 380. From there to 510 the thumbnail takes all the gain and
    // the details column stays at 214: width 400 gives cw 384, thumbnail 164, and 384 - 164 - 6 =
    // 214. Beyond 510 the thumbnail stays at 290.
    int tw = e.fit.narrow ? 0 : (W - 16 < 380 ? 160 : juce::jmin (cw, 510) - 220);
    tw = juce::jmin (tw, cw);
    const int colH = juce::jmax (ch + 8, 0), hh = juce::jmin (colH, 18);
    e.chevronSlot = { 6, 0, 20, hh };
    e.headerLabel = { 8 + juce::jmin (tw, 22), 0, tw - juce::jmin (tw, 22), hh };
    e.thumbnail = { 8, hh, tw, colH - hh };
    if (e.fit.narrow)
    {
        // With no thumbnail column to sit on, the header becomes an 18 px line across the top,
        // which is why the details below start at 8 + 18 = 26.
        e.chevronSlot = { 6, 0, 20, 18 };
        e.headerLabel = { 28, 0, juce::jmax (W - 16, 28) - 28, 18 };
    }

    int rx, ry, rw, rh;
    if (e.fit.narrow)
    {
        rx = 8, ry = 26, rw = cw, rh = juce::jmax (B - 16, 18) - 18;
    }
    else
    {
        const int g = juce::jmin (cw - tw, 6);
        rx = 8 + tw + g, ry = 8, rw = cw - tw - g, rh = ch;
    }
    Column col { ry, rh };
    // Braces evaluate left to right, so col.y is read before take moves it. Swapping the order
    // would put the element below its own space.
    e.title = { rx, col.y, rw, col.take (28) };
    col.take (2);
    const int folderY = col.y;
    e.folderRow = { rx, folderY, rw, col.take (rw < 214 ? 20 : 16) };
    col.take (6);
    e.fit.metaAsList = rw >= 214;
    Rect notesArea;
    if (! e.fit.metaAsList)
    {
        if (W >= 230)
        {
            // Without the list the stars take the right end of the folder row: at width 360 rw is
            // 178, so each gets 89.
            const int sw = juce::jmin (rw / 2, 130);
            e.stars = { rx + rw - sw, folderY, sw, e.folderRow.getHeight() };
            e.folderRow.setWidth (e.folderRow.getWidth() - sw);
        }
        e.metaRow = { rx, col.y, rw, col.take (24) };
        notesArea = { rx, col.y, rw, col.remaining };
    }
    else
    {
        notesArea = { rx + 144, col.y, rw - 144, col.remaining };
        // Meta list and stars stack in a 138 px strip while the notes run beside them, so the
        // column cursor is not advanced here.
        const int mh = juce::jmin (col.remaining, 52);
        e.metaRow = { rx, col.y, 138, mh };
        if (W >= 230)
        {
            const int g = juce::jmin (col.remaining - mh, 2);
            e.stars = { rx, col.y + mh + g, 130, juce::jmin (col.remaining - mh - g, 30) };
        }
    }
    if (notesArea.getWidth() > 0 && notesArea.getHeight() > 0)
    {
        const int lh = juce::jmin (notesArea.getHeight(), 13);
        e.commentsLabel = notesArea.withHeight (lh);
        e.notes = notesArea.withTrimmedTop (lh);
    }
    else
    {
        e.notes = notesArea;
    }

    // Fitting: what the bar holds is dropped in a fixed order until it fits.
    const int learnRoom = juce::jmin (cw, 24);
    // The room left once the MIDI learn button and its gap, 24 + 9 px, are set aside.
    const int A = cw - learnRoom - juce::jmin (cw - learnRoom, 9);
    const int tw0 = textWidth (juce::translate ("TRANSFORM"), 8.0f, false);
    const int pw0 = textWidth (quillo::text::toUpperCase (juce::translate ("Play")), 8.0f, false);
    const int lw = textWidth (in.autoPlayLabel, 11.0f, false);
    int P = 0;
    for (int i = 0; i < 4; ++i)
        P += transformPillWidth (i, false);
    const int bw = in.bpmFieldShown ? bpmBoxWidth() + 4 : 0;
    const int sw = e.fit.narrow ? 0 : speedCycleWidth() + 4;
    // Mirrors the widths and gaps that row.place uses further down; a changed gap there must be
    // changed here too.
    int need = (lw + 64) + (P + 12) + (tw0 + pw0 + 12) + bw + sw + 9;
    e.fit.labelsShown = need <= A;
    if (! e.fit.labelsShown)
        need -= tw0 + pw0 + 12;
    // Each test sees what the earlier drops saved, so the order is the priority: labels, tempo
    // box, full autoplay pill, pill text, MIDI learn, autoplay, pills. The speed chip is not among
    // them and goes only in the narrow form.
    const bool tempoPlaced = in.bpmFieldShown && need <= A;
    if (in.bpmFieldShown && need > A)
        need -= bw;
    e.fit.autoPlayCompact = need > A;
    if (e.fit.autoPlayCompact)
        need -= lw + 8;
    e.fit.iconPills = need > A;
    // 108 is four 24 px icon pills and three 4 px gaps.
    if (e.fit.iconPills)
        need = need - (P + 12) + 108;
    if (need > A)
    {
        e.fit.midiLearnShown = false;
        // A already excludes the button's 33 px, so giving them back lowers the need instead of
        // raising A.
        need -= 33;
    }
    if (need > A)
    {
        e.fit.autoPlayShown = false;
        need -= e.fit.autoPlayCompact ? 56 : lw + 64;
    }
    if (need > A)
        e.fit.pillsShown = false;

    Row row { 8, cw, B + (bh - 18) / 2 };
    if (e.fit.midiLearnShown)
    {
        const int b = juce::jmin (row.remaining, 24);
        // Placed from the right edge before the rest, so the row that runs from the left stops
        // short of it.
        e.midiLearnButton = { 8 + row.remaining - b - (24 - b) / 2, B + (bh - 20) / 2, 24, 20 };
        row.remaining -= b;
        row.remaining -= juce::jmin (row.remaining, 9);
    }
    if (e.fit.labelsShown)
        e.transformLabel = row.place (tw0 + 2, 4);
    if (e.fit.pillsShown)
        for (int i = 0; i < 4; ++i)
            e.pills[(size_t) i] = row.place (transformPillWidth (i, e.fit.iconPills), i == 3 ? 9 : 4);
    if (e.fit.labelsShown)
        e.playLabel = row.place (pw0 + 2, 4);
    if (! e.fit.narrow)
        e.speedChip = row.place (speedCycleWidth(), 4);
    if (tempoPlaced)
        e.tempoBox = row.place (bpmBoxWidth(), 4);
    if (e.fit.autoPlayShown)
        e.autoPlayPill = row.place (autoPlayPillWidth (in.autoPlayLabel, e.fit.autoPlayCompact), 0);
    return e;
}

TitleRow splitTitleRow (const Inputs& in, Rect row)
{
    TitleRow t;
    const int w = row.getWidth(), h = row.getHeight(), x = row.getX();
    int a = juce::jmin (autoPlayPillWidth (in.autoPlayLabel, false), w);
    int s0 = 0, room = 0;
    if (in.width < 230)
    {
        room = w - a - 6;
    }
    else
    {
        const int spare = w - a;
        if (spare >= 7)
        {
            // Stars get up to 106 px plus a 6 px gap before the title gets anything.
            const int m = juce::jmin (spare, 112);
            s0 = m - 6;
            room = spare - m - 6;
        }
        else
        {
            room = spare - 6;
        }
    }
    // Room is what the title would get beside the full pill. With w 280 and a pill of 110 it is
    // 280 - 110 - 112 - 6 = 52, so the pill shrinks to 52 and the title gets 110.
    if (room <= 59)
    {
        a = juce::jmin (w, 52);
        t.compact = true;
    }
    const int s = juce::jmin (s0, w);
    // Stars and pill use a fixed top of 4 while the title follows the row, so they line up for a
    // row starting at 4, as computeCollapsed passes.
    t.stars = { x + w - s, 4, s, h };
    int r = w - s;
    if (r > 0 && h != 0 && s > 0)
        r = juce::jmax (r - 6, 0);
    const int p = juce::jmin (a, r);
    t.autoPlayPill = { x + r - p, 4 + (h - 20) / 2, p, 20 };
    int r2 = r - p;
    if (r2 > 0 && p > 0)
        r2 = juce::jmax (r2 - 6, 0);
    t.title = { x, row.getY(), r2, h };
    return t;
}

Collapsed computeCollapsed (const Inputs& in, bool collapsed, const juce::String& metaText, const juce::String& fileTitle)
{
    Collapsed c;
    const int inner = juce::jmax (in.width - 12, 0), h1 = juce::jmax (in.height - 8, 0);
    const int cw = juce::jmin (inner, 20), g = juce::jmin (inner - cw, 4);
    c.chevronSlot = { 6, 4, cw, h1 };
    const int d = juce::jmin (inner - cw - g, 20);
    c.playDisc = { 6 + cw + g, 4, d, h1 };
    if (! collapsed)
        return c;

    const int r = inner - cw - g - d, g2 = juce::jmin (r, 6);
    const auto split = splitTitleRow (in, { 6 + cw + g + d + g2, 4, r - g2, h1 });
    c.stars = split.stars;
    c.autoPlayPill = split.autoPlayPill;
    c.autoPlayCompact = split.compact;
    auto T = split.title;

    int labels = 0;
    for (int i = 0; i < 4; ++i)
        labels += transformPillWidth (i, false) - 16;
    // 79 is the 16 px padding of four pills plus three 5 px gaps. The pills come all together or
    // not at all, and only if the title keeps at least 60 px after its own gap.
    const int P = labels + 79;
    if (P <= T.getWidth() - 65)
    {
        Row row { T.getRight() - P, P, T.getY() + (T.getHeight() - 18) / 2 };
        for (int i = 0; i < 4; ++i)
            c.pills[(size_t) i] = row.place (transformPillWidth (i, false), 5);
        T.setWidth ((T.getWidth() - P) - juce::jmin (T.getWidth() - P, 5));
    }

    const int m = metaText.isEmpty() ? 0 : textWidth (metaText, 11.0f, false);
    const int n = textWidth (fileTitle, 11.0f, true);
    // The meta text needs 60 px of title and a 6 px gap beside it. With 200 px, meta 80 and title
    // 150, the title is cut to 114 and the meta starts at 120.
    if (m > 0 && m + 66 <= T.getWidth())
    {
        const int t = juce::jmin (n, T.getWidth() - m - 6, T.getWidth());
        c.title = { T.getX(), T.getY(), t, T.getHeight() };
        const int gap = juce::jmin (T.getWidth() - t, 6);
        c.metaText = { T.getX() + t + gap, T.getY(), juce::jmin (m, T.getWidth() - t - gap), T.getHeight() };
    }
    else
    {
        c.title = T;
    }
    return c;
}
} // namespace quillo::ui::InspectorLayout

namespace quillo::ui::InspectorLayout
{
bool contains (Rect r, juce::Point<int> p)
{
    // The far edges are excluded, so touching rectangles never both claim a point and an empty one
    // holds none.
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

int pillIndexAt (const std::array<Rect, 4>& pills, juce::Point<int> p)
{
    for (int k = 0; k < 4; ++k)
        if (! pills[(size_t) k].isEmpty() && contains (pills[(size_t) k], p))
            return k;
    return -1;
}

int starIndexAt (Rect stars, juce::Point<int> p)
{
    if (! contains (stars, p) || stars.getWidth() < 5)
        return -1;
    const int offset = p.x - stars.getX() - 2;
    if (offset < 0 || p.x >= stars.getRight() - 2)
        return -1;
    // The width check above keeps the divisor at 1 or more. In a 104 px row, offset 59 gives 295 /
    // 100 = star 2.
    return juce::jmin (5 * offset / (stars.getWidth() - 4), 4);
}

int ratingForStarClick (Rect stars, int clickX, int currentRating)
{
    // Only x is checked, so the caller must know the click was on the row. Callers must also tell
    // 0, which clears the rating, from -1, which changes nothing: offset 59 of 100 is rating 3, or
    // 0 if it was 3 already.
    const int inner = stars.getWidth() - 4;
    const int offset = clickX - stars.getX() - 2;
    if (inner <= 0 || offset < 0 || offset >= inner)
        return -1;
    const int star = juce::jmin (offset * 5 / inner, 4) + 1;
    return star == currentRating ? 0 : star;
}
} // namespace quillo::ui::InspectorLayout
