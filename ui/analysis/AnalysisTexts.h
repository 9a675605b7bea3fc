#pragma once

#include "core/analysis/FileAnalysis.h"

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// "C" .. "B" for root mod 12; empty for a root above 127.
juce::String pitchClassName (int root);

// The stored tempo as a whole number ("—" below 1), followed by " → " and the
// first tempo point that rounds to another number.
juce::String analysisTempoText (int recordTempo, const FileAnalysis::AnalysisReport& report);

// "D Minor" when the report found harmony, else the fallback.
juce::String harmonyScaleLabel (const FileAnalysis::AnalysisReport& report, const juce::String& fallback);

// The progression chords joined with " - ", or empty without harmony.
juce::String progressionText (const FileAnalysis::AnalysisReport& report);

// The result's log line, "[Analysis] valid=1 notes=...".
juce::String analysisLogLine (const FileAnalysis::AnalysisReport& report);
} // namespace quillo::ui
