/*
 * Turns an analysis report into short display strings and one log line. The functions keep no
 * state between calls, and missing data comes out as a dash, an empty string or the caller's
 * fallback.
 */
#include "ui/analysis/AnalysisTexts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
// The bytes are UTF-8 and need the explicit pointer type, as String's plain char constructor takes
// ASCII.
const juce::String dash = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));

juce::String bool01 (bool b) { return b ? "1" : "0"; }
} // namespace

juce::String pitchClassName (int root)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (root > 127)
        return {};
    // In C++ the remainder keeps the sign of root, so 12 is added before the second one: -1 gives
    // 11, "B", and 13 gives 1, "C#".
    return names[((root % 12) + 12) % 12];
}

juce::String analysisTempoText (int recordTempo, const FileAnalysis::AnalysisReport& report)
{
    if (recordTempo < 1)
        return dash;
    juce::String text (recordTempo);
    for (const auto& point : report.tempoMap)
    {
        // Points are compared after rounding: with a stored tempo of 120, the points 120.3, 119.8
        // and 90 read as 120, 120 and 90, and the text is "120 → 90".
        const int rounded = (int) std::round (point.bpm);
        if (rounded != recordTempo)
            return text + juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")) + juce::String (rounded);
    }
    return text;
}

juce::String harmonyScaleLabel (const FileAnalysis::AnalysisReport& report, const juce::String& fallback)
{
    if (! report.hasHarmony)
        return fallback;
    return pitchClassName (report.scaleRootPc) + " " + report.scaleType;
}

juce::String progressionText (const FileAnalysis::AnalysisReport& report)
{
    if (! report.hasHarmony || report.progressionRoman.isEmpty())
        return {};
    return report.progressionRoman.joinIntoString (" - ");
}

juce::String analysisLogLine (const FileAnalysis::AnalysisReport& r)
{
    // An empty name is logged as "-", so the field after "known=" is not left blank.
    const auto known = r.knownProgressionName.isEmpty() ? juce::String ("-") : r.knownProgressionName;
    return "[Analysis] valid=" + bool01 (r.valid) + " notes=" + juce::String (r.totalNotes) + " ppq=" + juce::String (r.ppq)
           + " smf=" + juce::String (r.smfType) + " tempi=" + juce::String ((int) r.tempoMap.size())
           + " bars=" + juce::String (r.durationBars, 1) + " vel=" + juce::String (r.velMin) + "/"
           + juce::String ((int) std::round (r.velMean)) + "/" + juce::String (r.velMax)
           + " poly=" + juce::String (r.avgPolyphony, 2) + " harm=" + bool01 (r.hasHarmony) + " scale=" + r.scaleType
           + juce::String (r.scaleRootPc) + " style=" + r.detectedStyle + " prog=" + r.progressionRoman.joinIntoString ("-")
           + " known=" + known + " groove=" + bool01 (r.hasGroove) + " gbars=" + juce::String (r.grooveLengthBars, 1)
           + " swing=" + juce::String (r.grooveSwingPercent) + " tight=" + juce::String (r.grooveTightness, 2)
           + " loop=" + bool01 (r.grooveLoopFriendly);
}
} // namespace quillo::ui
