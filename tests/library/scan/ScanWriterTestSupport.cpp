/*
 * Builds the inputs for scan writer tests and dumps a library as text so that two libraries can be
 * compared. A MIDI file is written first, then a record is made from it; the size and time come
 * from disk while the musical values are fixed. The dumps read the library file through a separate
 * raw connection and sort their rows, so equal content gives equal lists.
 */
#include "tests/library/scan/ScanWriterTestSupport.h"

#include "app/platform/FileTimes.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

namespace quillo::test
{
juce::File writeScanMidi (const juce::File& file, int notes)
{
    std::vector<TestNote> track;
    // The first value wraps after twelve notes while the position keeps growing: i = 12 gives 60
    // again, at 5760.
    for (int i = 0; i < notes; ++i)
        track.push_back ({ 60 + (i % 12), i * 480, 240, 100 });
    return MidiFileBuilder().tempo (120.0).notes (0, track).writeTo (file);
}

// The note count stays 2 and the duration 2.0 whatever the file holds, so tests must not expect
// them to follow the notes argument.
MidiFileWrite scanRecordFor (const juce::File& file, std::int64_t folderId, const juce::File& root)
{
    MidiFileWrite record;
    record.fileName = file.getFileName();
    record.filePath = file.getFullPathName();
    record.relativePath = file.getRelativePathFrom (root);
    record.key = "C";
    record.watchedFolderId = folderId;
    record.duration = 2.0;
    record.tempo = 120;
    record.noteCount = 2;
    record.trackCount = 1;
    record.fileSize = file.getSize();
    record.lastModified = quillo::platform::modificationTimeMs (file);
    record.timeSignature = "4/4";
    record.midiClassification = "melody";
    record.instrumentsData = "Piano";
    record.fingerprint.version = 2;
    record.fingerprint.melodyIntervals = { 2, 2 };
    record.fingerprint.rhythmOnsets = { 0.0f, 1.0f };
    record.galaxyVector.version = 2;
    record.galaxyVector.vector.assign (58, 0.5f);
    record.galaxyVector.quality = 1;
    record.hasGalaxyVector = true;
    return record;
}

juce::File freshScanFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("scan-writer").getChildFile (name);
    // Removes what an earlier run left, so old files cannot mix with the new ones.
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
juce::StringArray storedScanValues (const juce::File& libraryFile)
{
    RawSqlite raw (libraryFile);
    // Builds the SELECT expression from the table's actual columns, so a column added to the
    // schema is compared without a change here. For tempo with alias m it yields 'tempo=' ||
    // quote(m.tempo). quote turns NULL into text; a bare NULL would make the whole joined row
    // NULL.
    const auto quoted = [&raw] (const juce::String& table, const juce::String& alias, const juce::StringArray& skip)
    {
        juce::StringArray columns;
        for (const auto& column : raw.queryColumn ("SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid"))
            if (! skip.contains (column))
                columns.add ("'" + column + "=' || quote(" + alias + "." + column + ")");
        return columns.joinIntoString (" || '|' || ");
    };
    juce::StringArray values;
    values.addArray (raw.queryColumn ("SELECT " + quoted ("midi_files", "m", { "id", "date_added", "created_at", "updated_at" })
                                      + " FROM midi_files m ORDER BY m.file_path"));
    // Joined to midi_files to key the row by path, since file ids may differ between libraries.
    values.addArray (raw.queryColumn ("SELECT m.file_path || '|' || " + quoted ("midi_fingerprints", "f", { "file_id" })
                                      + " FROM midi_fingerprints f JOIN midi_files m ON m.id = f.file_id ORDER BY m.file_path"));
    values.addArray (raw.queryColumn ("SELECT m.file_path || '|' || " + quoted ("galaxy_vectors", "g", { "file_id" })
                                      + " FROM galaxy_vectors g JOIN midi_files m ON m.id = g.file_id ORDER BY m.file_path"));
    values.addArray (raw.queryColumn ("SELECT folder_path || '|' || file_count FROM watched_folders ORDER BY id"));
    return values;
}

juce::StringArray schemaText (const juce::File& libraryFile)
{
    RawSqlite raw (libraryFile);
    // SQLite keeps no text for its automatic indexes, and without COALESCE their whole line would
    // be NULL.
    return raw.queryColumn ("SELECT type || '|' || name || '|' || tbl_name || '|' || COALESCE(sql, '') FROM sqlite_master"
                            " WHERE name NOT LIKE 'sqlite_stat%' ORDER BY name");
}

} // namespace quillo::test
