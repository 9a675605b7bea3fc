/*
 * Checks the text logic of the status footer without a window: compose turns a set of inputs into
 * a left text, a right notice and a progress value. The inputs are plain data, including the
 * clock, so elapsed times are exact. ScanPhaseTiming is the state that lasts between calls:
 * compose reads and updates it, so tests of elapsed time or estimates must pass the same object in
 * time order. The remaining tests cover number formats, the rank of the notices and when a footer
 * text counts as changed.
 */
#include "ui/shell/footer/StatusFooterText.h"

#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

using quillo::ui::ScanPhaseTiming;
using quillo::ui::StatusFooterInputs;
using quillo::ui::StatusFooterText;

namespace
{
const juce::String dot = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0xb7) + " ";

// Expected texts are written with " | " where the footer has its middle dot, which keeps the
// tables readable. A text that really contained " | " could not be expressed this way.
juce::String withDots (const char* text) { return juce::String::fromUTF8 (text).replace (" | ", dot); }

// Inputs with nothing but a scan running. The phase counts from 0, so phase 0 reads "Step 1/2",
// phase 1 "Step 2/2", and phase 2 shows the optimisation texts, chosen by the done count.
StatusFooterInputs scanning (std::int64_t done, std::int64_t total, int phase, std::uint32_t now)
{
    StatusFooterInputs in;
    in.scan = { true, done, total, phase };
    in.nowMs = now;
    return in;
}
} // namespace

TEST (StatusFooterText, ComposesTheLeftTextByTheRules)
{
    struct Case
    {
        const char* name;
        std::function<void (StatusFooterInputs&)> set;
        const char* left;
        // -1 means there is no measurable progress; it differs from 0.0, which a scan reports when
        // its total is known but nothing is done yet.
        double progress;
    };
    // Percentages differ by kind of work: 2 of 3 reads 67% for the backfill, which rounds, but 66%
    // for the re-detection, which truncates. Progress keeps the exact fraction in both.
    const std::vector<Case> cases {
        { "idle", [] (StatusFooterInputs&) {}, "Ready", -1.0 },
        { "grid row 3 plays slot 4 with a preview",
          [] (StatusFooterInputs& in)
          {
              // The fields are label, column, playing and length in bars. Without a label the row
              // goes by its number, so index 2 reads "3"; the column also counts from 0, so 3
              // reads "slot 4".
              in.rows[2] = { "", 3, true, 4 };
              // Beside a playing cell the audition adds only "+ preview".
              in.audition.playing = true;
          },
          "Playing: 3, slot 4 + preview", -1.0 },
        { "a labelled row", [] (StatusFooterInputs& in) { in.rows[1] = { "Bass", 0, true, 4 }; }, "Playing: Bass, slot 1", -1.0 },
        { "a file plays during a scan at 31 %",
          [] (StatusFooterInputs& in)
          {
              in.audition.playing = true;
              in.audition.name = "Groove 01";
              // Behind a playing file the scan shrinks to "Scan 31%", without step, counts or
              // elapsed time.
              in.scan = { true, 31, 100, 0 };
          },
          "Playing: Groove 01 | Scan 31%", 0.31 },
        { "waiting", [] (StatusFooterInputs& in) { in.audition.waiting = true; }, "Waiting for the next bar", -1.0 },
        { "no Receivers while scanning",
          [] (StatusFooterInputs& in)
          {
              in.output.previewIsReceiver = true;
              // The Receiver message replaces the scan's text, but the bar still follows the scan:
              // 5 / 10 = 0.5.
              in.scan = { true, 5, 10, 0 };
          },
          "No Receiver plugins connected", 0.5 },
        { "no Receiver selected",
          [] (StatusFooterInputs& in)
          {
              in.output.previewIsReceiver = true;
              in.output.connectedReceivers = 2;
              in.output.noReceiverSelected = true;
          },
          "No receiver selected", -1.0 },
        { "an offline Receiver before what plays",
          [] (StatusFooterInputs& in)
          {
              in.output.previewIsReceiver = true;
              in.output.connectedReceivers = 1;
              in.output.receiverOffline = true;
              // Unlike the two Receiver messages above, the offline one is joined with what plays.
              // With no name set, that part is just "Playing".
              in.audition.playing = true;
          },
          "Receiver is offline | Playing", -1.0 },
        { "a scan of one file shows no count", [] (StatusFooterInputs& in) { in = scanning (0, 1, 0, 5000); }, "Step 1/2: Scanning | 00:00 elapsed", 0.0 },
        { "scan total unknown", [] (StatusFooterInputs& in) { in = scanning (3, 0, 0, 5000); }, "Scanning...", -1.0 },
        { "phase 1", [] (StatusFooterInputs& in) { in = scanning (10, 20, 1, 5000); }, "Step 2/2: Building galaxy layout | 10/20 (50%) | 00:00 elapsed", 0.5 },
        { "optimisation step 5", [] (StatusFooterInputs& in) { in = scanning (5, 6, 2, 5000); },
          "Compacting database (this may take a while)... | 00:00 elapsed", 5.0 / 6.0 },
        { "optimisation step 9", [] (StatusFooterInputs& in) { in = scanning (9, 10, 2, 5000); }, "Optimize | 00:00 elapsed", 0.9 },
        { "optimisation step 0", [] (StatusFooterInputs& in) { in = scanning (0, 6, 2, 5000); }, "Checking database integrity... | 00:00 elapsed", 0.0 },
        { "optimisation step 1", [] (StatusFooterInputs& in) { in = scanning (1, 6, 2, 5000); }, "Analyzing tables... | 00:00 elapsed", 1.0 / 6.0 },
        { "optimisation step 2", [] (StatusFooterInputs& in) { in = scanning (2, 6, 2, 5000); }, "Removing duplicate entries... | 00:00 elapsed", 2.0 / 6.0 },
        { "optimisation step 3", [] (StatusFooterInputs& in) { in = scanning (3, 6, 2, 5000); }, "Updating folder online status... | 00:00 elapsed", 0.5 },
        { "optimisation step 4", [] (StatusFooterInputs& in) { in = scanning (4, 6, 2, 5000); }, "Rebuilding indexes... | 00:00 elapsed", 4.0 / 6.0 },
        { "backfill 2 of 3 rounds", [] (StatusFooterInputs& in) { in.backfill = { true, 2, 3, 0 }; }, "Updating time signatures | 2/3 (67%)", 2.0 / 3.0 },
        { "re-detection 2 of 3 truncates", [] (StatusFooterInputs& in) { in.redetect = { true, 2, 3, 0 }; }, "Reassigning genres | 66%", 2.0 / 3.0 },
        { "re-detection while a file plays shows its own text",
          [] (StatusFooterInputs& in)
          {
              // A re-detection keeps its full text behind a playing file, where a scan is
              // shortened.
              in.redetect = { true, 1, 4, 0 };
              in.audition.playing = true;
          },
          "Playing | Reassigning genres | 25%", 0.25 },
        { "an empty filtered list",
          [] (StatusFooterInputs& in)
          {
              in.list.hasTableModel = true;
              in.list.searchText = "zzz";
          },
          "No matches - a filter is active", -1.0 },
        { "an empty list still loading shows the hint",
          [] (StatusFooterInputs& in)
          {
              in.list.hasTableModel = true;
              // While the list loads, being empty does not yet mean that nothing matched, so the
              // same search as above gives the hint instead.
              in.list.loadingVisible = true;
              in.list.searchText = "zzz";
              in.list.statusHint = "Drums preview needs the Internal Synth";
          },
          "Drums preview needs the Internal Synth", -1.0 },
        { "a long file against a short cell",
          [] (StatusFooterInputs& in)
          {
              in.rows[0] = { "", 0, true, 2 };
              // The hint compares the selected file's length with the playing cell's: 8 bars
              // against 2 is four times as long.
              in.inspectedBars = 8.0;
          },
          "Playing: 1, slot 1 | selection: 8 bars against 2", -1.0 },
        { "a file half as long as the cell",
          [] (StatusFooterInputs& in)
          {
              in.rows[0] = { "", 0, true, 4 };
              // Exactly half, 2 against 4, already gives the hint.
              in.inspectedBars = 2.0;
          },
          "Playing: 1, slot 1 | selection: 2 bars against 4", -1.0 },
        { "a file under twice the cell gives no hint",
          [] (StatusFooterInputs& in)
          {
              in.rows[0] = { "", 0, true, 2 };
              // 3.9 / 2 = 1.95, just under twice the cell's length.
              in.inspectedBars = 3.9;
          },
          "Playing: 1, slot 1", -1.0 },
        { "the first playing row in row order",
          [] (StatusFooterInputs& in)
          {
              in.rows[3] = { "Melody", 1, true, 4 };
              // Filled after row 3, yet it wins, because the lowest row index decides.
              in.rows[1] = { "Bass", 2, true, 4 };
          },
          "Playing: Bass, slot 3", -1.0 },
        { "a playing row without a column is passed over", [] (StatusFooterInputs& in) { in.rows[0] = { "Drums", -1, true, 4 }; }, "Ready", -1.0 },
        { "the hint over an idle list", [] (StatusFooterInputs& in) { in.list.statusHint = "Drums preview needs the Internal Synth"; },
          "Drums preview needs the Internal Synth", -1.0 },
        { "Shift tips then Ready",
          [] (StatusFooterInputs& in) { in.keys.shiftHeld = true; },
          "Shift + Play = preview as drums | Shift + Type = change category | Shift + drag into a folder = move instead of copy | Ready", -1.0 },
        { "Cmd tips",
          [] (StatusFooterInputs& in) { in.keys.commandHeld = true; },
          "Cmd + click a collection = add it to the view | Cmd + click a folder = keep the collection filter | Ready", -1.0 },
    };
    for (const auto& c : cases)
    {
        StatusFooterInputs in;
        c.set (in);
        // A fresh timing makes this call the start of the phase, so the scan cases read "00:00
        // elapsed" although the clock stands at 5000 ms.
        ScanPhaseTiming timing;
        const auto out = StatusFooterText::compose (in, timing);
        EXPECT_EQ (out.left, withDots (c.left)) << c.name;
        EXPECT_NEAR (out.progress, c.progress, 1e-9) << c.name;
    }
}

TEST (StatusFooterText, AScanShowsCountsElapsedTimeAndThenAnEstimate)
{
    // One timing object serves the whole test; each call below depends on what the earlier ones
    // left in it.
    ScanPhaseTiming timing;
    // The phase starts at 10 s on the counter; 75 s later 12,345 of 40,000 files are done.
    StatusFooterText::compose (scanning (0, 40000, 0, 10000), timing);
    // 85000 - 10000 ms gives 01:15, and 12345 / 40000 = 30.9% rounds to 31%. No estimate appears,
    // as there is no earlier baseline to measure a rate from.
    auto out = StatusFooterText::compose (scanning (12345, 40000, 0, 85000), timing);
    EXPECT_EQ (out.left, withDots ("Step 1/2: Scanning | 12.3K/40.0K (31%) | 01:15 elapsed"));
    // The baseline is set by that tick; a second later the rate gives the estimate.
    out = StatusFooterText::compose (scanning (12405, 40000, 0, 86000), timing);
    // 1 s for 60 files, 27,595 to go: 459 s.
    EXPECT_EQ (out.left, withDots ("Step 1/2: Scanning | 12.4K/40.0K (31%) | 01:16 elapsed | approx. 7 min remaining"));
    // A new phase restarts the clock and the baseline.
    out = StatusFooterText::compose (scanning (1, 10, 1, 90000), timing);
    EXPECT_EQ (out.left, withDots ("Step 2/2: Building galaxy layout | 1/10 (10%) | 00:00 elapsed"));
    // Ready resets the timing.
    StatusFooterText::compose ({}, timing);
    // The unset value is -1 because 0 is a valid phase and a valid done count.
    EXPECT_EQ (timing.phase, -1);
    EXPECT_EQ (timing.baselineDone, -1);
}

TEST (StatusFooterText, GermanCountsUseTheDecimalComma)
{
    const quillo::test::UiLanguageScope german ("de");
    ScanPhaseTiming timing;
    const auto out = StatusFooterText::compose (scanning (12345, 40000, 0, 0), timing);
    // Only the counts are compared, since the words around them are translated too.
    EXPECT_TRUE (out.left.contains ("12,3K/40,0K")) << out.left;
}

TEST (StatusFooterText, CompactCountsAndRemainingTimes)
{
    EXPECT_EQ (StatusFooterText::compactCount (999), "999");
    // From 1000 on, counts are shortened to one decimal, which stays even when it is zero.
    EXPECT_EQ (StatusFooterText::compactCount (1000), "1.0K");
    EXPECT_EQ (StatusFooterText::compactCount (12345), "12.3K");
    EXPECT_EQ (StatusFooterText::compactCount (2500000), "2.5M");
    EXPECT_EQ (StatusFooterText::remainingText (3600), "60 min");
    // A larger unit starts only above its limit: 3600 s is still "60 min" and 60 s still "60 s".
    // Leftover seconds are dropped, so 3601 s reads "1 h 0 min" and 61 s "1 min".
    EXPECT_EQ (StatusFooterText::remainingText (3601), "1 h 0 min");
    EXPECT_EQ (StatusFooterText::remainingText (61), "1 min");
    EXPECT_EQ (StatusFooterText::remainingText (60), "60 s");
    EXPECT_EQ (StatusFooterText::remainingText (0), "");
}

TEST (StatusFooterText, TheNoticePrefersTheMissingFileThenTheShortenedCellThenTheReceiptThenTheAudioDevice)
{
    // Notices pile up in this one object and none is cleared, so each check shows that the newest
    // one outranks all those set before it.
    StatusFooterInputs in;
    ScanPhaseTiming timing;
    EXPECT_EQ (StatusFooterText::compose (in, timing).right, "");
    in.output.noAudioOutput = true;
    EXPECT_EQ (StatusFooterText::compose (in, timing).right,
               "No audio output device is open: choose one under Options > Audio/MIDI Settings");
    in.notices.transientNotice = "Copied 3 files";
    EXPECT_EQ (StatusFooterText::compose (in, timing).right, "Copied 3 files");
    in.notices.cellTruncationNotes = 5000;
    EXPECT_EQ (StatusFooterText::compose (in, timing).right, "Cell shortened: it has 5000 notes, only the first 4096 play.");
    in.notices.missingFilePath = "/music/gone.mid";
    EXPECT_EQ (StatusFooterText::compose (in, timing).right, "File not found: /music/gone.mid");
}

TEST (StatusFooterText, OnlyAChangeAboveTheThresholdCounts)
{
    // A progress step of 0.00005 is ignored and one of 0.0002 counts, while texts must match
    // exactly, down to a trailing space.
    StatusFooterText text { "Ready", "", 0.5 };
    EXPECT_FALSE (text.differsFrom ("Ready", "", 0.50005));
    EXPECT_TRUE (text.differsFrom ("Ready", "", 0.5002));
    EXPECT_TRUE (text.differsFrom ("Ready ", "", 0.5));
    EXPECT_TRUE (text.differsFrom ("Ready", "x", 0.5));
}
