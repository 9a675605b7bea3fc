#pragma once

#include <cstdint>

class LibraryConnection;

// Whether a library file row is there, asked after a write that changed nothing: a row
// that is there means the write itself failed. On the connection's own thread.
namespace FileRowCheck
{
// True when the row exists, and when the check itself fails (the write then counts as failed).
bool mayExist (LibraryConnection& db, std::int64_t id);
} // namespace FileRowCheck
