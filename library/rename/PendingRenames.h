#pragma once

#include <juce_core/juce_core.h>

class LibraryConnection;

// A batch rename cut off by a crash leaves its files under temporary names and the
// library holding the old paths. A writer that changes which files the library holds
// (a scan, a removal, another batch) finishes such renames first, or a scan would take
// the files for missing ones and their renamed copies for new ones. Any thread, on the
// caller's connection.
namespace PendingRenames
{
// The journal folder of the library in databaseFile: "rename_journal" of the data
// folder whose library it is; none for a library outside a data folder's layout.
juce::File journalFolderFor (const juce::File& databaseFile);

// Repairs the library's unfinished journals; true when none is left unfinished, false
// when some are and the library lock was not had within lockTimeoutMs.
bool finishBeforeWriting (LibraryConnection& db, int lockTimeoutMs);
} // namespace PendingRenames
