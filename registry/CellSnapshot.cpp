#include "registry/CellSnapshot.h"

#include <cstring>

const CellSnapshot& emptyCellSnapshot() noexcept
{
    // Filled in place: the record is too large for a thread's stack.
    static const CellSnapshot* const empty = [] {
        static CellSnapshot snapshot {};
        snapshot.program = -1;
        snapshot.channel = 1;
        for (auto& note : snapshot.notes)
        {
            note.note = 60;
            note.velocity = 100;
            note.channel = 1;
        }
        return &snapshot;
    }();
    return *empty;
}

bool operator== (const CellSnapshot& a, const CellSnapshot& b) noexcept
{
    return std::memcmp (&a, &b, sizeof (CellSnapshot)) == 0;
}
