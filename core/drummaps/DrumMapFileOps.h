#pragma once

#include "core/drummaps/DrumMapProcessor.h"

#include <juce_core/juce_core.h>

#include <vector>

// File operations on the mapping files of a drum_mappings folder: naming,
// finding by name, writing, renaming (also case-only) and trashing. Static, no
// state; any thread, though two callers renaming in one folder at once may see
// Failed or NameTaken.
struct DrumMapFileOps
{
    enum class RenameResult
    {
        Done = 0,
        SameName = 1,
        IllegalName = 2,
        NameTaken = 3, // compared without regard to letter case
        Failed = 4
    };

    // "<stem>.csv" for a user's mapping name, or empty when the name cannot be used
    // (also when it would be hidden or holds a character that cannot be shown).
    static juce::String legalMappingFileName (const juce::String& name);

    // On Done, newFileNameOut holds the new file name; untouched otherwise.
    static RenameResult renameMapping (const juce::File& folder, const juce::String& oldFileName,
                                       const juce::String& newName, juce::String& newFileNameOut);

    // False when the file is not an existing file or the move to the Trash fails.
    static bool trashMapping (const juce::File& file);

    // The mapping file called fileName inside folder; empty when the name comes
    // with a path (separators, "..", absolute), so names from tool calls and
    // loopback commands never reach outside the folder.
    static juce::File resolveMappingFile (const juce::File& folder, const juce::String& fileName);

    // Writes toCSV of the rows with CR LF line ends (UTF-8, no byte-order mark),
    // replacing the file in one step. Refuses rows that would not read back the
    // same (Parser::checkWritable), with its text in errorOut. When the file could not
    // be written, causeOut (may be null) gets why ("read-only volume", "disk full"), which
    // errorOut's text ends with too.
    static bool writeMappingFile (const juce::File& file, const std::vector<DrumMapProcessor::DrumMapRow>& rows,
                                  juce::String* errorOut, juce::String* causeOut = nullptr);
};
