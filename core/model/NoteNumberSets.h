#pragma once

#include <array>
#include <cstddef>

// Tables by note number (one data byte) for the measures taken of every event of every
// file a scan reads: flat arrays, where a tree would make a node for each note.
namespace MidiAlgorithms
{
// The notes under way, each with what its note-on left (a time, a channel); a note-on of
// an open note replaces what the earlier one left.
template <typename Start>
class OpenNotes
{
public:
    bool isOpen (int note) const noexcept { return open[index (note)]; }
    std::size_t count() const noexcept { return openCount; }

    void start (int note, const Start& value) noexcept
    {
        const auto i = index (note);
        openCount += open[i] ? 0 : 1;
        open[i] = true;
        starts[i] = value;
    }

    // What an open note's note-on left; the note is then no longer open.
    Start stop (int note) noexcept
    {
        const auto i = index (note);
        open[i] = false;
        --openCount;
        return starts[i];
    }

private:
    static std::size_t index (int note) noexcept { return (std::size_t) (note & 0xff); }

    std::array<Start, 256> starts {};
    std::array<bool, 256> open {};
    std::size_t openCount = 0;
};

// How many distinct values from 0 to Size - 1 were added.
template <std::size_t Size>
class DistinctValues
{
public:
    void add (std::size_t value) noexcept
    {
        if (! seen[value])
        {
            seen[value] = true;
            ++distinct;
        }
    }
    int count() const noexcept { return distinct; }

private:
    std::array<bool, Size> seen {};
    int distinct = 0;
};
} // namespace MidiAlgorithms
