/*
 * Decides whether dragged folders may be dropped and which caption says so. acceptableFolderDrops
 * filters the payload, and verdictFor turns what is left into a yes or no with its text. The MIDI
 * helpers go by the extension alone and do not look at the disk.
 */
#include "ui/sidebar/FolderDropClassifier.h"

#include <algorithm>

namespace quillo::ui
{
bool FolderDropClassifier::payloadHasDirectory (const juce::StringArray& paths)
{
    for (const auto& p : paths)
        if (juce::File::isAbsolutePath (p) && juce::File (p).isDirectory())
            return true;
    return false;
}

namespace
{
bool clash (const juce::String& a, const juce::String& b)
{
    // The added slash keeps siblings with a common beginning apart: /m/ab does not clash with
    // /m/a, but /m/a/b does.
    return a == b || a.startsWith (b + "/") || b.startsWith (a + "/");
}
} // namespace

juce::StringArray FolderDropClassifier::acceptableFolderDrops (const juce::StringArray& paths, const juce::Array<juce::File>& watchedRoots)
{
    juce::StringArray accepted;
    for (const auto& p : paths)
    {
        if (! juce::File::isAbsolutePath (p) || ! juce::File (p).isDirectory())
            continue;
        const auto path = juce::File (p).getFullPathName();
        const auto clashes = [&path] (const juce::String& other) { return clash (path, other); };
        // Folders accepted earlier count too, so the first of two nested ones wins: /m/a/b
        // followed by /m/a keeps only /m/a/b.
        if (std::any_of (watchedRoots.begin(), watchedRoots.end(), [&] (const juce::File& root) { return clashes (root.getFullPathName()); })
            || std::any_of (accepted.begin(), accepted.end(), clashes))
            continue;
        accepted.add (path);
    }
    return accepted;
}

FolderDropClassifier::Verdict FolderDropClassifier::verdictFor (const juce::StringArray& paths, const juce::StringArray& acceptableFolders)
{
    // Expects acceptableFolders to come from the same paths. A folder in the payload must then
    // have clashed with a watched root, since the first one has no accepted folder to clash with.
    if (acceptableFolders.isEmpty())
        return { false, payloadHasDirectory (paths) ? TRANS ("Folder already watched") : TRANS ("Files not accepted, only folders") };
    if (acceptableFolders.size() == 1)
        return { true, TRANS ("Drop folder: {name}").replace ("{name}", juce::File (acceptableFolders[0]).getFileName()) };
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
