/*
 * Gathers what a rename preview works on by joining library rows with the state of the disk.
 * loadRenameInputs walks the items once: inputFor builds one input per item, and namesInFolder
 * lists a folder when its path first turns up. No item is dropped, so the inputs stay in step with
 * the items even when a file or its row is missing.
 */
#include "library/rename/RenameInputs.h"

#include "app/platform/DirectoryReader.h"
#include "core/analysis/MidiMetadata.h"
#include "library/browse/FileRecordReads.h"
#include "library/browse/SongClassification.h"
#include "library/db/LibraryConnection.h"

#include <cmath>

namespace
{
// Names that are not valid UTF-8 cannot be compared with a new name; they are left out.
juce::StringArray namesInFolder (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : quillo::platform::readFolder (folder.getFullPathName().toStdString()))
        if (juce::CharPointer_UTF8::isValidString (entry.name.c_str(), (int) entry.name.size()))
            names.add (juce::String::fromUTF8 (entry.name.c_str(), (int) entry.name.size()));
    return names;
}

QuilloRename::PreviewInput inputFor (const LibraryConnection& db, const RenameInputItem& item)
{
    const auto record = FileRecordReads::getMidiFileById (db, item.id);
    // A path that is not absolute becomes an empty File, so its names come out empty and it counts
    // as missing.
    const juce::File file = juce::File::isAbsolutePath (item.path) ? juce::File (item.path) : juce::File();
    const auto fileName = file.getFileName();

    QuilloRename::PreviewInput input;
    input.id = item.id;
    input.path = item.path;
    auto& facts = input.facts;
    facts.oldName = file.getFileNameWithoutExtension();
    facts.extension = file.getFileExtension();
    facts.type = record.found ? SongClassification::getDisplayType (record.midiClassification, record.trackCount, record.isDrum,
                                                                     record.duration, record.tempo)
                              : juce::String();
    facts.key = record.key;
    facts.keyUnsure = record.keyUnsure;
    facts.tempo = record.tempo;
    facts.tempoFromName = MidiMetadata::extractTempoFromFilename (fileName);
    // Rounds to the nearest whole number, halves away from zero: 7.5 gives 8.
    facts.bars = (std::int32_t) std::lround (record.duration);
    facts.genre = record.genre;
    facts.folder = file.getParentDirectory().getFileName();
    // A folder at the path is as unusable as nothing there.
    input.fileMissing = ! file.existsAsFile();
    // Set only for a file that is there, so the two flags are never both true.
    input.folderReadOnly = ! input.fileMissing && ! file.getParentDirectory().hasWriteAccess();
    return input;
}
} // namespace

RenameInputs loadRenameInputs (const LibraryConnection& db, const std::vector<RenameInputItem>& items)
{
    RenameInputs result;
    result.inputs.reserve (items.size());
    for (const auto& item : items)
    {
        result.inputs.push_back (inputFor (db, item));
        if (! juce::File::isAbsolutePath (item.path))
            continue;
        const auto folder = juce::File (item.path).getParentDirectory();
        const auto key = folder.getFullPathName();
        // Looked up before emplace, whose arguments are evaluated first: without the test, 200
        // files in one folder would list it 200 times.
        if (result.folderNames.find (key) == result.folderNames.end())
            result.folderNames.emplace (key, namesInFolder (folder));
    }
    return result;
}
