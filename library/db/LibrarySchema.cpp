/*
 * Holds the SQL texts and name lists that define the library database: what a new library is
 * created with, what an older one gets added, and what a complete one has. The lists depend on
 * each other by order and by name, since an index or trigger can only be made once its table and
 * columns exist. Creating statements leave an existing table as it is, so columns that came to a
 * table later have an ALTER of their own, and indexes on such columns are kept apart. Lists of
 * statements end with a null pointer, while the other arrays have a fixed size.
 */
#include "library/db/LibrarySchema.h"

namespace LibrarySchema
{
// Run from first to last, as the indexes and triggers need the tables above them. "IF NOT EXISTS"
// makes a repeat harmless but also means that a changed column here never reaches an existing
// table; that takes an entry in columnAdditions. The CHECK ranges refuse a rating of 6 or a
// semitone offset of 12 but let NULL pass. The timestamp triggers update the row they fired for;
// this does not loop as long as SQLite's recursive triggers stay off, which is the default.
const char* const createStatements[] = {
    "CREATE TABLE IF NOT EXISTS watched_folders ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " folder_path TEXT UNIQUE NOT NULL,"
    " display_name TEXT NOT NULL,"
    " enabled INTEGER DEFAULT 1,"
    " date_added INTEGER NOT NULL,"
    " last_scan INTEGER,"
    " file_count INTEGER DEFAULT 0,"
    " is_online INTEGER DEFAULT 1,"
    " display_order INTEGER DEFAULT 0,"
    " is_drum INTEGER DEFAULT 0,"
    " created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,"
    " updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)",

    // key_source, key_unsure and classification_source are added by the column steps.
    "CREATE TABLE IF NOT EXISTS midi_files ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " file_name TEXT NOT NULL,"
    " file_path TEXT UNIQUE NOT NULL,"
    " watched_folder_id INTEGER,"
    " relative_path TEXT,"
    " key TEXT,"
    " duration REAL,"
    " tempo INTEGER,"
    " note_count INTEGER,"
    " track_count INTEGER,"
    " file_size INTEGER,"
    " last_modified INTEGER,"
    " rating INTEGER DEFAULT 0 CHECK(rating >= 0 AND rating <= 5),"
    " description TEXT,"
    " octave_offset INTEGER DEFAULT 0 CHECK(octave_offset >= -4 AND octave_offset <= 4),"
    " semitone_offset INTEGER DEFAULT 0 CHECK(semitone_offset >= -11 AND semitone_offset <= 11),"
    " date_added INTEGER NOT NULL,"
    " last_accessed INTEGER,"
    " last_played INTEGER,"
    " play_count INTEGER DEFAULT 0,"
    " instruments_data TEXT,"
    " midi_classification TEXT,"
    " genre TEXT,"
    " genre_source TEXT DEFAULT 'auto',"
    " time_signature TEXT,"
    " created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,"
    " updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,"
    " FOREIGN KEY (watched_folder_id) REFERENCES watched_folders(id) ON DELETE CASCADE)",

    "CREATE TABLE IF NOT EXISTS app_config ("
    " key TEXT PRIMARY KEY,"
    " value TEXT,"
    " updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)",

    "CREATE INDEX IF NOT EXISTS idx_midi_files_folder ON midi_files(watched_folder_id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_folder_filename ON midi_files(watched_folder_id, file_name)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_file_name ON midi_files(file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_key ON midi_files(key)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_tempo ON midi_files(tempo)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_rating ON midi_files(rating)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_last_played ON midi_files(last_played)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_play_count ON midi_files(play_count)",

    "CREATE TRIGGER IF NOT EXISTS update_midi_files_timestamp AFTER UPDATE ON midi_files BEGIN"
    " UPDATE midi_files SET updated_at = CURRENT_TIMESTAMP WHERE id = NEW.id; END",
    "CREATE TRIGGER IF NOT EXISTS update_watched_folders_timestamp AFTER UPDATE ON watched_folders BEGIN"
    " UPDATE watched_folders SET updated_at = CURRENT_TIMESTAMP WHERE id = NEW.id; END",
    "CREATE TRIGGER IF NOT EXISTS update_app_config_timestamp AFTER UPDATE ON app_config BEGIN"
    " UPDATE app_config SET updated_at = CURRENT_TIMESTAMP WHERE key = NEW.key; END",
    nullptr
};

// An external-content table: it stores the search index only and reads the texts from midi_files,
// so its column names must exist there. SQLite does not keep the two in step; the triggers in
// ftsTriggers do. To remove an entry they must hand over the exact old texts: renaming row 12 from
// a.mid to b.mid sends 'delete' with a.mid, then inserts 12 with b.mid. Because id is an INTEGER
// PRIMARY KEY, VACUUM does not renumber the rows the index points to. Rows older than this table
// are not indexed until it is rebuilt.
const char* const createFtsTable =
    "CREATE VIRTUAL TABLE IF NOT EXISTS midi_files_fts USING fts5("
    "file_name, description, instruments_data, content=midi_files, content_rowid=id)";

// The leading test puts rows without a value last in both directions: it is 0 for tempo 120 and 1
// for tempo 0 or NULL, and it stays ascending in the DESC indexes. Name and id stay ascending too,
// so one index read backwards cannot serve both directions, as it would reverse the ties and bring
// the empty rows first. SQLite uses such an index for sorting only when the query's ORDER BY has
// the same expressions and collations. The genre indexes need the genre column, so an older table
// must have had its column step before.
const char* const browseSortIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_midi_files_sort_name_desc ON midi_files(file_name COLLATE NOCASE DESC, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_sort_key ON midi_files((key IS NULL OR key=''), key COLLATE NOCASE,"
    " file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_sort_key_desc ON midi_files((key IS NULL OR key=''), key COLLATE NOCASE DESC,"
    " file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_sort_tempo ON midi_files((tempo IS NULL OR tempo=0), tempo,"
    " file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_sort_tempo_desc ON midi_files((tempo IS NULL OR tempo=0), tempo DESC,"
    " file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_sort_duration ON midi_files((duration IS NULL OR duration=0), duration,"
    " file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_sort_duration_desc ON midi_files((duration IS NULL OR duration=0), duration DESC,"
    " file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_sort_rating ON midi_files((rating IS NULL OR rating=0), rating,"
    " file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_sort_rating_desc ON midi_files((rating IS NULL OR rating=0), rating DESC,"
    " file_name COLLATE NOCASE, id)",
    // Covering for the key, tempo and genre filtered pages and counts, which then read
    // and sort ids and names only.
    "CREATE INDEX IF NOT EXISTS idx_midi_files_key_tempo ON midi_files(key, tempo, file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_genre_name ON midi_files(genre, file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_key_genre ON midi_files(key, genre, file_name COLLATE NOCASE, id)",
    // A genre matched by several stored lists is read in name order from this index
    // alone, instead of a table lookup for every file.
    "CREATE INDEX IF NOT EXISTS idx_midi_files_name_genre ON midi_files(file_name COLLATE NOCASE, id, genre)",
    nullptr
};

// Without a rowid the table itself is stored in primary key order, so the files of one collection
// lie together and are read as one range. The key also refuses the same file twice in one
// collection. Must stay above createStatementsAfterFts, which copies this pointer when it is
// initialized; within a file that happens in order of definition.
const char* const createCollectionMembership =
    "CREATE TABLE IF NOT EXISTS collection_membership ("
    " collection_ref INTEGER NOT NULL,"
    " file_id INTEGER NOT NULL,"
    " PRIMARY KEY (collection_ref, file_id),"
    " FOREIGN KEY (collection_ref) REFERENCES collection_keys(id) ON DELETE CASCADE,"
    " FOREIGN KEY (file_id) REFERENCES midi_files(id) ON DELETE CASCADE"
    ") WITHOUT ROWID";

// The primary key starts with collection_ref and cannot find rows by file. Without this index,
// each deleted midi_files row would make the cascade scan the whole membership table.
const char* const createCollectionMembershipIndex =
    "CREATE INDEX IF NOT EXISTS idx_collection_membership_file ON collection_membership(file_id)";

// Each index follows its table. midi_fingerprints and galaxy_vectors hold at most one row per
// file, as file_id is their whole key, while galaxy_layout can hold one per file and layout
// version. Their rows go with the file, but only on connections with foreign keys switched on. A
// subfolder path is unique within its watched folder, so two watched folders can both have
// "Drums". Columns that also appear in columnAdditions, such as articulation_score with its
// default of 128, must keep the same type and default in both places, or new and upgraded
// libraries would differ.
const char* const createStatementsAfterFts[] = {
    "CREATE TABLE IF NOT EXISTS collection_keys ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " collection_key TEXT UNIQUE NOT NULL)",
    createCollectionMembership,
    createCollectionMembershipIndex,
    "CREATE TABLE IF NOT EXISTS collection_stats ("
    " collection_id TEXT PRIMARY KEY,"
    " file_count INTEGER DEFAULT 0,"
    " total_duration REAL DEFAULT 0,"
    " avg_tempo REAL DEFAULT 0,"
    " last_updated TIMESTAMP DEFAULT CURRENT_TIMESTAMP)",
    "CREATE TABLE IF NOT EXISTS search_cache ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " query_hash TEXT UNIQUE NOT NULL,"
    " result_count INTEGER NOT NULL,"
    " result_ids BLOB,"
    " created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,"
    " expires_at TIMESTAMP)",
    "CREATE INDEX IF NOT EXISTS idx_search_cache_expires ON search_cache(expires_at)",
    // rhythm_codec is added by its column step.
    "CREATE TABLE IF NOT EXISTS midi_fingerprints ("
    " file_id INTEGER PRIMARY KEY,"
    " version INTEGER DEFAULT 1,"
    " melody_intervals BLOB,"
    " rhythm_onsets BLOB,"
    " chord_degrees BLOB,"
    " chord_count INTEGER DEFAULT 0,"
    " articulation_score INTEGER DEFAULT 128,"
    " FOREIGN KEY (file_id) REFERENCES midi_files(id) ON DELETE CASCADE)",
    "CREATE TABLE IF NOT EXISTS galaxy_vectors ("
    " file_id INTEGER PRIMARY KEY,"
    " version INTEGER DEFAULT 1,"
    " vector BLOB NOT NULL,"
    " snippet_offset REAL DEFAULT 0,"
    " quality INTEGER DEFAULT 0,"
    " FOREIGN KEY (file_id) REFERENCES midi_files(id) ON DELETE CASCADE)",
    "CREATE INDEX IF NOT EXISTS idx_galaxy_vectors_version ON galaxy_vectors(version)",
    "CREATE TABLE IF NOT EXISTS galaxy_layout ("
    " file_id INTEGER NOT NULL,"
    " layout_version INTEGER NOT NULL,"
    " x REAL NOT NULL,"
    " y REAL NOT NULL,"
    " earth_x REAL,"
    " earth_y REAL,"
    " PRIMARY KEY (file_id, layout_version),"
    " FOREIGN KEY (file_id) REFERENCES midi_files(id) ON DELETE CASCADE)",
    "CREATE TABLE IF NOT EXISTS galaxy_layout_meta ("
    " layout_version INTEGER PRIMARY KEY,"
    " created_at TEXT NOT NULL DEFAULT (datetime('now')),"
    " updated_at TEXT NOT NULL DEFAULT (datetime('now')),"
    " vector_count INTEGER NOT NULL,"
    " method TEXT NOT NULL,"
    " interpolated_count INTEGER DEFAULT 0,"
    " duration_ms INTEGER,"
    " trigger_reason TEXT,"
    " earth_grid_size INTEGER DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS drum_subfolder_paths ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " watched_folder_id INTEGER NOT NULL,"
    " subfolder_path TEXT NOT NULL,"
    " UNIQUE(watched_folder_id, subfolder_path),"
    " FOREIGN KEY (watched_folder_id) REFERENCES watched_folders(id) ON DELETE CASCADE)",
    "CREATE TABLE IF NOT EXISTS excluded_subfolder_paths ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " watched_folder_id INTEGER NOT NULL,"
    " subfolder_path TEXT NOT NULL,"
    " UNIQUE(watched_folder_id, subfolder_path),"
    " FOREIGN KEY (watched_folder_id) REFERENCES watched_folders(id) ON DELETE CASCADE)",
    nullptr
};

// Written the way SQLite stores a CREATE TRIGGER text, so that an open can tell an
// intact trigger from a missing or altered one by comparing sqlite_master.sql.
const Trigger ftsTriggers[3] = {
    { "midi_files_ai",
      "CREATE TRIGGER midi_files_ai AFTER INSERT ON midi_files BEGIN"
      " INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data)"
      " VALUES (new.id, new.file_name, new.description, new.instruments_data); END" },
    { "midi_files_ad",
      "CREATE TRIGGER midi_files_ad AFTER DELETE ON midi_files BEGIN"
      " INSERT INTO midi_files_fts(midi_files_fts, rowid, file_name, description, instruments_data)"
      " VALUES ('delete', old.id, old.file_name, old.description, old.instruments_data); END" },
    { "midi_files_au",
      "CREATE TRIGGER midi_files_au AFTER UPDATE ON midi_files BEGIN"
      " INSERT INTO midi_files_fts(midi_files_fts, rowid, file_name, description, instruments_data)"
      " VALUES ('delete', old.id, old.file_name, old.description, old.instruments_data);"
      " INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data)"
      " VALUES (new.id, new.file_name, new.description, new.instruments_data); END" },
};

// The same trigger as in createStatements but without "IF NOT EXISTS", which SQLite leaves out of
// the text it stores. The rest must match that statement to the character, spaces included, or an
// intact trigger would compare as altered. Run as it stands, the statement fails while a trigger
// of that name exists, so the old one has to be dropped first.
const Trigger fileTimestampTrigger = {
    "update_midi_files_timestamp",
    "CREATE TRIGGER update_midi_files_timestamp AFTER UPDATE ON midi_files BEGIN"
    " UPDATE midi_files SET updated_at = CURRENT_TIMESTAMP WHERE id = NEW.id; END"
};

// Each entry names the column to look for, the ALTER that adds it and the line to log. SQLite has
// no "IF NOT EXISTS" for columns and fails on a duplicate, so the column must be found missing
// first. Existing rows read the new column's default: genre_source gives 'auto', genre gives NULL.
// One step can cover several columns, even in two tables, as earthCoords does. An added column
// goes to the end of its table, so column order differs between new and upgraded libraries, and
// queries should go by name.
const ColumnAddition columnAdditions[16] = {
    { ColumnStep::genre, { "midi_files", "genre" }, "ALTER TABLE midi_files ADD COLUMN genre TEXT",
      "DB added genre column to midi_files" },
    { ColumnStep::genre, { "midi_files", "genre_source" }, "ALTER TABLE midi_files ADD COLUMN genre_source TEXT DEFAULT 'auto'",
      "DB added genre_source column to midi_files" },
    { ColumnStep::keySource, { "midi_files", "key_source" }, "ALTER TABLE midi_files ADD COLUMN key_source TEXT DEFAULT 'auto'",
      "DB added key_source column to midi_files" },
    { ColumnStep::keyUnsure, { "midi_files", "key_unsure" }, "ALTER TABLE midi_files ADD COLUMN key_unsure INTEGER DEFAULT 0",
      "DB added key_unsure column to midi_files" },
    { ColumnStep::classificationSource, { "midi_files", "classification_source" },
      "ALTER TABLE midi_files ADD COLUMN classification_source TEXT DEFAULT 'auto'",
      "DB added classification_source column to midi_files" },
    { ColumnStep::timeSignature, { "midi_files", "time_signature" }, "ALTER TABLE midi_files ADD COLUMN time_signature TEXT",
      "DB added time_signature column to midi_files" },
    { ColumnStep::semitoneOffset, { "midi_files", "semitone_offset" },
      "ALTER TABLE midi_files ADD COLUMN semitone_offset INTEGER DEFAULT 0 CHECK(semitone_offset >= -11 AND semitone_offset <= 11)",
      "DB added semitone_offset column to midi_files" },
    { ColumnStep::midiClassification, { "midi_files", "midi_classification" },
      "ALTER TABLE midi_files ADD COLUMN midi_classification TEXT", "DB added midi_classification column to midi_files" },
    { ColumnStep::rhythmCodec, { "midi_fingerprints", "rhythm_codec" },
      "ALTER TABLE midi_fingerprints ADD COLUMN rhythm_codec INTEGER DEFAULT 0", "DB added rhythm_codec column to midi_fingerprints" },
    { ColumnStep::watchedFolderIsDrum, { "watched_folders", "is_drum" },
      "ALTER TABLE watched_folders ADD COLUMN is_drum INTEGER DEFAULT 0", "DB added is_drum column to watched_folders" },
    { ColumnStep::chordFingerprint, { "midi_fingerprints", "chord_degrees" },
      "ALTER TABLE midi_fingerprints ADD COLUMN chord_degrees BLOB", "DB added chord_degrees column to midi_fingerprints" },
    { ColumnStep::chordFingerprint, { "midi_fingerprints", "chord_count" },
      "ALTER TABLE midi_fingerprints ADD COLUMN chord_count INTEGER DEFAULT 0", "DB added chord_count column to midi_fingerprints" },
    { ColumnStep::chordFingerprint, { "midi_fingerprints", "articulation_score" },
      "ALTER TABLE midi_fingerprints ADD COLUMN articulation_score INTEGER DEFAULT 128",
      "DB added articulation_score column to midi_fingerprints" },
    { ColumnStep::earthCoords, { "galaxy_layout", "earth_x" }, "ALTER TABLE galaxy_layout ADD COLUMN earth_x REAL",
      "DB added earth_x column to galaxy_layout" },
    { ColumnStep::earthCoords, { "galaxy_layout", "earth_y" }, "ALTER TABLE galaxy_layout ADD COLUMN earth_y REAL",
      "DB added earth_y column to galaxy_layout" },
    { ColumnStep::earthCoords, { "galaxy_layout_meta", "earth_grid_size" },
      "ALTER TABLE galaxy_layout_meta ADD COLUMN earth_grid_size INTEGER DEFAULT 0",
      "DB added earth_grid_size column to galaxy_layout_meta" },
};

// Kept out of createStatements because an older midi_files table may lack these columns, and
// creating an index on a missing column fails; they have to follow the additions of the same step.
// The last one is a partial index: it holds rows classified as 'drums' only, and SQLite considers
// it only for queries whose WHERE includes that condition.
const StepStatement columnStepIndexes[4] = {
    { ColumnStep::genre, "CREATE INDEX IF NOT EXISTS idx_midi_files_genre ON midi_files(genre)" },
    { ColumnStep::timeSignature, "CREATE INDEX IF NOT EXISTS idx_midi_files_time_signature ON midi_files(time_signature)" },
    { ColumnStep::midiClassification, "CREATE INDEX IF NOT EXISTS idx_midi_files_classification ON midi_files(midi_classification)" },
    { ColumnStep::midiClassification,
      "CREATE INDEX IF NOT EXISTS idx_midi_files_drums_key ON midi_files(key) WHERE midi_classification = 'drums'" },
};

// The names must match the CREATE statements above exactly. The size is written out: a name too
// many does not compile, but a name too few leaves a null pointer at the end, so the number has to
// change with the list. midi_files_fts comes from createFtsTable, the others from the two
// statement lists.
const char* const requiredTables[13] = {
    "watched_folders",   "midi_files",       "app_config",     "collection_keys",
    "collection_membership", "collection_stats", "search_cache", "midi_fingerprints",
    "galaxy_vectors",    "galaxy_layout",    "galaxy_layout_meta", "drum_subfolder_paths",
    "midi_files_fts",
};

// The three timestamp triggers come from createStatements and the three that feed the search index
// from ftsTriggers. Losing one of the latter raises no error by itself: the search index would
// just drift away from midi_files.
const char* const requiredTriggers[6] = {
    "update_midi_files_timestamp", "update_watched_folders_timestamp", "update_app_config_timestamp",
    "midi_files_ai",               "midi_files_ad",                    "midi_files_au",
};

// Eight of these come from createStatements, three from columnStepIndexes and three from the
// statements after the search table. The indexes of browseSortIndexes are not part of the list. A
// missing index changes the speed of a query, not its result.
const char* const requiredIndexes[14] = {
    "idx_midi_files_folder",         "idx_midi_files_folder_filename", "idx_midi_files_file_name",
    "idx_midi_files_key",            "idx_midi_files_tempo",           "idx_midi_files_rating",
    "idx_midi_files_last_played",    "idx_midi_files_play_count",      "idx_midi_files_genre",
    "idx_midi_files_classification", "idx_midi_files_time_signature",  "idx_collection_membership_file",
    "idx_search_cache_expires",      "idx_galaxy_vectors_version",
};

// A table can be present and still lack a column, since "IF NOT EXISTS" skips an existing table
// whatever its columns are; hence a list of columns beside the list of tables. Fifteen of them can
// be added by columnAdditions. The other four, display_order and those of the two collection
// tables, appear only in the CREATE TABLE texts. A column renamed there must be renamed here too.
const Column requiredColumns[19] = {
    { "watched_folders", "display_order" },
    { "watched_folders", "is_drum" },
    { "midi_files", "midi_classification" },
    { "midi_files", "genre" },
    { "midi_files", "genre_source" },
    { "midi_files", "key_source" },
    { "midi_files", "key_unsure" },
    { "midi_files", "classification_source" },
    { "midi_files", "time_signature" },
    { "midi_files", "semitone_offset" },
    { "collection_membership", "collection_ref" },
    { "collection_membership", "file_id" },
    { "collection_keys", "collection_key" },
    { "midi_fingerprints", "chord_degrees" },
    { "midi_fingerprints", "chord_count" },
    { "midi_fingerprints", "articulation_score" },
    { "galaxy_layout", "earth_x" },
    { "galaxy_layout", "earth_y" },
    { "galaxy_layout_meta", "earth_grid_size" },
};
} // namespace LibrarySchema
