#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The pending work of genre re-detection, written before a genre change touches
// any file so that an interrupted job resumes at the next start. A plain value;
// any thread.
struct GenreRedetectJournal
{
    // A rename of `from` to `to`, or with an empty `to` the deletion of `from`.
    struct Step
    {
        juce::String from;
        juce::String to;
    };

    juce::int64 revision = 0; // genre changes recorded since the file was created
    std::vector<Step> steps;
    int processed = 0;
    int total = 0;
};

// The file "genre_redetect_pending.json" in a data folder. Takes no lock: callers
// hold GenreRedetectJournalLock around every read-modify-write (the tool
// program's progress report reads without one). Any thread.
class GenreRedetectJournalFile
{
public:
    explicit GenreRedetectJournalFile (const juce::File& dataFolder);

    const juce::File& getFile() const { return file; }

    // None when there is no file; a file that is not a JSON object reads as the
    // zero record, since its existence alone marks pending work.
    std::optional<GenreRedetectJournal> read() const;
    // Creates the folder when needed and replaces the file whole.
    bool write (const GenreRedetectJournal& journal) const;
    // True when the file is gone afterwards, also when there was none.
    bool remove() const;

private:
    juce::File file;
};
