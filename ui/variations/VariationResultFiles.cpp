/*
 * Decides which stack row suits a result and makes the file copies a drag hands over. The two
 * functions share no state: the first is a pure lookup, the second writes to the temporary drag
 * folder and reports only the copies that succeeded.
 */
#include "ui/variations/VariationResultFiles.h"

#include "app/platform/FileSystem.h"
#include "ui/notes/MidiDragExport.h"

#include <set>

namespace VariationResultFiles
{
int stackRowFor (const juce::String& id, const juce::String& classification)
{
    if (id == "drum_mutation" || id == "drums_ai")
        return 0;
    if (id == "bassfromchord")
        return 1;
    if (id == "chordgen")
        return 2;
    if (id == "melodyvariationy" || id == "melodyvariationmarkov" || id == "melody_ai_chords" || id == "melody_ai_attention")
        return 3;
    // The first word that matches wins: "Loops; Bass;Melody" gives 1, since "loops" matches
    // nothing.
    for (const auto& part : juce::StringArray::fromTokens (classification, ";", {}))
    {
        const auto word = part.trim().toLowerCase();
        if (word == "drums")
            return 0;
        if (word == "bass")
            return 1;
        if (word == "chord" || word == "harmony" || word == "pad")
            return 2;
        if (word == "melody" || word == "arpeggios")
            return 3;
    }
    return 3;
}

juce::StringArray copyForDrag (const std::vector<DragItem>& items)
{
    juce::StringArray paths;
    // The temporary folder is shared by every user: never copy through someone else's folder or link.
    const auto folder = MidiDragExport::privateTemporaryDragFolder();
    if (folder == juce::File())
        return paths;

    // Lower-case names, because "Lead.mid" and "lead.mid" are one file on a case-insensitive disk.
    std::set<juce::String> taken;
    for (const auto& item : items)
    {
        if (! item.file.existsAsFile())
            continue;
        auto name = item.exportName.isNotEmpty() ? item.exportName : item.file.getFileName();
        auto legalName = juce::File::createLegalFileName (name);
        if (juce::File::createFileWithoutCheckingPath (legalName).getFileExtension().isEmpty())
            legalName << ".mid";
        auto target = quillo::platform::fileBelow (folder, legalName);
        const auto stem = target.getFileNameWithoutExtension();
        const auto extension = target.getFileExtension();
        for (int n = 2; taken.count (target.getFileName().toLowerCase()) > 0; ++n)
            target = quillo::platform::fileBelow (folder, stem + "_" + juce::String (n) + extension);
        // Reserved before the copy is tried, so a failed copy still uses up its name.
        taken.insert (target.getFileName().toLowerCase());
        // Only a file from before this call can be here, as names of this call are in the set.
        if (target.existsAsFile())
            target.deleteFile();
        if (! target.isDirectory() && quillo::platform::copyToNewFile (item.file, target))
            paths.add (target.getFullPathName());
    }
    return paths;
}
} // namespace VariationResultFiles
