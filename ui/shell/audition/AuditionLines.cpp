/*
 * Formats the log lines for song position and works out the tempo shown for an audition, from
 * plain values that the caller has gathered. Nothing is kept between calls.
 */
#include "ui/shell/audition/AuditionLines.h"

#include <cmath>

namespace quillo::ui::AuditionLines
{
juce::String launchModeText (bool dawSync, int launchQuantization)
{
    if (! dawSync)
        return "immediate";
    return launchQuantization == 0 ? "bar" : (launchQuantization == 2 ? "song" : "beat");
}

juce::String startLine (const StartLineInputs& in)
{
    // Counted in quarter notes: 6/8 gives 6 * 4 / 8 = 3 beats. A missing signature or a zero
    // denominator falls back to 4.
    const double beatsPerBar = in.hasTimeSignature && in.denominator > 0 ? in.numerator * 4.0 / in.denominator : 4.0;
    const double position = in.progress * in.lengthBeats;
    juce::String line = "[SongPos] start dbId=" + juce::String (in.libraryId);
    if (in.path.isNotEmpty())
        line << " file='" << juce::File (in.path).getFileName() << "'";
    // Bars count from 1: halfway through 16 beats in 4/4 is beat 8, so floor (8 / 4) + 1 shows bar
    // 3 of 4.
    line << " mode=" << in.modeText << " fileBeat=" << juce::String (position, 2) << "/" << juce::String (in.lengthBeats, 2)
         << " fileBar=" << juce::String ((int64_t) std::floor (position / beatsPerBar) + 1) << "/"
         << juce::String ((int64_t) std::lround (in.lengthBeats / beatsPerBar));
    if (in.hostPlaying && in.hasPpq)
        line << " songPpq=" << juce::String (in.ppq, 2) << " songBar=" << juce::String ((int64_t) std::floor (in.ppq / beatsPerBar) + 1);
    else
        line << " song=stopped";
    return line;
}

juce::String realignLine (int count, double expectedPpq, double hostPpq)
{
    return "[SongPos] realign side=master n=" + juce::String (count) + " expectedPpq=" + juce::String (expectedPpq, 3)
           + " hostPpq=" + juce::String (hostPpq, 3) + " jump=" + juce::String (hostPpq - expectedPpq, 3);
}

double effectiveTempo (const TempoInputs& in)
{
    const double host = in.hostBpm > 0.0 ? in.hostBpm : 120.0;
    // Tested first, so in these modes neither a custom nor a file tempo has a say.
    if (in.unifiedOutputMode == 1 || in.unifiedOutputMode == 2)
        return in.speed * host;
    const bool fileClock = in.internalClock && in.fileTempoMode;
    // The selected file's tempo counts only without a custom tempo and while no clip is active.
    if (fileClock && in.customBpm <= 0.0 && ! in.clipActive && in.selectedFileTempo > 0.0)
        return in.speed * in.selectedFileTempo;
    // Returned as it is; the speed factor applies to every other result.
    if (in.customBpm > 0.0)
        return in.customBpm;
    if (fileClock && in.playingFileTempo > 0.0)
        return in.speed * in.playingFileTempo;
    return in.speed * host;
}
} // namespace quillo::ui::AuditionLines
