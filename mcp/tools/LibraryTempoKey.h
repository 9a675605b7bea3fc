#pragma once

#include "library/records/FileRecord.h"

// The library's record of a file a tool sends to a Doruvu, for its stored tempo and
// key. Request thread only.
namespace quillo::mcp
{
// Opened read-only and resolved as every library tool resolves a path; a record whose
// found flag is false when the file is not in the library or the library does not open.
LibraryBrowse::FileRecord lookupLibraryTempoKey (const juce::String& path);
} // namespace quillo::mcp
