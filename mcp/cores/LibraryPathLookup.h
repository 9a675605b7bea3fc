#pragma once

#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

class LibraryConnection;

namespace quillo::mcp
{
// The row of the path as given, as a file object writes it, or precomposed (a client may
// send decomposed Unicode while the library stores what the file system gave).
LibraryBrowse::FileRecord resolveLibraryPath (const LibraryConnection& db, const juce::String& path);
} // namespace quillo::mcp
