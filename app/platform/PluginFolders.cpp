/*
 * Names the VST3 folders by fixed rule without checking that they exist; the macOS branch answers
 * with empty files.
 */
#include "app/platform/PluginFolders.h"

namespace quillo::platform
{
#if defined(__APPLE__)
juce::File systemVst3Folder() { return {}; }
juce::File userVst3Folder() { return {}; }
#else
juce::File systemVst3Folder()
{
    return juce::File ("/usr/lib/vst3");
}

juce::File userVst3Folder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
}
#endif
} // namespace quillo::platform
