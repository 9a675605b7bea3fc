#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

class LibraryConnection;

// The library writes of a file's classification that the galaxy depends on: its key and
// its types. A changed row marks the file's fingerprint and galaxy vector out of date, so
// the scanner's backfill computes them again. On the connection's own thread.
namespace ClassificationWrites
{
// One write: whether a row changed, or SQLite's text when the write failed.
struct Outcome
{
    bool failed = false;
    bool changed = false;
    juce::String error;
};

// Stores the key with its source ("manual" or "auto") and whether it is unsure.
Outcome setFileKey (LibraryConnection& db, std::int64_t fileId, const juce::String& key, bool manual, bool unsure);

// A file's new `midi_classification` text (";"-separated type names; empty hands the
// file back to automatic classification).
using TypeEdit = std::pair<std::int64_t, juce::String>;

struct TypesOutcome
{
    Outcome write;
    // Every edit whose statement ran, also those whose id has no row.
    std::vector<TypeEdit> stored;
};

// All edits in one transaction; a failed begin, prepare or commit leaves nothing written.
TypesOutcome setFileTypes (LibraryConnection& db, const std::vector<TypeEdit>& edits);
} // namespace ClassificationWrites
