/*
 * Draws a frame of the grid from the model's snapshot, the geometry the view hands out and live
 * readings taken from the grid port. paint works from back to front: background, title, corner bar
 * and column heads, then the row headers and cells, and last the marks that lie over the cells.
 * paintOverChildren is a separate pass for the one pill that must cover child components.
 * Positions come from GridGeometry or the view's bounds methods, and an empty rectangle means the
 * part has no room and is skipped.
 */
#include "ui/midistack/GridViewPainter.h"

#include "master/playback/BlockClock.h"
#include "master/playback/GridRows.h"
#include "master/playback/StackFollowEngine.h"
#include "ui/midistack/GridCellPainter.h"
#include "ui/midistack/GridFollowMarks.h"
#include "ui/midistack/GridLearnOverlay.h"
#include "ui/midistack/GridPalette.h"
#include "ui/midistack/GridRowHeaderPainter.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/toolkit/FeatureIcons.h"
#include "ui/toolkit/QuilloFonts.h"

using quillo::ui::uiFont;

void GridViewPainter::paint (juce::Graphics& g)
{
    // Geometry and time are read once here and handed down, so the column heads, the flash and the
    // learn overlays of one frame agree on size and on the phase of their animation.
    const auto geo = view.geometry();
    const double t = parts.now();
    g.fillAll (juce::Colour (0xff1e1e1e));
    paintTitle (g, geo);
    paintCornerBar (g, geo);
    paintColumnHeads (g, geo, t);
    // One playback reading serves all sixteen cells. Reading it inside the loop could draw
    // neighbouring cells at different transport positions.
    const auto playback = parts.grid.getGridPlaybackInfo();
    const double ppq = parts.grid.getClockPpq();
    for (int r = 0; r < 4; ++r)
    {
        paintRowHeader (g, { 8, geo.rowY (r), 178, geo.rowH() }, r);
        for (int c = 0; c < 4; ++c)
        {
            const auto area = geo.cell (r, c);
            paintCell (g, area, r, c, playback[(size_t) r], ppq);
            // The selection is a bright line at inset 2 with a faint one at inset 4, both drawn
            // after the cell so its contents cannot cover them.
            if (model.selection().count ({ r, c }) != 0)
            {
                g.setColour (juce::Colour (0xfff0d46a));
                g.drawRoundedRectangle (area.toFloat().reduced (2.0f), 3.0f, 2.0f);
                g.setColour (juce::Colour (0x38f0d46a));
                g.drawRoundedRectangle (area.toFloat().reduced (4.0f), 3.0f, 1.0f);
            }
            // Drawn after the selection, so hover wins where they touch: a 2 px stroke at inset 1
            // covers 0 to 2 px, the selection's at inset 2 covers 1 to 3 px, and a selected cell
            // under the pointer still shows 1 px of yellow.
            if (model.hover().cell == std::make_pair (r, c))
            {
                g.setColour (GridPalette::atAlpha (GridPalette::rowAccentColour (r), 0xe6));
                g.drawRoundedRectangle (area.toFloat().reduced (1.0f), 3.0f, 2.0f);
            }
        }
    }
    // These three go last because they mark areas that are already painted; before the loop, the
    // cells would hide them.
    paintFollowMarks (g, geo);
    paintFlash (g, geo, t);
    paintLearnTargets (g, geo, t);
}

// Collects everything the cell painter needs into one Inputs value, so GridCellPainter never has
// to ask the view, the model or the ports itself. It can be called without paint, and so fetches
// geometry and time on its own.
void GridViewPainter::paintCell (juce::Graphics& g, juce::Rectangle<int> area, int row, int column,
                                        const quillo::master::RowPlayhead& rowInfo, double transportPpq)
{
    // Must come before the snapshot is indexed: row and column are cast to size_t below, where -1
    // would become a huge index.
    if (row < 0 || row >= 4 || column < 0 || column >= 4 || area.isEmpty())
        return;
    GridCellPainter::Inputs in;
    in.row = row;
    in.column = column;
    in.cell = model.snapshot().cells[(size_t) row][(size_t) column];
    in.rowState = model.snapshot().rows[(size_t) row];
    in.playback = rowInfo;
    in.transportPpq = transportPpq;
    in.clockFlag = parts.grid.isInternalClockActive();
    in.hovered = model.hover().cell == std::make_pair (row, column);
    const auto geo = view.geometry();
    // Eleven rectangles matched by position, so their order must follow the member order of
    // controls. The key shift toggle comes from the view because its bounds also depend on the key
    // shift setting and the cell's state.
    in.controls = { geo.cellPlayButtonBounds (row, column),    geo.cellDragHandleBounds (row, column),
                    geo.cellDeleteButtonBounds (row, column),  geo.cellMagnifierBounds (row, column),
                    geo.cellBottomBarBounds (row, column),     geo.cellOctaveDownBounds (row, column),
                    geo.cellOctaveUpBounds (row, column),      geo.cellSimilarButtonBounds (row, column),
                    view.getCellKeyShiftToggleBounds (row, column), geo.suggestionCycleBounds (row, column),
                    geo.suggestionDeleteBounds (row, column) };
    in.hoverPart = model.hover().part;
    in.similarIcon = &parts.similarIcon;
    // Storage lent to getCellDisplayPattern. The returned pointer may refer to it, so it has to
    // stay alive until GridCellPainter::paintCell has returned.
    NotePattern scratch;
    in.pattern = in.cell.state != 0 ? view.getCellDisplayPattern (row, column, scratch) : nullptr;
    // Compares addresses, not notes: the cell counts as transformed only when the pattern shown is
    // the very thumbnail object the model holds.
    in.transformed = in.pattern != nullptr && in.pattern == model.transformThumbnail (row, column).get();
    // An occupied cell without a pattern is shown as loading only while the cache reports entry
    // state 1. The key must come from cellPatternKey, as the requests do, or the lookup misses.
    in.patternLoading = in.cell.state != 0 && in.pattern == nullptr && parts.patternCache.getEntryState (cellPatternKey (in.cell)) == 1;
    if (in.cell.state == 1 || in.cell.state == 2)
        in.keyShift = parts.grid.getStackKeyShiftCellDisplay (row, column);
    in.nowMs = parts.now();
    GridCellPainter::paintCell (g, area, in);
}

// Shows where follow will go next. Mode 0 moves the grid to one shared next column and marks its
// head; mode 1 picks at random and marks the playing cells and their columns instead. The dashed
// outline of a row's next cell appears in both modes.
void GridViewPainter::paintFollowMarks (juce::Graphics& g, const GridGeometry& geo)
{
    using namespace GridPalette;
    const auto follow = parts.grid.getStackFollowView();
    if (! follow.active || follow.locked)
        return;
    if (follow.mode == 0 && follow.nextColumn >= 0)
    {
        // The head is marked only while no row has reached that column yet. With next column 2 and
        // live columns 0, 0, 2 and -1, played becomes true and the mark is left out.
        bool played = false;
        for (const auto& row : model.snapshot().rows)
            played = played || row.liveColumn == follow.nextColumn;
        const auto head = geo.columnHeadBounds (follow.nextColumn).toFloat();
        if (! played && ! head.isEmpty())
            GridFollowMarks::paintNextColumnHead (g, head, follow.progress);
    }
    for (int r = 0; r < 4; ++r)
    {
        const int next = follow.nextColumns[(size_t) r];
        // A launch already pending in the row hides the dashed outline, since that row has a
        // different cell waiting.
        if (next >= 0 && model.snapshot().rows[(size_t) r].pendingColumn < 0)
        {
            g.setColour (atAlpha (kFollowAmber, 0xd9));
            drawDashedRect (g, geo.cell (r, next).toFloat().reduced (1.5f));
        }
        const int playingColumn = model.snapshot().rows[(size_t) r].liveColumn;
        // The random mark gives way while the pointer is on the cell. It is 11 px wide and starts
        // 14 px from the right edge, which leaves a 3 px gap at the right and the top.
        if (follow.mode == 1 && playingColumn >= 0 && model.hover().cell != std::make_pair (r, playingColumn))
        {
            const auto cell = geo.cell (r, playingColumn);
            FeatureIcons::paintFollowRandom (g, juce::Rectangle<float> ((float) cell.getRight() - 14.0f, (float) cell.getY() + 3.0f, 11.0f, 11.0f),
                                             atAlpha (kFollowAmber, 0xd9));
        }
    }
    if (follow.mode == 1 && follow.progress.valid)
    {
        // Gathers columns rather than rows, so two rows playing in column 1 set one entry. The
        // range test protects the array index, and a row that is not playing adds nothing even if
        // it has a live column.
        std::array<bool, 4> playingColumns {};
        for (const auto& row : model.snapshot().rows)
            if (row.playing && row.liveColumn >= 0 && row.liveColumn < 4)
                playingColumns[(size_t) row.liveColumn] = true;
        GridFollowMarks::paintRandomProgress (g, geo, playingColumns, follow.progress);
    }
}

void GridViewPainter::paintTitle (juce::Graphics& g, const GridGeometry&)
{
    const auto shown = view.shownSetTitle();
    if (shown.text.isEmpty())
        return;
    g.setColour (shown.modified ? juce::Colour (0xffe0a040) : GridPalette::kTextSecondary);
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText (shown.text, shown.area, juce::Justification::centredLeft, false);
}

// Draws the stop button, the clear button, the auto-assign button and the follow button from left
// to right at fixed x positions. Only their height and y come from the geometry, so the hit areas
// for them must keep to the same x values.
void GridViewPainter::paintCornerBar (juce::Graphics& g, const GridGeometry& geo)
{
    using namespace GridPalette;
    // The corner bar's row is min(rem, 30) high, so it has room exactly when the head band does.
    const int rem = geo.headH();
    const int btnH = geo.cornerBarH();
    const int yb = geo.cornerBarY();
    const float fb = (float) yb;

    g.setColour (atAlpha (kStopNeutral, 0x26));
    g.fillRoundedRectangle (8.0f, fb, 34.0f, (float) btnH, 4.0f);
    g.setColour (atAlpha (kStopNeutral, 0x8c));
    // The outline is moved by half a pixel and made 1 px smaller so that its stroke falls on whole
    // pixels; std::max keeps its height from going negative when the bar has no height.
    g.drawRoundedRectangle (8.5f, fb + 0.5f, 33.0f, (float) std::max (btnH - 1, 0), 4.0f, 1.0f);
    g.setColour (kStopNeutral);
    // The stop square is centred in the button: x 8 to 42 has its middle at 25, and the square
    // runs from 20 to 30.
    g.fillRect (20.0f, fb + (float) btnH / 2.0f - 5.0f, 10.0f, 10.0f);

    // Shown only when there is something to clear. The icon test is needed because an image that
    // could not be decoded is invalid.
    if (parts.grid.hasLoadedStackCells() && parts.trashIcon.isValid())
    {
        g.setColour (atAlpha (kStopNeutral, model.hover().gridClear ? 0x52 : 0x26));
        g.fillRoundedRectangle (46.0f, fb, 34.0f, (float) btnH, 4.0f);
        g.setColour (model.hover().gridClear ? juce::Colour (0xffc85050) : atAlpha (kStopNeutral, 0x8c));
        g.drawRoundedRectangle (46.5f, fb + 0.5f, 33.0f, (float) std::max (btnH - 1, 0), 4.0f, model.hover().gridClear ? 1.5f : 1.0f);
        g.setOpacity (model.hover().gridClear ? 0.95f : 0.65f);
        // The height is clamped before the 8 px margin comes off: a 30 px button gives the icon 22
        // px, a 5 px one gives 0 and not -3.
        g.drawImageWithin (parts.trashIcon, 50, yb + 4, 26, std::max (btnH, 8) - 8,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        // Opacity stays set on the graphics context, so it is put back for whatever is drawn next.
        g.setOpacity (1.0f);
    }

    if (rem > 0)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (84, yb + 4, 1, btnH - 8);

        // True once a row is found that plays on neither the synth nor a Receiver; the loop stops
        // there. If rows 0 and 1 are on the synth and row 2 has no output, row 3 is not looked at.
        bool unassigned = false;
        for (int r = 0; r < 4 && ! unassigned; ++r)
            unassigned = ! view.rowOutput (r).onSynth && ! view.rowOutput (r).receiverRouted;
        // The accent colour needs both an unassigned row and at least one live Receiver, because
        // without a Receiver there is nothing to assign.
        const auto base = ! parts.grid.getLiveReceiverChoices().isEmpty() && unassigned ? kAccent : kStopNeutral;
        g.setColour (atAlpha (base, model.hover().autoAssign ? 0x52 : 0x26));
        g.fillRoundedRectangle (89.0f, fb, 34.0f, (float) btnH, 4.0f);
        g.setColour (atAlpha (model.hover().autoAssign ? kAccent : base, 0xd9));
        g.drawRoundedRectangle (89.5f, fb + 0.5f, 33.0f, (float) std::max (btnH - 1, 0), 4.0f, model.hover().autoAssign ? 1.5f : 1.0f);
        g.setColour (model.hover().autoAssign ? kAccent : atAlpha (base, 0xcc));
        g.fillPath (FeatureIcons::autoAssign ({ 89.0f, fb, 34.0f, (float) btnH }));
    }
    paintFollowButton (g, yb, btnH, rem);
}

// One button with two halves: x 131 to 165 carries the icon and the period, x 165 to 177 the menu
// arrow. Colour shows the state: amber when follow is enabled and not locked, stronger while it is
// active, grey otherwise.
void GridViewPainter::paintFollowButton (juce::Graphics& g, int yb, int btnH, int rem)
{
    using namespace GridPalette;
    const auto follow = parts.grid.getStackFollowView();
    // A lock scales the strengths instead of choosing new ones: the neutral fill of 0.15 drops to
    // about 0.05 and the outline of 0.55 to about 0.19.
    const double a = follow.locked ? 0.35 : 1.0;
    const bool active = follow.enabled && ! follow.locked;
    const auto base = active ? kFollowAmber : kStopNeutral;
    const double fill = active ? (follow.active ? 0.28 : 0.16) : 0.15;
    const double outline = active ? (follow.active ? 0.85 : 0.75) : 0.55;
    const float fb = (float) yb, bh = (float) btnH;
    g.setColour (withAlphaFraction (base, fill * a));
    g.fillRoundedRectangle (131.0f, fb, rem > 0 ? 46.0f : 34.0f, bh, 4.0f);
    // A locked button shows no hover. Otherwise 1 stands for the icon half and any other non-zero
    // value for the arrow half.
    const int hovered = follow.locked ? 0 : model.hover().followButton;
    if (hovered != 0)
    {
        g.setColour (atAlpha (base, 0x2e));
        g.fillRect (hovered == 1 ? juce::Rectangle<float> (131.0f, fb, 34.0f, bh) : juce::Rectangle<float> (165.0f, fb, 12.0f, bh));
    }
    g.setColour (withAlphaFraction (base, outline * a));
    g.drawRoundedRectangle (131.5f, fb + 0.5f, 45.0f, bh - 1.0f, 4.0f, 1.0f);
    g.setColour (withAlphaFraction (base, 0.35 * a));
    g.fillRect (165.0f, fb + 1.0f, 1.0f, bh - 2.0f);

    // A switched-off follow lights its icon under the pointer to offer itself.
    const auto ic = (! follow.enabled && hovered != 0 ? kText : base).withMultipliedAlpha ((float) a);
    const juce::Rectangle<float> icon (134.0f, fb + bh / 2.0f - 7.0f, 14.0f, 14.0f);
    if (follow.mode == 1)
        FeatureIcons::paintFollowRandom (g, icon, ic);
    else
    {
        // The icon is laid out on an 80 unit square and scaled to 14 px, so one unit is 0.175 px
        // and a 15 unit bar comes out about 2.6 px wide.
        const float u = 14.0f / 80.0f;
        // Four bars that fade from left to right; their left edges are 18.5 units apart, leaving
        // 3.5 units between bars.
        const float alphas[] = { 1.0f, 0.7f, 0.5f, 0.35f };
        const float xs[] = { 5.0f, 23.5f, 42.0f, 60.5f };
        for (int i = 0; i < 4; ++i)
        {
            g.setColour (ic.withMultipliedAlpha (alphas[i]));
            g.fillRoundedRectangle (icon.getX() + xs[i] * u, icon.getY() + 10.0f * u, 15.0f * u, 25.0f * u, 3.0f * u);
        }
        // The return arrow under the bars: down the right side, round the corner and back to the
        // left, then a second sub-path for the arrowhead, so that both are stroked in one call.
        juce::Path back;
        auto at = [&] (float x, float y) { return juce::Point<float> (icon.getX() + x * u, icon.getY() + y * u); };
        back.startNewSubPath (at (68, 45));
        back.lineTo (at (68, 58));
        back.quadraticTo (at (68, 67), at (59, 67));
        back.lineTo (at (16, 67));
        back.startNewSubPath (at (25, 57));
        back.lineTo (at (13, 67));
        back.lineTo (at (25, 77));
        g.setColour (ic);
        g.strokePath (back, juce::PathStrokeType (7.0f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    g.setColour (ic);
    g.setFont (uiFont (10.0f, juce::Font::bold));
    g.drawText (followButtonPeriodText (follow.periodBars), 149, yb, 13, btnH, juce::Justification::centred, false);
    const float yc = fb + bh / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (168.0f, yc - 1.5f, 174.0f, yc - 1.5f, 171.0f, yc + 2.0f);
    g.fillPath (arrow);
}

juce::String GridViewPainter::followButtonPeriodText (int periodBars)
{
    // 0 and 1 are different periods: 0 gives the text with the multiplication sign, 1 gives a
    // plain 1 for one bar. The sign is two bytes in UTF-8, so it needs CharPointer_UTF8; a plain
    // char literal is read as ASCII.
    return periodBars == 0 ? juce::String (juce::CharPointer_UTF8 ("1\xc3\x97")) : juce::String (periodBars);
}

void GridViewPainter::paintColumnHeads (juce::Graphics& g, const GridGeometry& geo, double nowMs)
{
    using namespace GridPalette;
    // One pulse value for the four heads and their fill buttons, so everything that blinks does so
    // in step.
    const double p = launchPulse (nowMs);
    for (int c = 0; c < 4; ++c)
    {
        bool playingHere = false, pendingHere = false;
        for (const auto& row : model.snapshot().rows)
            playingHere = playingHere || (row.playing && row.liveColumn == c);
        // Playing outranks pending, so the second search runs only when no row plays here. It
        // counts launches with pendingScope 2 alone; a launch of another scope does not light the
        // head.
        if (! playingHere)
            for (const auto& row : model.snapshot().rows)
                pendingHere = pendingHere || (row.pendingScope == 2 && row.pendingColumn == c);
        const auto colour = playingHere || pendingHere ? juce::Colour (0xffd9b94a) : kPlayAccent;
        // Only the pending state follows the pulse. At p = 0.5 its fill is 0.2 and its outline
        // 0.625, between the idle and the playing values.
        const double fill = playingHere ? 0.28 : pendingHere ? 0.1 + 0.2 * p : 0.1;
        const double outline = playingHere ? 0.85 : pendingHere ? 0.4 + 0.45 * p : 0.35;
        const auto head = geo.columnHeadBounds (c).toFloat();
        // Skips the fill button as well, since it belongs to the head.
        if (head.isEmpty())
            continue;
        g.setColour (withAlphaFraction (colour, fill));
        g.fillRoundedRectangle (head, 4.0f);
        g.setColour (withAlphaFraction (colour, outline));
        g.drawRoundedRectangle (head.reduced (0.5f), 4.0f, 1.0f);
        // Half the width is cut to a whole pixel, so a head 45 px wide puts the symbol 22 px in
        // and not 22.5.
        const float cx = head.getX() + (float) (int) (head.getWidth() / 2.0f), cy = head.getY() + 13.0f;
        if (playingHere)
        {
            g.setColour (colour);
            g.fillRect (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
        }
        else
        {
            juce::Path triangle;
            triangle.addTriangle (cx - 5.0f, cy - 6.0f, cx - 5.0f, cy + 6.0f, cx + 6.0f, cy);
            g.setColour (pendingHere ? withAlphaFraction (colour, 0.55 + 0.45 * p) : colour);
            g.fillPath (triangle);
        }
        paintFillButton (g, geo.columnFillBounds (c), c, p);
    }
}

// Shows one of four faces, tested in this order: a pulsing dot while the column is being filled, a
// cross when suggestions are waiting, a down arrow when a cell is empty, and a dimmed blank frame
// when there is nothing to do.
void GridViewPainter::paintFillButton (juce::Graphics& g, juce::Rectangle<int> button, int c, double pulse)
{
    using namespace GridPalette;
    if (button.isEmpty())
        return;
    bool suggestions = false, hasEmpty = false;
    for (int r = 0; r < 4; ++r)
    {
        suggestions = suggestions || model.suggestion (r, c).active;
        hasEmpty = hasEmpty || model.snapshot().cells[(size_t) r][(size_t) c].state == 0;
    }
    const bool busy = model.columnFillBusy (c);
    // While busy the colour stays the play accent even if suggestions are already there, so yellow
    // appears only together with the cross.
    const auto fc = suggestions && ! busy ? juce::Colour (0xfff0d46a) : kPlayAccent;
    const auto area = button.toFloat();
    // The frame and the centre point use fixed numbers made for a button of 20 by 26 px. If the
    // geometry gives the button another size, these must change with it.
    const auto frame = juce::Rectangle<float> (area.getX() + 0.5f, area.getY() + 0.5f, 19.0f, 25.0f);
    const float cx = area.getX() + 10.0f, cy = area.getY() + 13.0f;
    if (busy)
    {
        g.setColour (withAlphaFraction (fc, 0.1 + 0.18 * pulse));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (withAlphaFraction (fc, 0.45 + 0.45 * pulse));
        g.drawRoundedRectangle (frame, 4.0f, 1.0f);
        const float radius = 2.0f + 1.4f * (float) pulse;
        g.setColour (withAlphaFraction (fc, 0.55 + 0.45 * pulse));
        g.fillEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f);
        return;
    }
    // A full column without suggestions is drawn at 0.3 strength: fill 0.08 becomes 0.024 and
    // outline 0.3 becomes 0.09. It then returns before a symbol is drawn.
    const double dim = suggestions || hasEmpty ? 1.0 : 0.3;
    g.setColour (withAlphaFraction (fc, suggestions ? 0.22 : 0.08 * dim));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (withAlphaFraction (fc, suggestions ? 0.75 : 0.3 * dim));
    g.drawRoundedRectangle (frame, 4.0f, 1.0f);
    if (! suggestions && ! hasEmpty)
        return;
    g.setColour (fc);
    if (suggestions)
    {
        g.drawLine (cx - 4.0f, cy - 4.0f, cx + 4.0f, cy + 4.0f, 1.6f);
        g.drawLine (cx + 4.0f, cy - 4.0f, cx - 4.0f, cy + 4.0f, 1.6f);
        return;
    }
    g.drawLine (cx, cy - 5.0f, cx, cy + 4.0f, 1.6f);
    juce::Path head;
    head.addTriangle (cx - 4.0f, cy + 1.0f, cx + 4.0f, cy + 1.0f, cx, cy + 6.0f);
    g.fillPath (head);
}

// Lights the launched cells and lets them fade in a straight line over flashLengthMs; halfway
// through, the fill is at 0.125 and the outline at 0.4. Row -2 means there is no flash and row -1
// means the whole column.
void GridViewPainter::paintFlash (juce::Graphics& g, const GridGeometry& geo, double nowMs)
{
    const auto& flash = model.flashState();
    const double elapsed = nowMs - flash.startMs;
    if (flash.row == -2 || elapsed >= MidiStackGridModel::flashLengthMs || flash.column < 0 || flash.column >= 4)
        return;
    const double k = 1.0 - elapsed / MidiStackGridModel::flashLengthMs;
    const juce::Colour orange (0xffff8c00);
    for (int r = 0; r < 4; ++r)
    {
        // A column flash lights only cells that hold something, while a flash for a single cell
        // shows whatever the cell's state is.
        const bool hit = flash.row == -1 ? model.snapshot().cells[(size_t) r][(size_t) flash.column].state != 0 : flash.row == r;
        if (! hit)
            continue;
        const auto cell = geo.cell (r, flash.column).toFloat();
        g.setColour (GridPalette::withAlphaFraction (orange, 0.25 * k));
        g.fillRoundedRectangle (cell, 4.0f);
        g.setColour (GridPalette::withAlphaFraction (orange, 0.8 * k));
        g.drawRoundedRectangle (cell.reduced (1.0f), 3.0f, 2.0f);
    }
}

// Gathers the header's areas and state for GridRowHeaderPainter. Routing and Receivers are looked
// up only for areas that have room, which spares those queries when the header is too small.
void GridViewPainter::paintRowHeader (juce::Graphics& g, juce::Rectangle<int> header, int row)
{
    GridRowHeaderPainter::Inputs in;
    in.row = row;
    in.header = header;
    if (row >= 0 && row < 4)
        in.rowState = model.snapshot().rows[(size_t) row];
    in.hasCells = model.rowHasCells (row);
    in.areas.mute = view.getRowMuteBounds (row);
    in.areas.varTile = view.getRowVariationsTileBounds (row);
    in.areas.target = view.getRowTargetBounds (row);
    in.onSynth = view.rowEffectiveGmTarget (row);
    if (! in.areas.target.isEmpty())
    {
        const auto choices = parts.grid.getLiveReceiverChoices();
        // Labels are stored in the model and not removed here, so a row routed to a Receiver that
        // has left the live list can still show the last name seen for it.
        for (const auto& choice : choices)
            model.receiverLabels()[choice.uuid] = MidiStackGridComponent::receiverChoiceLabel (choice);
        in.routedUuid = GridRowRouting::routedReceiver (parts.grid.getRoutingSnapshot(), row);
        in.liveReceivers = choices.size();
        if (in.routedUuid.isNotEmpty())
            if (const auto found = model.receiverLabels().find (in.routedUuid); found != model.receiverLabels().end())
                in.routedLabel = found->second;
        in.segments = view.getRowOutputSegments (row);
        if (model.hover().outputRow == row)
            in.hoverSegment = model.hover().outputSegment;
    }
    in.areas.detail = view.getRowTargetDetailBounds (row);
    // One call yields both the pill's bounds and, through the pointer, the text to draw in it, so
    // the two always fit each other.
    in.areas.channelPill = view.getRowChannelPillBounds (row, &in.channelText);
    in.channelPillHovered = model.hover().channelPillRow == row;
    in.areas.receiverDetail = view.getRowReceiverDetailBounds (row);
    if (! in.areas.receiverDetail.isEmpty())
        in.receiverStatus = GridRowHeaderPainter::receiverStatusText (GridRowRouting::routedReceiver (parts.grid.getRoutingSnapshot(), row),
                                                                      parts.grid.getLiveReceiverChoices());
    in.areas.trash = view.getRowTrashButtonBounds (row);
    in.clearHovered = view.isRowClearHovered (row);
    in.trashIcon = &parts.trashIcon;
    in.chordFit.on = view.stackChordFitOn();
    in.areas.chordFitPill = view.getChordFitPillBounds (row);
    // Both anchors are passed on: the row the model has resolved and the row selected in the grid
    // port, which can differ.
    in.chordFit.resolvedAnchorRow = model.anchor().row;
    in.chordFit.selectedAnchorRow = parts.grid.getStackChordFitAnchorRow();
    in.chordFit.anchorStateKnown = model.anchor().known;
    in.chordFit.anchorHasChords = model.anchor().hasChords;
    GridRowHeaderPainter::paint (g, in);
}

void GridViewPainter::paintLearnTargets (juce::Graphics& g, const GridGeometry& geo, double nowMs)
{
    if (! view.learnModeOn())
        return;
    // Reached only in learn mode. The controller link can be null when there is no controller
    // input, so this dereference counts on learnModeOn being false in that case.
    const auto learn = parts.controller->getLearnState();
    for (const auto& t : GridLearnOverlay::targetAreas (geo))
    {
        if (t.area.getWidth() <= 0 || t.area.getHeight() <= 0)
            continue;
        const auto badge = parts.controller->getBadgeForTarget (t.target.actionType, t.target.row, t.target.column);
        // The badge goes into stateFor even when showBadge is false; only its text is held back,
        // so a target without room for a badge still shows its state.
        GridLearnOverlay::paintLearnOverlay (g, t.area.toFloat(), GridLearnOverlay::stateFor (learn, t.target, badge),
                                             t.showBadge ? badge : juce::String(), t.corner, nowMs);
    }
}

void GridViewPainter::paintOverChildren (juce::Graphics& g)
{
    // The pill lies above child components, so it has to step aside while the help card is open or
    // it would be drawn across the card.
    if (view.getHelpCard().isVisible() || ! view.learnModeOn())
        return;
    GridLearnOverlay::paintExitLearnPill (g, view.getExitLearnPillBounds(), model.hover().exitLearnPill);
}
