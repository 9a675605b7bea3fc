#pragma once

#include "library/db/QuilloDatabase.h"
#include "library/records/ExistingFile.h"
#include "library/records/FileRecord.h"
#include "library/records/FolderFileItem.h"
#include "library/records/SuggestionRecord.h"

// File records and folder items of one connection.
namespace FileRecordReads
{
using CancelQuery = QuilloDatabase::CancelQuery;
using ExistingFile = QuilloDatabase::ExistingFile;
// Answers false to stop the read as a cancel would.
using ExistingFileVisitor = std::function<bool (const LibraryBrowse::ExistingFileRow&)>;
using FileRecord = QuilloDatabase::FileRecord;
using FolderFileItem = QuilloDatabase::FolderFileItem;
using SuggestionRecord = QuilloDatabase::SuggestionRecord;

FileRecord getMidiFileById (const QuilloDatabase& database, std::int64_t id);
FileRecord getMidiFileByPath (const QuilloDatabase& database, const juce::String& path);
std::vector<FileRecord> getAllFiles (const QuilloDatabase& database);
SuggestionRecord getSuggestionRecordById (const QuilloDatabase& database, std::int64_t id);
// Every file at any depth under the folder, unordered.
std::vector<FolderFileItem> getFileItemsUnderPath (const QuilloDatabase& database, const juce::String& folderPath);
// No value when the count could not be read (no connection, failed or interrupted statement).
std::optional<int> countFilesUnderPath (const QuilloDatabase& database, const juce::String& folderPath);
// Whether any file lies at any depth under the folder (not in a sibling that only
// starts with its name).
bool hasFilesUnderPath (const QuilloDatabase& database, const juce::String& folderPath);
int getFileCountForFolder (const QuilloDatabase& database, std::int64_t folderId);

// The folder's stored rows, unordered. The cancel test runs before every row; when it
// answers true the list is empty and cancelled is set.
std::vector<ExistingFile> getFilesForFolder (const QuilloDatabase& database, std::int64_t folderId, CancelQuery cancel, bool* cancelled);
// The folder's stored rows at the path or below it (not in a sibling that only starts
// with its name), skipping rows of other watched folders.
std::vector<ExistingFile> getFilesUnderPath (const QuilloDatabase& database, std::int64_t folderId, const juce::String& folderPath, CancelQuery cancel,
                                             bool* cancelled);

// The same rows handed over one by one, so no list of them all need be held; false
// when cancelled (the visitor was then given a part only).
bool visitFilesForFolder (const QuilloDatabase& database, std::int64_t folderId, CancelQuery cancel, const ExistingFileVisitor& visit);
bool visitFilesUnderPath (const QuilloDatabase& database, std::int64_t folderId, const juce::String& folderPath, CancelQuery cancel,
                          const ExistingFileVisitor& visit);
} // namespace FileRecordReads
