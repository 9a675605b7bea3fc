#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

class LibraryConnection;

// The stored file paths below one folder, read straight from the path index for the
// tools that look folders up by name. On the connection's own thread.
namespace PathsUnderFolder
{
// Each path at or below the prefix (the folder with one trailing "/"), as its stored
// UTF-8 bytes, valid during the call. A non-empty text keeps only the paths that contain
// it as SQLite's LIKE sees it (ASCII letters in either case). False when the statement
// does not prepare or a step fails.
bool stream (const LibraryConnection& db, const juce::String& prefix, const juce::String& contains,
             const std::function<void (const char* bytes, size_t length)>& visit);
} // namespace PathsUnderFolder
