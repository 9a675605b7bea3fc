/*
 * Fills a fresh song library with fixed folders and files, so that browse tests can query it and
 * know the answers. BrowseLibrary::build opens the database, registers the folders, then hands a
 * table of FileRow values one by one to addFileRow, which turns each into one INSERT. The order
 * matters, because the rows carry the folder ids that registration returned. Failure travels as an
 * id below 1 from the helpers and as false from build, so a test has to check build before it
 * relies on the ids. addFileRow also works on its own, with a database a test has opened itself.
 */
#include "tests/library/browse/BrowseTestLibrary.h"

#include "library/db/WatchedFolderRows.h"
#include "tests/library/LibraryTestSupport.h"

#include <sqlite3.h>

namespace quillo::test
{
// Returns the id of the new row, or 0 when the statement can't be prepared or run. A field still
// at its null marker is not bound at all, and SQLite reads an unbound parameter as NULL, so one
// INSERT text serves full and sparse rows alike.
std::int64_t addFileRow (QuilloDatabase& db, const FileRow& row)
{
    // ?1 is used twice: file_name and relative_path both get the bare file name, even for a nested
    // file, so "/lib/Main/Sub/Deeper/Pluck.mid" stores "Pluck.mid" in both. date_added is 1 in
    // each row and can't tell rows apart by age. Parameter numbers therefore differ from column
    // positions: key is the sixth column but ?4.
    LibraryStatement insert (db.connection(),
                                      "INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added, key,"
                                      " duration, tempo, track_count, rating, genre, midi_classification, time_signature, description,"
                                      " instruments_data, last_played, note_count, file_size)"
                                      " VALUES (?1, ?2, ?3, ?1, 1, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
    if (! insert)
        return 0;
    // A null pointer leaves the column NULL while "" is still bound, which keeps an empty key
    // apart from a missing one. fromUTF8 matters for values such as "Grüße", since the plain char
    // constructor of juce::String expects ASCII.
    auto text = [&] (int index, const char* value) {
        if (value != nullptr)
            insert.bind (index, juce::String::fromUTF8 (value));
    };
    // The marker is passed per column because 0 isn't a gap everywhere: a tempo, rating or track
    // count of 0 has to be stored, so those compare with nullInt, while a folder id, play time or
    // file size of 0 means NULL.
    auto integer = [&] (int index, std::int64_t value, std::int64_t null) {
        if (value != null)
            insert.bind (index, value);
    };
    // Takes what follows the last slash. A backslash is an ordinary character here, so
    // "/lib/Main/back\slash.mid" gives the name "back\slash.mid".
    insert.bind (1, row.path.fromLastOccurrenceOf ("/", false, false));
    insert.bind (2, row.path);
    integer (3, row.folderId, 0);
    text (4, row.key);
    // Comparing doubles exactly works because an unset duration holds this very constant and not a
    // computed value. A duration of 0 is stored as 0.
    if (row.duration != nullReal)
        insert.bind (5, row.duration);
    integer (6, row.tempo, nullInt);
    integer (7, row.trackCount, nullInt);
    integer (8, row.rating, nullInt);
    text (9, row.genre);
    text (10, row.classification);
    text (11, row.timeSignature);
    text (12, row.description);
    text (13, row.instruments);
    integer (14, row.lastPlayed, 0);
    integer (15, row.noteCount, nullInt);
    integer (16, row.fileSize, 0);
    if (! insert.stepDone())
        return 0;
    // SQLite keeps this id per connection and overwrites it at the next insert, so it is read
    // before anything else runs on the connection.
    return (std::int64_t) sqlite3_last_insert_rowid (db.connection());
}

// Stops with false at the first step that fails and leaves whatever was written before it. ids is
// appended to and not cleared, so call this once per object; after a second call the positions in
// ids would no longer start with the new rows.
bool BrowseLibrary::build (const juce::String& name)
{
    if (! db.open (freshLibraryFile (name)))
        return false;
    mainFolder = addFolder (db, "/lib/Main");
    subFolder = addFolder (db, "/lib/Main/Sub");
    main2Folder = addFolder (db, "/lib/Main2");
    // Goes to upsertWatchedFolder directly because the last argument, true, is what marks a drum
    // folder.
    drumFolder = WatchedFolderRows::upsertWatchedFolder (db, "/lib/Drums", "Drums", true);
    // Perc gets no folder id of its own. Its files carry mainFolder's id and can be told from the
    // rest of /lib/Main by path alone.
    if (mainFolder < 1 || subFolder < 1 || main2Folder < 1 || drumFolder < 1 || ! WatchedFolderRows::addDrumSubfolderPath (db, mainFolder, "/lib/Main/Perc"))
        return false;

    const auto m = mainFolder, s = subFolder, m2 = main2Folder, d = drumFolder;
    // Many rows are near misses, so check which case a row covers before changing it.
    // /lib/Main/Percussion shares its first letters with the drum subfolder Perc but lies outside
    // it. Stray.mid has a path under /lib/Main2 but the id of /lib/Main. "Kick Loop" and "kick
    // loop" differ in case only, and "100%" and "Lead_under" contain LIKE wildcards. Tests may
    // depend on exact totals, so an added row can shift counts as well as positions.
    const FileRow rows[] = {
        { .path = "/lib/Main/Kick Loop.mid", .folderId = m, .key = "C major", .duration = 4, .tempo = 120, .trackCount = 1, .rating = 5,
          .genre = "House;Techno", .classification = "drums", .timeSignature = "4/4", .description = "punchy kick", .instruments = "Drums",
          .lastPlayed = 5000, .noteCount = 64, .fileSize = 1000 },
        { .path = "/lib/Main2/kick loop.mid", .folderId = m2, .key = "C minor", .duration = 8, .tempo = 120, .trackCount = 1, .rating = 0,
          .genre = " house ;;ambient", .classification = "drums", .timeSignature = "4/4" },
        { .path = "/lib/Main/Bass Line.mid", .folderId = m, .key = "C# minor", .duration = 16, .tempo = 128, .trackCount = 2, .rating = 3,
          .genre = "Deep;house", .classification = "bass", .timeSignature = "4/4", .description = "warm sub", .instruments = "Bass",
          .noteCount = 120 },
        { .path = "/lib/Main/Chords 100% Pure.mid", .folderId = m, .key = "Db major", .duration = 32, .tempo = 100, .trackCount = 4,
          .rating = 4, .genre = "Tech House", .classification = "bass;chord", .timeSignature = "6/8", .instruments = "Piano; Strings" },
        { .path = "/lib/Main/Lead_under score.mid", .folderId = m, .key = "A minor (C major)", .duration = 8, .tempo = 140, .trackCount = 3,
          .rating = 2, .genre = "Trance", .classification = "melody", .timeSignature = "4/4", .description = "50% wet" },
        { .path = "/lib/Main/back\\slash.mid", .folderId = m, .key = "", .duration = 0, .tempo = 0, .trackCount = 0, .rating = 1,
          .genre = "", .classification = "", .timeSignature = "3/4" },
        { .path = "/lib/Main/nulls.mid", .folderId = m },
        { .path = "/lib/Main/Song Full.mid", .folderId = m, .key = "F# minor", .duration = 64, .tempo = 120, .trackCount = 6, .rating = 5,
          .genre = "Pop", .classification = "bass;chord;melody", .timeSignature = "4/4", .instruments = "Piano; Bass; Drums" },
        { .path = "/lib/Main/Short Song.mid", .folderId = m, .key = "G major", .duration = 16, .tempo = 140, .trackCount = 4,
          .genre = "Pop", .classification = "bass;chord" },
        { .path = "/lib/Main/Three Tracks.mid", .folderId = m, .key = "E minor", .duration = 40, .tempo = 90, .trackCount = 3,
          .classification = "bass" },
        { .path = "/lib/Main/Perc/Shaker.mid", .folderId = m, .key = "D major", .duration = 4, .tempo = 95, .trackCount = 5, .rating = 3,
          .genre = "Latin", .classification = "drums", .timeSignature = "4/4" },
        { .path = "/lib/Main/Perc/Conga Song.mid", .folderId = m, .key = "Eb major", .duration = 40, .tempo = 100, .trackCount = 5,
          .classification = "drums", .instruments = "Percussion" },
        { .path = "/lib/Main/Percussion/Bongo.mid", .folderId = m, .key = "B minor", .duration = 2, .tempo = 85, .trackCount = 1,
          .classification = "drums" },
        { .path = "/lib/Main/Sub/Pad Warm.mid", .folderId = s, .key = "Ab major", .duration = 16, .tempo = 70, .trackCount = 2, .rating = 4,
          .genre = "Ambient", .classification = "pad", .description = "slow pad", .instruments = "Synth Pad" },
        { .path = "/lib/Main/Sub/Arp Fast.mid", .folderId = s, .key = "Bb minor", .duration = 4, .tempo = 174, .trackCount = 1,
          .genre = "DnB", .classification = "arpeggios", .timeSignature = "4/4", .instruments = "Synth" },
        { .path = "/lib/Main/Sub/Deeper/Pluck.mid", .folderId = s, .key = "E major", .duration = 2, .tempo = 124, .trackCount = 1,
          .rating = 2, .genre = "house", .classification = "plucks" },
        { .path = "/lib/Main2/Sibling.mid", .folderId = m2, .key = "C major", .duration = 8, .tempo = 110, .trackCount = 2,
          .genre = "Funk", .classification = "bass" },
        { .path = "/lib/Main2/Other Kick.mid", .folderId = m2, .key = "Cm", .duration = 1, .tempo = 130, .trackCount = 1,
          .classification = "drums" },
        { .path = "/lib/Drums/Break 01.mid", .folderId = d, .key = "C major", .duration = 4, .tempo = 170, .trackCount = 1, .rating = 4,
          .genre = "DnB", .classification = "drums", .instruments = "Drums" },
        { .path = "/lib/Drums/Break 02.mid", .folderId = d, .duration = 4, .tempo = 170, .trackCount = 1, .classification = "drums" },
        { .path = "/lib/Drums/Kit Song.mid", .folderId = d, .key = "G minor", .duration = 48, .tempo = 120, .trackCount = 8,
          .classification = "drums" },
        { .path = "/lib/Drums/Fill.mid", .folderId = d, .duration = 1, .tempo = 0, .trackCount = 1, .classification = "drums" },
        { .path = "/lib/Loose/Orphan Melody.mid", .folderId = 0, .key = "F major", .duration = 8, .tempo = 105, .trackCount = 1,
          .rating = 1, .genre = "Jazz;Funk", .classification = "melody", .timeSignature = "4/4", .description = "hip-hop feel" },
        { .path = juce::String::fromUTF8 ("/lib/Loose/ÄÖÜ Umlaut.mid"), .folderId = 0, .key = "B major", .duration = 12, .tempo = 98, .trackCount = 2,
          .genre = "Schlager", .classification = "melody;chord", .description = "Grüße" },
        { .path = "/lib/Main/Vocal Chop.mid", .folderId = m, .key = "A minor", .duration = 2, .tempo = 128, .trackCount = 1, .rating = 0,
          .genre = "house;Garage", .classification = "melody", .timeSignature = "4/4", .lastPlayed = 9000 },
        { .path = "/lib/Main/Strings.mid", .folderId = m, .key = "D minor", .duration = 24, .tempo = 60, .trackCount = 4, .rating = 3,
          .genre = "Cinematic", .classification = "pad;chord", .timeSignature = "3/4", .instruments = "Strings" },
        { .path = "/lib/Main/Reese.mid", .folderId = m, .key = "F minor", .duration = 8, .tempo = 172, .trackCount = 1, .rating = 5,
          .genre = "DnB", .classification = "bass", .timeSignature = "4/4" },
        { .path = "/lib/Main/Organ House.mid", .folderId = m, .key = "Gb major", .duration = 8, .tempo = 124, .trackCount = 2,
          .genre = "House", .classification = "chord", .timeSignature = "4/4" },
        { .path = "/lib/Main/Guitar.mid", .folderId = m, .key = "e minor", .duration = 12.5, .tempo = 96, .trackCount = 1,
          .genre = "Rock", .classification = "melody", .timeSignature = "12/8", .instruments = "Guitar" },
        { .path = "/lib/Main/Unknown Key.mid", .folderId = m, .key = "X weird", .duration = 8, .tempo = 126, .trackCount = 1,
          .classification = "plucks" },
        { .path = "/lib/Main/Brass Stabs.mid", .folderId = m, .key = "Bb major", .duration = 4, .tempo = 115, .trackCount = 2, .rating = 2,
          .genre = "Funk", .classification = "chord", .timeSignature = "4/4", .instruments = "Brass" },
        { .path = "/lib/Main2/Stray.mid", .folderId = m, .key = "A minor", .duration = 4, .tempo = 122, .trackCount = 1,
          .classification = "melody" },
        { .path = "/lib/Main/Toms.mid", .folderId = m, .key = "C major", .duration = 40, .tempo = 120, .trackCount = 5,
          .classification = "drums", .instruments = "Drums" },
    };
    // Stopping at the first failure keeps ids parallel to the table: ids[0] is "Kick Loop.mid" and
    // ids[6] is "nulls.mid".
    for (const auto& row : rows)
    {
        const auto id = addFileRow (db, row);
        if (id < 1)
            return false;
        ids.push_back (id);
    }
    return true;
}
} // namespace quillo::test
