#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Whether the earlier generation's plug-in ("Quillo Connector Plugin") is still
// installed. Any thread.
class LegacyPluginDetector
{
public:
    // The folders its bundles may stand in, and one extra bundle path; a folder
    // with an empty path is skipped.
    struct CandidateDirectories
    {
        juce::File systemVst3;
        juce::File systemAudioUnit;
        juce::File userVst3;
        juce::File userAudioUnit;
        juce::String extraBundlePath;
        // This platform's own VST3 folders, looked at after the four above.
        juce::File platformSystemVst3;
        juce::File platformUserVst3;
    };

    // Worked out once per process, on the first call (thread-safe).
    static bool isLegacyV1Installed();

    // The bundle paths to look for, in order.
    static std::vector<juce::File> buildCandidates (const CandidateDirectories& directories);
};
