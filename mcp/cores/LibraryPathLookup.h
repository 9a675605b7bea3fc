#pragma once

#include "library/db/QuilloDatabase.h"

namespace quillo::mcp
{
// The row of the path as given, as a file object writes it, or precomposed (a client may
// send decomposed Unicode while the library stores what the file system gave).
QuilloDatabase::FileRecord resolveLibraryPath (const QuilloDatabase& db, const juce::String& path);
} // namespace quillo::mcp
