#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

// Which library files an export takes: every condition set narrows the choice.
struct LibraryExportSelection
{
    int limit = 10;
    std::optional<int> tempoMin, tempoMax;
    juce::String keyContains;  // a LIKE pattern's middle: "%" and "_" stay wildcards
    juce::String nameContains; // plain text, matched in ASCII letters of either case
    int minNotes = 0;
    juce::String folderPrefix; // ends with "/" when set
};

struct LibraryExportRow
{
    juce::String fileName, filePath, key;
};

struct LibraryExportRows
{
    std::vector<LibraryExportRow> rows;
    juce::String error; // empty when the read succeeded
};

// The chosen rows in path order, each path once and none without a path, at most the
// selection's limit; with members, only the rows whose id is one of them. Reads through a
// read-only connection of its own, which waits up to five seconds for a busy library.
// Any thread.
LibraryExportRows selectLibraryExportRows (const juce::File& databaseFile, const LibraryExportSelection& selection,
                                           const std::set<std::int64_t>* members);
