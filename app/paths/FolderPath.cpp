#include "app/paths/FolderPath.h"

namespace quillo::FolderPath
{
juce::String normalised (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    // A home path ("~", "~name") is the framework's to expand; the rest is resolved here
    // part by part: the framework drops the root along with a ".." that climbs above it,
    // so "/../x" would read as a path relative to the working folder.
    auto absolute = path;
    if (! path.startsWithChar ('/'))
    {
        const auto home = juce::File (path.upToFirstOccurrenceOf ("/", false, false)).getFullPathName();
        if (! home.startsWithChar ('/'))
            return {};
        absolute = home + path.fromFirstOccurrenceOf ("/", true, false);
    }

    juce::StringArray parts;
    for (const auto& part : juce::StringArray::fromTokens (absolute, "/", {}))
    {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
        {
            if (! parts.isEmpty())
                parts.remove (parts.size() - 1);
        }
        else
            parts.add (part);
    }
    return "/" + parts.joinIntoString ("/");
}
} // namespace quillo::FolderPath
