#include "ui/session/PollDiagnostics.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
juce::String rounded (double v) { return juce::String ((juce::int64) std::llround (v)); }
} // namespace

void PollDiagnostics::tick (double nowMs, Activity activity, juce::StringArray& out)
{
    if (lastTickMs > 0.0)
    {
        ++ticksInWindow;
        const double gap = nowMs - lastTickMs;
        worstGapMs = juce::jmax (worstGapMs, gap);
        if (gap >= 250.0)
            out.add ("[timing] mt-gap " + rounded (gap) + " ms");
    }
    lastTickMs = nowMs;

    if (windowStartMs <= 0.0)
    {
        windowStartMs = nowMs;
        return;
    }
    const double span = nowMs - windowStartMs;
    if (span < 10000.0)
        return;
    const auto expected = std::llround (span / 1000.0 * 50.0);
    const bool slow = ticksInWindow < std::llround ((double) expected * 0.9);
    if (worstGapMs >= 100.0 || slow || ! summaryLogged || nowMs - lastSummaryMs >= 60000.0)
    {
        out.add ("[timing] mt-summary window=" + rounded (span) + "ms ticks=" + juce::String (ticksInWindow) + "/"
                 + juce::String ((juce::int64) expected) + " worst-gap=" + rounded (worstGapMs) + "ms scanning="
                 + juce::String (activity.scanning ? 1 : 0) + " backfill=" + juce::String (activity.backfill ? 1 : 0)
                 + " drag=" + juce::String (activity.drag ? 1 : 0));
        lastSummaryMs = nowMs;
        summaryLogged = true;
    }
    windowStartMs = nowMs;
    ticksInWindow = 0;
    worstGapMs = 0.0;
}

juce::String PollDiagnostics::noteHostTempo (double bpm)
{
    if (bpm <= 0.0)
        return {};
    if (lastLoggedTempo <= 0.0)
    {
        lastLoggedTempo = bpm;
        return {};
    }
    if (std::abs (bpm - lastLoggedTempo) <= 0.01)
        return {};
    auto line = "DAW tempo changed: " + juce::String (lastLoggedTempo, 2) + " -> " + juce::String (bpm, 2) + " BPM";
    lastLoggedTempo = bpm;
    return line;
}
} // namespace quillo::ui
