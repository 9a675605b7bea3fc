/*
 * Looks for the earlier plug-in by building a list of full bundle paths and testing whether one
 * exists. getProductionDirectories supplies the folders, buildCandidates turns them into paths in
 * a fixed order, and isLegacyV1Installed stops at the first hit and keeps the answer.
 * buildCandidates does not check the paths itself, so it works on any set of folders.
 */
#include "app/legacy/LegacyPluginDetector.h"

#include "app/platform/PluginFolders.h"

namespace
{
const char* const bundleName = "Quillo Connector Plugin";

// Leaves extraBundlePath empty, so the installed check looks in the listed folders only.
LegacyPluginDetector::CandidateDirectories getProductionDirectories()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    LegacyPluginDetector::CandidateDirectories directories;
    directories.systemVst3 = juce::File ("/Library/Audio/Plug-Ins/VST3");
    directories.systemAudioUnit = juce::File ("/Library/Audio/Plug-Ins/Components");
    directories.userVst3 = home.getChildFile ("Library/Audio/Plug-Ins/VST3");
    directories.userAudioUnit = home.getChildFile ("Library/Audio/Plug-Ins/Components");
    directories.platformSystemVst3 = quillo::platform::systemVst3Folder();
    directories.platformUserVst3 = quillo::platform::userVst3Folder();
    return directories;
}

void addBundleCandidate (std::vector<juce::File>& candidates, const juce::File& folder, const char* extension)
{
    if (folder.getFullPathName().isNotEmpty())
        candidates.push_back (folder.getChildFile (juce::String (bundleName) + extension));
}
} // namespace

std::vector<juce::File> LegacyPluginDetector::buildCandidates (const CandidateDirectories& directories)
{
    std::vector<juce::File> candidates;
    addBundleCandidate (candidates, directories.systemVst3, ".vst3");
    addBundleCandidate (candidates, directories.systemAudioUnit, ".component");
    addBundleCandidate (candidates, directories.userVst3, ".vst3");
    addBundleCandidate (candidates, directories.userAudioUnit, ".component");
    addBundleCandidate (candidates, directories.platformSystemVst3, ".vst3");
    addBundleCandidate (candidates, directories.platformUserVst3, ".vst3");
    // A relative path is resolved against the working directory; an absolute one is used as it is.
    // It names the bundle itself, so no name or extension is added.
    if (directories.extraBundlePath.isNotEmpty())
        candidates.push_back (juce::File::getCurrentWorkingDirectory().getChildFile (directories.extraBundlePath));
    return candidates;
}

bool LegacyPluginDetector::isLegacyV1Installed()
{
    // The first answer stays for the life of the process: a plug-in installed or removed later
    // goes unnoticed until a restart.
    static const bool installed = []
    {
        for (const auto& candidate : buildCandidates (getProductionDirectories()))
            if (candidate.exists())
                return true;
        return false;
    }();
    return installed;
}
