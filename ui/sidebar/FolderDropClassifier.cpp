#include "ui/sidebar/FolderDropClassifier.h"

namespace quillo::ui
{
bool FolderDropClassifier::payloadHasDirectory (const juce::StringArray& paths)
{
    for (const auto& p : paths)
        if (juce::File::isAbsolutePath (p) && juce::File (p).isDirectory())
            return true;
    return false;
}

FolderDropClassifier::Verdict FolderDropClassifier::verdictFor (const juce::StringArray& paths, const juce::Array<juce::File>& acceptableFolders)
{
    if (acceptableFolders.isEmpty())
        return { false, payloadHasDirectory (paths) ? TRANS ("Folder already watched") : TRANS ("Files not accepted, only folders") };
    if (acceptableFolders.size() == 1)
        return { true, TRANS ("Drop folder: {name}").replace ("{name}", acceptableFolders.getFirst().getFileName()) };
    return { true, TRANS ("Drop {count} folders").replace ("{count}", juce::String (acceptableFolders.size())) };
}

bool FolderDropClassifier::isMidiPath (const juce::String& path)
{
    return path.endsWithIgnoreCase (".mid") || path.endsWithIgnoreCase (".midi") || path.endsWithIgnoreCase (".kar");
}

juce::StringArray FolderDropClassifier::midiPathsAmong (const juce::StringArray& paths)
{
    juce::StringArray out;
    for (const auto& p : paths)
        if (isMidiPath (p))
            out.add (p);
    return out;
}
} // namespace quillo::ui
