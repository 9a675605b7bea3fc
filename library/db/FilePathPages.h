#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

class LibraryConnection;

// Every library file's path, read a page at a time in id order, for jobs that walk the
// whole library without holding one long read. On the connection's own thread.
namespace FilePathPages
{
// The next page: up to pageSize rows after the id, as (id, path), rows without a path
// left out. False when the statement does not prepare.
bool read (const LibraryConnection& db, std::int64_t afterId, int pageSize, std::vector<std::pair<std::int64_t, juce::String>>& page);
} // namespace FilePathPages
