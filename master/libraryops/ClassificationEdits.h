#pragma once

#include "library/db/ClassificationWrites.h"
#include "master/libraryops/LibraryJobContext.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace quillo::master
{
// A file's new `midi_classification` text (";"-separated type names; empty clears).
using TypeEdit = ClassificationWrites::TypeEdit;

// How library files are classified: keys typed or detected afresh, the types chosen
// per file, and the genres tagged by hand. Each change marks the file's galaxy data
// out of date. Message thread; each job on a library worker with its own connection.
class ClassificationEdits
{
public:
    explicit ClassificationEdits (LibraryJobContext& context) : context (context) {}

    // A key text of spaces only detects each file's key again from its notes and name.
    void updateFileKeyBatch (const std::vector<std::int64_t>& fileIds, const juce::String& keyText, LibraryJob::EditDone done);
    // False when refused at once (no completion follows).
    bool updateFileTypes (const std::vector<TypeEdit>& edits, LibraryJob::EditDone done);

    // One file: toggles the genre; several: adds it to each.
    void setFilesGenre (const std::vector<std::int64_t>& fileIds, const juce::String& genre, LibraryJob::EditDone done);
    // Empties the files' genre lists and hands them back to automatic matching.
    void clearFilesGenre (const std::vector<std::int64_t>& fileIds, LibraryJob::EditDone done);

private:
    LibraryJobContext& context;
};
} // namespace quillo::master
