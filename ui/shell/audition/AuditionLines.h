#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The window's audition texts and rules that need no window: the "[SongPos]" lines
// and the effective tempo the inspector shows.
// Pure functions; any thread.
namespace quillo::ui::AuditionLines
{
// "immediate" without DAW sync; else by the launch quantisation: 0 "bar", 2 "song", other "beat".
juce::String launchModeText (bool dawSync, int launchQuantization);

struct StartLineInputs
{
    int64_t libraryId = -1;
    juce::String path;
    juce::String modeText;
    double progress = 0.0;
    double lengthBeats = 0.0;
    bool hasTimeSignature = false;
    int numerator = 4, denominator = 4;
    bool hostPlaying = false, hasPpq = false;
    double ppq = 0.0;
};
juce::String startLine (const StartLineInputs& in);
juce::String realignLine (int count, double expectedPpq, double hostPpq);

struct TempoInputs
{
    int unifiedOutputMode = 0; // 1 Receiver and 2 direct follow the receiving host
    double speed = 1.0;
    double hostBpm = 0.0;
    bool internalClock = false; // no host timeline
    bool fileTempoMode = false;
    double customBpm = 0.0;
    bool clipActive = false;
    double selectedFileTempo = 0.0;
    double playingFileTempo = 0.0;
};
double effectiveTempo (const TempoInputs& in);
} // namespace quillo::ui::AuditionLines
