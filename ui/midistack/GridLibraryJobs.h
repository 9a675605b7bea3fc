#pragma once

#include "library/records/SuggestionRecord.h"
#include "master/playback/MidiStackGridSnapshot.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class LibraryPort;
}

// The library work behind the grid's column fill and similar-file browsing: the
// plans taken from a grid snapshot on the message thread, run by the library port on
// a worker with a database connection of its own.
namespace quillo::ui::gridjobs
{
using Record = LibraryBrowse::SuggestionRecord;
using Records = std::vector<Record>;
using Snapshot = quillo::master::MidiStackGridSnapshot;
using Flag = std::shared_ptr<std::atomic<bool>>;
// Picks a rotation in 0..bound-1; the default draws from the system random.
using RotationPick = std::function<int (int bound)>;

// The library classification asked for per grid row.
const juce::String& rowType (int row);

struct ColumnFillPlan
{
    int column = 0;
    std::array<bool, 4> fill {};
    std::array<int64_t, 4> seeds { -1, -1, -1, -1 };
    int tempo = 0;
    juce::String key;
    std::vector<int64_t> excluded;
};

ColumnFillPlan planColumnFill (const Snapshot& snapshot, int column);

// The candidate a row's fill shows first: the first whose name is not used in the
// row's other cells, else 0.
int firstUnusedName (const Records& list, const Snapshot& snapshot, int row, int column);

// Rotates the list left by a random 0..min(size,10)-1 places.
void rotateUnseeded (Records& list, const RotationPick& pick);

// Asks the library for the plan's queries; onDone runs on the message thread (with
// nullopt when the database did not open) unless the flag is raised first.
void startColumnFill (LibraryPort& library, Flag destroyed, ColumnFillPlan plan, RotationPick pick,
                      std::function<void (std::optional<std::array<Records, 4>>)> onDone);

struct SimilarQuery
{
    int row = 0;
    int tempo = 0;
    juce::String key;
    int64_t seed = -1;
    std::vector<int64_t> excluded;
};

void startSimilarQuery (LibraryPort& library, Flag destroyed, SimilarQuery query, std::function<void (std::optional<Records>)> onDone);

// A file that exists and is not a folder.
bool usableFile (const juce::String& path);
} // namespace quillo::ui::gridjobs
