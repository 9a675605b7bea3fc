#pragma once

#include "library/rename/BatchRenameService.h"
#include "master/rename/McpRenamePlanCheck.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// The tool program's renames and their undo as pollable jobs on the rename service:
// only the newest job's status is kept. Starts and completions on the message thread;
// statusOf on any thread (the loopback server's), under the job mutex.
class McpRenameJobs
{
public:
    using Pairs = std::vector<std::pair<juce::String, juce::String>>;
    using Check = BatchRenameService::Prepare;
    using Done = std::function<void (BatchRenameRunner::Result)>;

    struct Hooks
    {
        std::function<BatchRenameService*()> service;
        std::function<bool()> isLibraryScanning;
        // The file the browser audition plays when it was started from a file; empty otherwise.
        std::function<juce::String()> auditionFilePath;
        std::function<void()> stopAudition;
        BatchRenameService::Flag shutdownFlag;
        // The undo record, "mcp_rename_last.json" in the data folder.
        juce::File undoRecord;
    };

    explicit McpRenameJobs (Hooks hooks);

    bool startMcpRenameJob (const std::vector<McpRenameRow>& rows, const juce::String& kind, Check check, Done onDone,
                            juce::String& error, std::int64_t& jobId);
    bool startMcpRename (std::vector<McpRenameRow> rows, juce::String planId, std::int32_t expectedCount, juce::String& error,
                         std::int64_t& jobId);
    bool startMcpUndo (juce::String& error, std::int64_t& jobId);

    // A deep copy of the job's status; void for any id but the newest job's.
    juce::var statusOf (std::int64_t jobId) const;
    // A deep copy of the newest job's status; void when none is held.
    juce::var currentRecord() const;

private:
    void complete (std::int64_t id, const std::vector<McpRenameRow>& rows, const BatchRenameRunner::Result& result);

    Hooks hooks;
    mutable std::mutex mcpRenameLock;
    std::int64_t mcpRenameLastJobId = 0;
    std::int64_t mcpRenameJobId = 0;
    std::int32_t mcpRenameRowCount = 0;
    juce::var mcpRenameRecord;
};

// Replaces the undo record with the pairs; an empty list writes nothing. True on success.
bool writeMcpUndoRecord (const juce::File& record, const McpRenameJobs::Pairs& pairs);
// The record's pairs; empty when it is missing, malformed or holds one unsound pair.
McpRenameJobs::Pairs readMcpUndoRecord (const juce::File& record);
