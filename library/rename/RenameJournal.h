#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// The write-ahead record of one batch rename: one JSON object per line, each on the
// storage device before the run takes its next step. Written by the one rename
// worker of its run; pruneFinished runs on that worker or, for the repair, on the
// message thread, never beside a run (both need the maintenance claim).
class RenameJournal
{
public:
    // One item record as the repair reads it back.
    struct Entry
    {
        std::int64_t id = 0;
        juce::String oldPath, newPath, tempPath;
        int block = 0;
        bool finalWritten = false;
    };

    // Creates the folder when missing and a journal file of this run in it, named by
    // the time in milliseconds; a name already taken (a clock set back) takes the
    // next free number, so no run appends to another's journal. False when the folder
    // is not a folder or the file cannot be opened.
    bool open (const juce::File& journalFolder);
    // One compact JSON line, flushed and synced; false once any write failed.
    bool writeLine (const juce::var& record);
    void close() { stream.reset(); }
    bool isOpen() const noexcept { return stream != nullptr; }

    // Whether the journal text holds the done marker.
    static bool isFinished (const juce::String& text) { return text.contains ("\"done\":true"); }
    // Keeps the 20 newest finished journals and every unfinished one.
    static void pruneFinished (const juce::File& journalFolder);

    juce::File folder;
    juce::File file;
    std::unique_ptr<juce::FileOutputStream> stream;
};
