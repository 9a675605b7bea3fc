#pragma once

// SQLite's settings for the whole process, made before its first connection.
namespace SqliteProcessSettings
{
// Turns SQLite's memory statistics off. Kept, they take one lock of the whole process
// for every allocation and every free inside SQLite, and connections that open and read
// side by side (a ranked read's parts) then wait on it for most of their time. Nothing in
// this program reads those statistics. Once SQLite has started in the process (another
// part of the host used it first) it keeps its settings, and so does this.
void apply();
} // namespace SqliteProcessSettings
