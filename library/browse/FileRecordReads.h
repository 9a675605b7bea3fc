#pragma once

#include "library/records/ExistingFile.h"
#include "library/records/FileRecord.h"
#include "library/records/FolderFileItem.h"
#include "library/records/RecordDeclarations.h"
#include "library/records/SuggestionRecord.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class LibraryConnection;

// File records and folder items of one connection.
namespace FileRecordReads
{
using CancelQuery = std::function<bool()>;
using ExistingFile = LibraryBrowse::ExistingFile;
// Answers false to stop the read as a cancel would.
using ExistingFileVisitor = std::function<bool (const LibraryBrowse::ExistingFileRow&)>;
using FileRecord = LibraryBrowse::FileRecord;
using FolderFileItem = LibraryBrowse::FolderFileItem;
using SuggestionRecord = LibraryBrowse::SuggestionRecord;

FileRecord getMidiFileById (const LibraryConnection& database, std::int64_t id);
FileRecord getMidiFileByPath (const LibraryConnection& database, const juce::String& path);
std::vector<FileRecord> getAllFiles (const LibraryConnection& database);
SuggestionRecord getSuggestionRecordById (const LibraryConnection& database, std::int64_t id);
// Every file at any depth under the folder, unordered.
std::vector<FolderFileItem> getFileItemsUnderPath (const LibraryConnection& database, const juce::String& folderPath);
// No value when the count could not be read (no connection, failed or interrupted statement).
std::optional<int> countFilesUnderPath (const LibraryConnection& database, const juce::String& folderPath);
// Whether any file lies at any depth under the folder (not in a sibling that only
// starts with its name).
bool hasFilesUnderPath (const LibraryConnection& database, const juce::String& folderPath);
int getFileCountForFolder (const LibraryConnection& database, std::int64_t folderId);

// The folder's stored rows, unordered. The cancel test runs before every row; when it
// answers true the list is empty and cancelled is set.
std::vector<ExistingFile> getFilesForFolder (const LibraryConnection& database, std::int64_t folderId, CancelQuery cancel, bool* cancelled);
// The folder's stored rows at the path or below it (not in a sibling that only starts
// with its name), skipping rows of other watched folders.
std::vector<ExistingFile> getFilesUnderPath (const LibraryConnection& database, std::int64_t folderId, const juce::String& folderPath, CancelQuery cancel,
                                             bool* cancelled);

// The same rows handed over one by one, so no list of them all need be held; false
// when cancelled (the visitor was then given a part only).
bool visitFilesForFolder (const LibraryConnection& database, std::int64_t folderId, CancelQuery cancel, const ExistingFileVisitor& visit);
bool visitFilesUnderPath (const LibraryConnection& database, std::int64_t folderId, const juce::String& folderPath, CancelQuery cancel,
                          const ExistingFileVisitor& visit);
} // namespace FileRecordReads
