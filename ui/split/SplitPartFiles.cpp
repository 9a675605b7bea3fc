/*
 * Caches parsed MIDI files by full path and parses one again only when its size or modification
 * time differs; keepOnly drops the entries whose path is not listed.
 */
#include "ui/split/SplitPartFiles.h"

#include <algorithm>

const juce::MidiFile* SplitPartFiles::read (const juce::File& file)
{
    const auto path = file.getFullPathName();
    // Both stamps are taken before parsing, so a write that changes them during the parse shows up
    // as a mismatch on the next read.
    const auto size = file.getSize();
    const auto modified = file.getLastModificationTime();
    auto found = std::find_if (entries.begin(), entries.end(), [&] (const auto& entry) { return entry->path == path; });
    if (found != entries.end() && (*found)->size == size && (*found)->modified == modified)
        return &(*found)->midi;

    juce::FileInputStream in (file);
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in, true))
    {
        // A failed read also drops the earlier parse, which ends the life of a pointer returned
        // for this path before.
        if (found != entries.end())
            entries.erase (found);
        return nullptr;
    }
    // Entries sit behind unique_ptr, so growing the vector leaves pointers into other entries
    // valid.
    if (found == entries.end())
        found = entries.insert (entries.end(), std::make_unique<Entry> (Entry { path, -1, {}, {} }));
    auto& entry = **found;
    entry.size = size;
    entry.modified = modified;
    entry.midi = std::move (midi);
    return &entry.midi;
}

void SplitPartFiles::keepOnly (const std::vector<juce::File>& files)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&] (const auto& entry)
                                   {
                                       return std::none_of (files.begin(), files.end(), [&] (const juce::File& file)
                                                            { return file.getFullPathName() == entry->path; });
                                   }),
                   entries.end());
}
