// The texts a row header shows: its chord-fit pill, its Receiver segment and status.
#include "ui/midistack/GridRowHeaderPainter.h"

#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

namespace
{
TEST (GridRowHeaderTexts, ChordFitPillByRowAndAnchorState)
{
    // The arrow is spelled as UTF-8 bytes and wrapped in CharPointer_UTF8, because a juce::String
    // made from a plain char pointer expects ASCII.
    const juce::String toAnchor = juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92 ")) + "Anchor";
    // The anchor is a row index, or -1 for none. Known says whether the anchor's chords have been
    // read, and chords whether there were any. No case is both active and disabled; the last is
    // neither, a row fitted to another row's chords.
    struct Case { int row, anchor; bool known, chords; juce::String label; bool active, disabled; };
    const Case cases[] = {
        { 0, 2, true, true, "bypass", false, true },       // drums
        { 1, -1, true, false, "bypass", false, true },     // no anchor
        { 2, 2, false, false, "...", true, false },        // chords still being read: the anchor
        { 1, 2, false, false, "...", false, true },        // ... and the others
        { 2, 2, true, false, "No chords", true, false },
        { 3, 2, true, false, "bypass", false, true },
        { 3, 3, true, true, "Anchor", true, false },
        { 2, 3, true, true, "bypass", false, true },       // harmony never fits
        { 1, 2, true, true, toAnchor, false, false },
    };
    for (const auto& c : cases)
    {
        const auto pill = GridRowHeaderPainter::chordFitPillFor (c.row, c.anchor, c.known, c.chords);
        EXPECT_EQ (pill.label, c.label) << c.row << " " << c.anchor;
        EXPECT_EQ (pill.active, c.active) << c.row << " " << c.anchor;
        EXPECT_EQ (pill.disabled, c.disabled) << c.row << " " << c.anchor;
    }
}

// A routed id takes precedence over the count: its name is shown if there is one, otherwise a
// short form of the id. Without a route the count of live Receivers is added, except when it is 0.
TEST (GridRowHeaderTexts, ReceiverSegmentNamesTheRoutedReceiverOrCountsTheLiveOnes)
{
    using GridRowHeaderPainter::receiverSegmentText;
    const juce::String uuid ("{a1b2c3d4-e5f6-0000-0000-000000000000}");
    EXPECT_EQ (receiverSegmentText (0, {}, {}), "Receiver");
    EXPECT_EQ (receiverSegmentText (3, {}, {}), "Receiver 3");
    EXPECT_EQ (receiverSegmentText (3, uuid, "Keys"), "Keys");
    // The short id is the first group of the uuid, without the brace: eight digits up to the first
    // dash.
    EXPECT_EQ (receiverSegmentText (0, uuid, {}), "Receiver a1b2c3d4") << "never seen: its short id";

    const auto font = quillo::ui::uiFont (10.0f);
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    const auto fitted = GridRowHeaderPainter::fitWithEllipsis ("A Receiver with a long name", font, 40);
    EXPECT_TRUE (fitted.endsWith (ellipsis));
    // The limit covers the ellipsis too, so the whole fitted text is measured in the font it was
    // fitted with.
    EXPECT_LE (font.getStringWidthFloat (fitted), 40.0f);
    EXPECT_EQ (GridRowHeaderPainter::fitWithEllipsis ("Keys", font, 40), "Keys");
    // One pixel holds no letter and not even the ellipsis, yet the ellipsis is still returned
    // rather than an empty text.
    EXPECT_EQ (GridRowHeaderPainter::fitWithEllipsis ("Keys", font, 1), ellipsis);
}

TEST (GridRowHeaderTexts, ReceiverStatusSaysWhetherTheRoutedReceiverIsLive)
{
    using GridRowHeaderPainter::receiverStatusText;
    const juce::String keys ("{a1b2c3d4-0000}"), bass ("{b0b0b0b0-0000}");
    juce::Array<quillo::master::ReceiverChoice> live;
    EXPECT_EQ (receiverStatusText (keys, live), "(Receiver, offline)") << "no live Receivers at all";
    live.add ({ bass, "Bass", 0 });
    // A live Receiver with another id changes nothing: the match is by id, not by whether the list
    // has entries.
    EXPECT_EQ (receiverStatusText (keys, live), "(Receiver, offline)");
    live.add ({ keys, "Keys", 1 });
    EXPECT_EQ (receiverStatusText (keys, live), "(Receiver)");
}
} // namespace
