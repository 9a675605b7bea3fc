#pragma once

#include "library/db/LegacyImportFiles.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

// One import of the earlier generation's library file over the current one: copy,
// check, upgrade, compact and check again beside the target, then swap under the
// library lock, keeping the current library as a backup until the new file opened and
// passed its check. Holds the library lock for the whole import, so two imports cannot
// sweep each other's copy and no tool writes into a library about to be replaced.
// Runs on one worker thread, which it blocks; the cancel flag may be set from any thread.
class LegacyDatabaseImport
{
public:
    using Result = LibraryBrowse::DbImportResult;
    using Progress = std::function<void (LibraryBrowse::DbImportProgress)>;

    static constexpr int lockTimeoutMs = 60000;

    LegacyDatabaseImport (juce::File source, juce::File target, Progress progress, std::atomic<bool>& cancel,
                          LegacyImportFiles::FileLayer files = LegacyImportFiles::systemFileLayer());

    Result run();

    void setLockTimeout (int milliseconds) noexcept { lockTimeout = milliseconds; }

private:
    std::optional<Result> copySource();
    std::optional<Result> checkCopy (const char* openFailure, const char* checkFailure, const char* passedLine, bool reportVerifying);
    std::optional<Result> upgradeCopy();
    Result swapIn();
    std::optional<Result> backUpTarget();
    bool moveBackupBack();
    Result finishAfterSwap();

    // The reason logged in English, and shown translated, with the value put in.
    Result fail (const char* text, const char* placeholder = nullptr, const juce::String& value = {});
    // After a failed step that put the current library back: which of the three
    // reasons holds, the last naming the backup left beside it.
    Result failAfterRollback (bool restored, const char* succeeded, const char* failed, const char* failedBackupKept);
    Result cancelled();
    void dropCopy();
    void report (int phase, std::int64_t done, std::int64_t total) const;
    bool moveIfPresent (const juce::File& from, const juce::File& to);

    juce::File source;
    juce::File target;
    Progress progress;
    std::atomic<bool>& cancel;
    LegacyImportFiles::FileLayer files;
    int lockTimeout = lockTimeoutMs;

    juce::File copy;
    juce::File backup; // set once the current library was moved aside
    bool targetExisted = false;
    std::int64_t bytesTotal = 0;
    std::int64_t bytesCopied = 0;
};
