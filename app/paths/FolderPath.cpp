#include "app/paths/FolderPath.h"

namespace quillo::FolderPath
{
juce::String normalised (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    // The framework leaves a leading "//" and a final "/." as they are; each
    // dropped part may uncover another, so go on until nothing changes.
    auto text = juce::File (path).getFullPathName();
    for (juce::String before; text != before;)
    {
        before = text;
        while (text.startsWith ("//"))
            text = text.substring (1);
        while (text.endsWith ("/."))
            text = text.dropLastCharacters (2);
        while (text.length() > 1 && text.endsWithChar ('/'))
            text = text.dropLastCharacters (1);
        text = juce::File (text.isEmpty() ? juce::String ("/") : text).getFullPathName();
    }
    return text;
}
} // namespace quillo::FolderPath
