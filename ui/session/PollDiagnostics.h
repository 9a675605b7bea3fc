#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// The poll's own health lines: a gap line for a stalled message thread, a summary
// per 10-second window (rate-limited to once a minute when nothing is wrong), and the
// host tempo's change line. It only composes lines; the caller writes them.
// Message thread only.
class PollDiagnostics
{
public:
    struct Activity
    {
        bool scanning = false;
        bool backfill = false;
        bool drag = false;
    };

    // One tick at nowMs (hi-res ms); appends the lines to log to out.
    void tick (double nowMs, Activity activity, juce::StringArray& out);

    // The host tempo seen on a slow tick (0 when unknown); a line when it moved by more than 0.01.
    juce::String noteHostTempo (double bpm);

private:
    double lastTickMs = 0.0;
    double windowStartMs = 0.0;
    int ticksInWindow = 0;
    double worstGapMs = 0.0;
    double lastSummaryMs = 0.0;
    bool summaryLogged = false;
    double lastLoggedTempo = 0.0;
};
} // namespace quillo::ui
