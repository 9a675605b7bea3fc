#pragma once

#include "library/scan/LibraryScanCore.h"

#include <juce_core/juce_core.h>

#include <functional>

class QuilloDatabase;

namespace quillo::mcp
{
// What the tool program's library scans say while they hold the library lock.
inline constexpr const char* libraryScanHolder = "a library scan";

// The error a scan that could not write all it meant to answers with; empty when it wrote
// everything. A full library names its disk; a library the connection may not write
// (QuilloDatabase::writeRefusalCause) says why, and asks for no retry that cannot help.
juce::String scanWriteProblem (const LibraryScan::SyncScanResult& counts, const QuilloDatabase& db);

// The write gate of a tool's scan: each write batch takes the library lock (waiting up to
// 10 s, as the other writing tools do) and checks that the open file is still the library
// before it writes. A refused batch leaves why: the lock text, or the replaced-file error.
// Request thread.
class ScanBatchLock
{
public:
    ScanBatchLock (const juce::File& databaseFile, const QuilloDatabase& db, bool& identityUnverified);

    LibraryScan::WriteGate gate();

    bool wasLocked() const { return locked; }
    // The error of the refusal (empty while nothing was refused).
    const juce::String& refusal() const { return error; }

private:
    bool runBatch (const std::function<void()>& batch);

    const juce::File databaseFile;
    const QuilloDatabase& db;
    bool& identityUnverified;
    bool locked = false;
    juce::String error;
};
} // namespace quillo::mcp
