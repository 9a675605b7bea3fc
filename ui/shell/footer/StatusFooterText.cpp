/*
 * Turns one snapshot of the window into the footer's left text, right notice and progress value.
 * The left line is built in layers: background work or an idle message forms the base, playback
 * goes before it and shortens it, the Receiver warning goes before that, and modifier tips come
 * first of all. The notice on the right is chosen separately by rank. Only the running scan needs
 * memory between calls, which the caller passes in as the phase timing.
 */
#include "ui/shell/footer/StatusFooterText.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
const juce::String sep = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0xb7) + " ";

// Pads but never cuts: 7 gives "07" and 125 stays "125", so long runs keep their full minutes.
juce::String twoDigits (std::int64_t v) { return juce::String (v).paddedLeft ('0', 2); }

// Rounds to the nearest percent and clamps, so a count that overshoots its total still reads 100.
// 995 of 1000 already shows 100.
int percentRounded (double fraction) { return juce::jlimit (0, 100, (int) std::llround (100.0 * fraction)); }

// A step's template with its count of done and the share of it.
juce::String counted (const juce::String& text, std::int64_t done, std::int64_t total)
{
    // total must not be 0; the callers test it before they get here.
    return text.replace ("{done}", StatusFooterText::compactCount (done))
        .replace ("{total}", StatusFooterText::compactCount (total))
        .replace ("{pct}", juce::String (percentRounded ((double) done / (double) total)));
}

juce::String optimisationStep (std::int64_t index)
{
    // The names are only marked for translation here and translated when picked, so the static
    // table does not fix a language. The bound 6 below must follow the table's length.
    static const char* const names[] = { NEEDS_TRANS ("Checking database integrity..."), NEEDS_TRANS ("Analyzing tables..."),
                                         NEEDS_TRANS ("Removing duplicate entries..."), NEEDS_TRANS ("Updating folder online status..."),
                                         NEEDS_TRANS ("Rebuilding indexes..."), NEEDS_TRANS ("Compacting database (this may take a while)...") };
    return juce::isPositiveAndBelow (index, (std::int64_t) 6) ? juce::translate (names[index]) : juce::translate ("Optimize");
}
} // namespace

juce::String StatusFooterText::compactCount (std::int64_t n)
{
    if (n < 1000)
        return juce::String (n);
    if (n < 1000000)
        return withUiDecimalSeparator (juce::String ((double) n / 1000.0, 1) + "K");
    return withUiDecimalSeparator (juce::String ((double) n / 1000000.0, 1) + "M");
}

juce::String StatusFooterText::remainingText (std::int64_t secs)
{
    // Each larger unit starts one second late: 3600 still reads "60 min" and 60 reads "60 s". The
    // divisions round down, so 119 gives "1 min" and 7325 gives "2 h 2 min".
    if (secs >= 3601)
        return juce::translate ("{hours} h {minutes} min")
            .replace ("{hours}", juce::String (secs / 3600))
            .replace ("{minutes}", juce::String ((secs % 3600) / 60));
    if (secs >= 61)
        return juce::translate ("{minutes} min").replace ("{minutes}", juce::String (secs / 60));
    if (secs >= 1)
        return juce::translate ("{seconds} s").replace ("{seconds}", juce::String (secs));
    return {};
}

bool StatusFooterText::differsFrom (const juce::String& shownLeft, const juce::String& shownRight, double shownProgress) const
{
    // The tolerance ignores tiny moves of the bar: one file more in a scan of 20000 is 0.00005 and
    // does not count unless a text changed too.
    return left != shownLeft || right != shownRight || std::abs (progress - shownProgress) > 0.0001;
}

StatusFooterText StatusFooterText::compose (const StatusFooterInputs& in, ScanPhaseTiming& timing)
{
    // What plays.
    juce::String playing;
    int cellBars = 0;
    // The first row with a live column wins and the later ones are not named. Columns and
    // unlabelled rows are shown counted from 1: row index 1, column 2 reads "Playing: 2, slot 3".
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = in.rows[(size_t) r];
        if (! row.playing || row.playingColumn < 0)
            continue;
        playing = juce::translate ("Playing: {row}, slot {col}")
                      .replace ("{row}", row.label.isNotEmpty() ? row.label : juce::String (r + 1))
                      .replace ("{col}", juce::String (row.playingColumn + 1));
        cellBars = row.cellBars;
        break;
    }
    if (playing.isNotEmpty() && in.audition.playing)
        playing = juce::translate ("{playing} + preview").replace ("{playing}", playing);
    // The audition gets its own text only when no grid row plays; otherwise it was added above as
    // the preview.
    if (playing.isEmpty())
    {
        if (in.audition.playing)
            playing = in.audition.name.isNotEmpty() ? juce::translate ("Playing: {name}").replace ("{name}", in.audition.name)
                                                  : juce::translate ("Playing");
        else if (in.audition.waiting)
            playing = juce::translate ("Waiting for the next bar");
    }

    // The Receiver warning.
    juce::String receiver;
    if (in.output.previewIsReceiver)
    {
        // The order matters: with no Receiver connected, the missing choice and the offline state
        // are not mentioned.
        if (in.output.connectedReceivers <= 0)
            receiver = juce::translate ("No Receiver plugins connected");
        else if (in.output.noReceiverSelected)
            receiver = juce::translate ("No receiver selected");
        else if (in.output.receiverOffline)
            receiver = juce::translate ("Receiver is offline");
    }

    // Background work.
    juce::String status, longStatus;
    // Below 0 means no share is known. That hides the bar and also keeps the percentage out of the
    // playing line further down.
    double fraction = -1.0;
    // Minutes are not split into hours: 754000 ms gives "12:34" and 3700000 ms gives "61:40".
    const auto elapsedText = [&] (std::uint32_t elapsed)
    { return juce::translate ("{time} elapsed").replace ("{time}", twoDigits (elapsed / 60000) + ":" + twoDigits ((elapsed / 1000) % 60)); };
    // One job is shown at a time: the scan before the time signature update, and that before the
    // genre reassignment.
    if (in.scan.running)
    {
        const auto& s = in.scan;
        // With no total yet the timing is left alone, so a phase's clock starts only once its
        // total is known.
        if (s.total <= 0)
        {
            status = juce::translate ("Scanning...");
        }
        else
        {
            // A new phase restarts the clock and discards the baseline, since the pace of one
            // phase says nothing about the next. The default phase of -1 makes a first scan enter
            // here too.
            if (s.phase != timing.phase)
            {
                timing.phase = s.phase;
                timing.phaseStartMs = in.nowMs;
                timing.baselineMs = 0;
                timing.baselineDone = -1;
            }
            const auto elapsed = in.nowMs - timing.phaseStartMs;
            // In this phase done is the index of the step under way, not a number of files, so no
            // count and no remaining time are given.
            if (s.phase == 2)
            {
                status = optimisationStep (s.done) + sep + elapsedText (elapsed);
            }
            else
            {
                // The pace is measured from the first count above 0, which keeps the start-up time
                // before it out of the estimate.
                if (s.done > 0 && timing.baselineDone < 0)
                {
                    timing.baselineMs = in.nowMs;
                    timing.baselineDone = s.done;
                }
                if (s.total == 1)
                    status = juce::translate (s.phase == 1 ? "Step 2/2: Building galaxy layout" : "Step 1/2: Scanning");
                else
                    status = counted (s.phase == 1 ? juce::translate (juce::CharPointer_UTF8 ("Step 2/2: Building galaxy layout \xc2\xb7 {done}/{total} ({pct}%)"))
                                                   : juce::translate (juce::CharPointer_UTF8 ("Step 1/2: Scanning \xc2\xb7 {done}/{total} ({pct}%)")),
                                      s.done, s.total);
                status += sep + elapsedText (elapsed);
                const auto sinceBaseline = in.nowMs - timing.baselineMs;
                // Progress past the baseline keeps the divisor above 0, and a full second is
                // needed because the time is cut to whole seconds.
                if (timing.baselineDone >= 0 && s.done > timing.baselineDone && s.done < s.total && sinceBaseline >= 1000)
                {
                    // Time so far times items left over items done since the baseline. With the
                    // baseline at 100 and 300 of 1100 done 10 s later: 10 * 800 / 200 = 40 s. A
                    // result of 0 gives an empty text and is left out.
                    const std::int64_t secs = (std::int64_t) (sinceBaseline / 1000) * (s.total - s.done) / (s.done - timing.baselineDone);
                    if (const auto remaining = remainingText (secs); remaining.isNotEmpty())
                        status += sep + juce::translate ("approx. {time} remaining").replace ("{time}", remaining);
                }
            }
            fraction = (double) s.done / (double) s.total;
        }
    }
    else if (in.backfill.running)
    {
        if (in.backfill.total < 1)
        {
            status = juce::translate ("Scanning...");
        }
        else
        {
            // Capped so that neither the bar nor the count runs past the total.
            const auto d = juce::jmin (in.backfill.done, in.backfill.total);
            fraction = (double) d / (double) in.backfill.total;
            status = counted (juce::translate (juce::CharPointer_UTF8 ("Updating time signatures \xc2\xb7 {done}/{total} ({pct}%)")), d, in.backfill.total);
        }
    }
    else if (in.redetect.running && in.redetect.total >= 1)
    {
        // Integer division rounds down here, so 2 of 3 gives 66, while counted() would show 67.
        const auto pct = juce::jlimit ((std::int64_t) 0, (std::int64_t) 100, 100 * in.redetect.done / in.redetect.total);
        status = juce::translate (juce::CharPointer_UTF8 ("Reassigning genres \xc2\xb7 {pct}%")).replace ("{pct}", juce::String (pct));
        // Kept so the playing line can name this job in full; the other jobs are cut to "Scan
        // {pct}%" there.
        longStatus = status;
        fraction = (double) in.redetect.done / (double) in.redetect.total;
    }
    else
    {
        // Forgets the last scan. Otherwise a new one starting in the same phase would match the
        // stored phase and go on counting from the old start time.
        timing.reset();
        status = juce::translate ("Ready");
    }

    // The selection against the playing cell.
    juce::String lengthHint;
    // cellBars is above 0 only when a grid row was picked above, which also keeps the division
    // valid.
    if (in.inspectedBars > 0.0 && cellBars > 0)
    {
        const double ratio = in.inspectedBars / cellBars;
        // The hint needs a factor of two either way: against a 4-bar cell, 8 or 2 bars show it and
        // 6 bars do not.
        if (ratio >= 2.0 || ratio <= 0.5)
            lengthHint = juce::translate ("selection: {bars} bars against {cell}")
                             .replace ("{bars}", juce::String ((juce::int64) std::llround (in.inspectedBars)))
                             .replace ("{cell}", juce::String (cellBars));
    }

    // The idle message.
    if (playing.isEmpty() && ! in.scan.running && ! in.backfill.running)
    {
        juce::String message;
        // No rows while the list still loads is not a missing match, hence the loading test. The
        // filter message goes before the list's own hint.
        if (in.list.hasTableModel && in.list.rows == 0 && ! in.list.loadingVisible && (in.list.columnFilterActive || in.list.searchText.isNotEmpty()))
            message = juce::translate ("No matches - a filter is active");
        if (message.isEmpty())
            message = in.list.statusHint;
        if (message.isNotEmpty())
            status = message;
    }

    // Playing first, the Receiver warning before everything.
    if (playing.isNotEmpty())
    {
        if (lengthHint.isNotEmpty())
            playing += sep + lengthHint;
        // Playback replaces the base text and keeps only the job's share, as in "Playing: 2, slot
        // 3 · Scan 40%". Without a share, "Ready" and "Scanning..." drop out.
        status = fraction >= 0.0 ? playing + sep
                                       + (longStatus.isNotEmpty() ? longStatus
                                                                  : juce::translate ("Scan {pct}%")
                                                                        .replace ("{pct}", juce::String ((int) std::llround (fraction * 100.0))))
                                 : playing;
    }
    // When nothing plays the warning replaces the work text completely, but the bar still shows
    // the progress.
    if (receiver.isNotEmpty())
        status = playing.isNotEmpty() ? receiver + sep + status : receiver;

    // The notice.
    StatusFooterText out;
    // One notice at a time, in this order: missing file, shortened cell, transient notice, missing
    // audio device. The third branch also covers the normal case, where the notice is empty and
    // the right side stays blank.
    if (in.notices.missingFilePath.isNotEmpty())
        out.right = juce::translate ("File not found: %s").replace ("%s", in.notices.missingFilePath);
    else if (in.notices.cellTruncationNotes >= 0)
        out.right = juce::translate ("Cell shortened: it has {total} notes, only the first {max} play.")
                        .replace ("{total}", juce::String (in.notices.cellTruncationNotes))
                        .replace ("{max}", "4096");
    else if (in.notices.transientNotice.isNotEmpty() || ! in.output.noAudioOutput)
        out.right = in.notices.transientNotice;
    else
        out.right = juce::translate ("No audio output device is open: choose one under Options > Audio/MIDI Settings");

    // Modifier tips.
    juce::StringArray tips;
    if (in.keys.shiftHeld)
    {
        tips.add (juce::translate ("Shift + Play = preview as drums"));
        tips.add (juce::translate ("Shift + Type = change category"));
        tips.add (juce::translate ("Shift + drag into a folder = move instead of copy"));
    }
    if (in.keys.commandHeld)
    {
        tips.add (juce::translate ("Cmd + click a collection = add it to the view"));
        tips.add (juce::translate ("Cmd + click a folder = keep the collection filter"));
    }
    // Added last, so the tips stand before even the Receiver warning. With both keys held, the
    // three Shift tips precede the two Cmd tips.
    if (! tips.isEmpty())
        status = tips.joinIntoString (sep) + (status.isNotEmpty() ? sep + status : juce::String());

    out.left = status;
    out.progress = fraction;
    return out;
}
} // namespace quillo::ui
