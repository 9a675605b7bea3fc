#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// The write-ahead record of one batch rename: one JSON object per line, each on the
// storage device before the run takes its next step. Written by the one rename
// worker of its run, under the library lock; so a journal found unfinished by a
// holder of that lock belongs to a run that is over.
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
    // After a failed write: why it failed ("disk full"), or empty when that is not known.
    juce::String failureCause() const;
    void close() { stream.reset(); }
    bool isOpen() const noexcept { return stream != nullptr; }

    // Whether the journal text holds the done marker.
    static bool isFinished (const juce::String& text) { return text.contains ("\"done\":true"); }
    // The same of a journal file; a finished one ends with its marker, so its end is
    // read first and the whole text only when the marker is not there.
    static bool isFinishedFile (const juce::File& journal);
    // Whether the folder holds a journal without its done marker.
    static bool anyUnfinished (const juce::File& journalFolder);
    // Keeps the 20 newest finished journals and every unfinished one.
    static void pruneFinished (const juce::File& journalFolder);

    juce::File folder;
    juce::File file;
    std::unique_ptr<juce::FileOutputStream> stream;

private:
    int writeErrno = 0; // of the first failed write
};
