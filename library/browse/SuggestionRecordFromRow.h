#pragma once

#include "library/db/LibraryStatement.h"
#include "library/records/RecordDeclarations.h"

// The light record from a statement on a row whose columns begin with id, file name, file
// path, key, duration, tempo, note count, track count, file size, classification and (when
// present) last modified; the score members keep their defaults. The statement's thread.
LibraryBrowse::SuggestionRecord suggestionRecordFromRow (const LibraryStatement& statement);

// Those columns of midi_files, as a statement selects them.
extern const char* const suggestionRecordColumns;
