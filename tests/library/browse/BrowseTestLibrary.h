#pragma once

#include "library/db/QuilloDatabase.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace quillo::test
{
// Column values that stand for SQL NULL in a FileRow.
constexpr int nullInt = std::numeric_limits<int>::min();
constexpr double nullReal = -1.0e300;

// One midi_files row as a test writes it (values bound, never spliced).
struct FileRow
{
    juce::String path;
    std::int64_t folderId = 0; // 0: NULL
    const char* key = nullptr;
    double duration = nullReal;
    int tempo = nullInt;
    int trackCount = nullInt;
    int rating = nullInt;
    const char* genre = nullptr;
    const char* classification = nullptr;
    const char* timeSignature = nullptr;
    const char* description = nullptr;
    const char* instruments = nullptr;
    std::int64_t lastPlayed = 0; // 0: NULL
    int noteCount = nullInt;
    std::int64_t fileSize = 0;   // 0: NULL
};

std::int64_t addFileRow (QuilloDatabase& db, const FileRow& row);

// The browse fixture: a few dozen files over nested watched folders (/lib/Main holds the
// watched folder /lib/Main/Sub), a sibling folder sharing the name prefix (/lib/Main2), a
// drum folder (/lib/Drums) and a drum subfolder (/lib/Main/Perc), with NULL and empty
// values, repeated names, ';'-lists with blanks and keys in many spellings.
struct BrowseLibrary
{
    // Opens a fresh library under the test's home and writes the rows.
    bool build (const juce::String& name);

    QuilloDatabase db;
    std::int64_t mainFolder = 0, subFolder = 0, main2Folder = 0, drumFolder = 0;
    std::vector<std::int64_t> ids; // every file id, in insertion order
};
} // namespace quillo::test
