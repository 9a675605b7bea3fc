// The grid's tooltip texts: the control under a point and the grid's state decide.
#include "ui/midistack/GridTooltips.h"

#include "master/playback/GridContext.h"
#include "master/playback/StackFollowEngine.h"
#include "ui/session/StackRowNames.h"

// Asks each part in turn and takes the first engaged optional, so where two controls overlap the
// earlier part decides. An engaged but empty string also counts as an answer and shows no tooltip,
// while nullopt passes the search on.
juce::String GridTooltips::tooltipAt (juce::Point<int> p) const
{
    if (auto tip = cornerBarTip (p))
        return *tip;
    for (int r = 0; r < 4; ++r)
        if (auto tip = rowHeaderTip (r, p))
            return *tip;
    if (auto tip = columnFillTip (p))
        return *tip;

    // The corner bar, row headers and column fill have answered by now, so their tips also work on
    // an empty grid. The cell and trash tips below need loaded cells.
    if (! parts.grid.hasLoadedStackCells())
        return {};
    if (auto tip = hoveredCellTip())
        return *tip;

    // The row must have cells as well as contain the point, so an empty row gives no clear tip
    // even while other rows are filled.
    for (int r = 0; r < 4; ++r)
        if (model.rowHasCells (r) && view.getRowTrashButtonBounds (r).contains (p))
            return TRANS ("Clear row (Cmd/Ctrl+Z to undo)");
    if (view.getGridTrashButtonBounds().contains (p))
        return TRANS ("Clear all cells (Cmd/Ctrl+Z to undo)");
    return {};
}

// Covers the auto-assign button, the follow toggle and its arrow. A point on none of them gives
// nullopt, which lets the row headers try.
std::optional<juce::String> GridTooltips::cornerBarTip (juce::Point<int> p) const
{
    const auto geo = view.geometry();
    if (geo.autoAssignButtonBounds().contains (p))
        return TRANS ("Auto-assign Receivers (all rows) - match each track to a Receiver plugin by name");
    if (geo.followToggleBounds().contains (p))
    {
        const auto follow = parts.grid.getStackFollowView();
        // A locked toggle tells what the mode still needs instead of its on or off state. Mode 0
        // asks for cells in two columns, any other mode for two cells in one row.
        if (follow.locked)
            return follow.mode == 0 ? TRANS ("Round robin needs cells in at least two columns")
                                    : TRANS ("Random needs a row with at least two cells");
        // Four whole sentences rather than joined pieces, so each can be translated in its own
        // word order. The period goes in after translation, so a translated text has to keep its
        // %s.
        const auto text = follow.mode == 0 ? (follow.enabled ? TRANS ("Round robin: on, %s") : TRANS ("Round robin: off, %s"))
                                           : (follow.enabled ? TRANS ("Random cells: on, %s") : TRANS ("Random cells: off, %s"));
        return text.replace ("%s", MidiStackGridComponent::followPeriodText (follow.periodBars));
    }
    if (geo.followArrowBounds().contains (p))
        return TRANS ("Choose mode and bars");
    return std::nullopt;
}

// The checks run from the target detail to the Chord Fit pill and the first hit returns, so their
// order settles any overlap within a row.
std::optional<juce::String> GridTooltips::rowHeaderTip (int r, juce::Point<int> p) const
{
    const auto geo = view.geometry();
    // Tested ahead of the output segments, so a point inside both the detail and a segment gets
    // the instrument text.
    if (view.rowEffectiveGmTarget (r) && view.getRowTargetDetailBounds (r).contains (p))
        return TRANS ("GM Instrument");
    if (view.getRowMuteBounds (r).contains (p))
        return TRANS ("Mute this row");
    if (geo.rowSoloBounds (r).contains (p))
        return TRANS ("Solo this row");
    if (view.getRowChannelPillBounds (r).contains (p))
        return TRANS ("Choose the MIDI channel for this row - filter for it in your DAW");
    if (view.getRowTargetBounds (r).contains (p))
        for (const auto& segment : view.getRowOutputSegments (r))
            if (segment.bounds.contains (p))
            {
                if (segment.kind == 0)
                    return TRANS ("Send notes out of this plugin, into the DAW track it sits on");
                if (segment.kind == 1)
                    return TRANS ("Internal Synth (GM) - silent if an instrument follows Quillo in the chain");
                // With no live Receiver there is nothing to route to, so the tip says that instead
                // of naming the row's target.
                if (segment.kind == 2)
                    return parts.grid.getLiveReceiverChoices().isEmpty()
                               ? TRANS ("No Receiver plugins connected")
                               : TRANS ("Route to a Receiver plugin: {target}").replace ("{target}", view.getRowTargetLabel (r));
                // A segment of another kind has no text. This leaves only the segment loop, and
                // the variations tile and the pill are still tried.
                break;
            }
    if (view.getRowVariationsTileBounds (r).contains (p))
    {
        if (! model.rowHasCells (r))
            return TRANS ("Add a file first");
        return r == 0 ? TRANS ("Generate variations for this row. Drum variations are only meaningful for drum MIDI files; "
                               "non-drum content may produce unexpected results.")
                      : TRANS ("Generate variations for this row");
    }
    const auto pill = view.getChordFitPillBounds (r);
    // The pill answers only while stack Chord Fit is on. The tests below go from the general
    // bypass to the row's own role, and each relies on the ones before it having failed.
    if (view.stackChordFitOn() && ! pill.isEmpty() && pill.contains (p))
    {
        if (r == 0)
            return TRANS ("Drums bypass Chord Fit - percussion notes are never remapped.");
        if (model.anchor().row < 0)
            return TRANS ("No anchor found - Chord Fit bypassed for this row.");
        // The anchor is set as not yet known when a transform run is prepared and as known when
        // its result arrives, so this text covers the time between. It must come before the chord
        // test, whose flag is still false then.
        if (! model.anchor().known)
            return TRANS ("Detecting chords...");
        if (! model.anchor().hasChords)
            return TRANS ("No chords detected in {row} - Chord Fit is bypassed.").replace ("{row}", quillo::ui::translatedStackRowName (model.anchor().row));
        // With row 1 as anchor, row 2 reads as bypassed and row 3 as fitted. With row 2 as anchor,
        // rows 1 and 3 read as fitted and row 2 falls through to the anchor text.
        if (r != model.anchor().row)
            return r == 2 ? TRANS ("Harmony always bypasses Chord Fit - it can only act as anchor, never as a fitted row.")
                          : TRANS ("Fitted - notes mapped to the nearest chord tone from the anchor progression.");
        return TRANS ("Anchor - this row's chord progression fits: {rows}.").replace ("{rows}", MidiStackGridComponent::fittedStackRows (r));
    }
    return std::nullopt;
}

std::optional<juce::String> GridTooltips::columnFillTip (juce::Point<int> p) const
{
    const auto geo = view.geometry();
    for (int c = 0; c < 4; ++c)
    {
        const auto fill = geo.columnFillArea (c);
        if (fill.isEmpty() || ! fill.contains (p))
            continue;
        // Both flags are gathered over all four rows before choosing, because a pending suggestion
        // anywhere in the column outranks an empty cell. Three filled cells and one suggestion
        // give the clear text; four filled cells and no suggestion give no tip.
        bool pending = false, anyEmpty = false;
        for (int r = 0; r < 4; ++r)
        {
            pending = pending || model.suggestion (r, c).active;
            anyEmpty = anyEmpty || ! model.cellFilled (r, c);
        }
        if (pending)
            return TRANS ("Clear suggestions");
        if (anyEmpty)
            return TRANS ("Auto-fill empty cells with matching files");
    }
    return std::nullopt;
}

// Works from the cell and part the model holds as hovered, not from the mouse point, so it depends
// on that hover being up to date.
std::optional<juce::String> GridTooltips::hoveredCellTip() const
{
    const auto [hr, hc] = model.hover().cell;
    // The range test comes before the snapshot is indexed, since a negative row or column would
    // turn into a huge size_t.
    if (hr >= 0 && hr < 4 && hc >= 0 && hc < 4 && model.hover().part >= 0 && model.hover().part <= MidiStackGridModel::keyShift)
    {
        const auto& cell = model.snapshot().cells[(size_t) hr][(size_t) hc];
        const bool suggestion = cell.state == MidiStack::Cell::Suggestion;
        switch (model.hover().part)
        {
            case MidiStackGridModel::body:
                // The note limit outranks the key shift status. A cell with 4096 notes passes on,
                // one with 4097 gets this text.
                if (cell.totalNotes > 4096)
                    return TRANS ("This cell has more notes than Quillo can play: {total} in the file, only the first {max} are used.")
                        .replace ("{total}", juce::String (cell.totalNotes))
                        .replace ("{max}", "4096");
                if (view.keyShiftOn() && cell.state == MidiStack::Cell::Filled)
                {
                    const auto display = parts.grid.getStackKeyShiftCellDisplay (hr, hc);
                    switch (display.status)
                    {
                        case 0: return TRANS ("Drums bypass Key Shift - percussion notes are never transposed.");
                        // An engaged empty string, not nullopt: the search ends here without a
                        // tooltip.
                        case 1: return juce::String();
                        case 2: return TRANS ("Key Shift: %KEY%").replace ("%KEY%", display.keyText + " -> " + display.targetText);
                        case 3: return TRANS ("Already in the target key - nothing to transpose.");
                        case 4: return TRANS ("Source key could not be read - snapped to the target scale.");
                        case 5: return TRANS ("Key Shift skipped - no key could be read from this file.");
                        case 6: return TRANS ("Key Shift off for this cell - it plays in its own key.");
                        // An unlisted status leaves both switches and ends as nullopt, so the
                        // trash buttons are tried next.
                        default: break;
                    }
                }
                break;
            case MidiStackGridModel::remove:
                return suggestion ? TRANS ("Dismiss suggestion") : TRANS ("Remove cell (Cmd/Ctrl+Z to undo)");
            case MidiStackGridModel::similar:
                return suggestion ? TRANS ("Next suggestion.") + "\n" + TRANS ("Click the cell to accept it.")
                                  : TRANS ("Replace with a similar file");
            case MidiStackGridModel::magnifier: return TRANS ("Open in large preview");
            case MidiStackGridModel::octaveUp: return TRANS ("Octave up");
            case MidiStackGridModel::octaveDown: return TRANS ("Octave down");
            case MidiStackGridModel::keyShift:
                return TRANS ("Key Shift for this cell") + "\n" + TRANS ("In a running column this takes effect when the cell next starts.");
            default: break;
        }
    }
    return std::nullopt;
}
