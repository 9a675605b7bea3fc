/*
 * Works out what to ask the library for when a grid column is filled or similar files are browsed,
 * and starts those searches. planColumnFill reads the snapshot once into a self-contained plan,
 * and startColumnFill turns the plan into one query per empty row and sorts the answers back into
 * grid rows. firstUnusedName and rotateUnseeded vary which candidate comes first, so that rows do
 * not keep offering the same file.
 */
#include "ui/midistack/GridLibraryJobs.h"

#include "ui/session/LibraryPort.h"

#include <algorithm>
#include <map>

namespace quillo::ui::gridjobs
{
// Rows outside 0 to 3 are clamped, so -1 gives "drums" and 7 gives "melody". The strings are
// static, which keeps the returned reference valid.
const juce::String& rowType (int row)
{
    static const std::array<juce::String, 4> types { "drums", "bass", "chord", "melody" };
    return types[(size_t) juce::jlimit (0, 3, row)];
}

// The column must be 0 to 3, as it indexes the snapshot unchecked. Tempo and key come from the
// column's own filled cells, and the master values apply only where those cells supply none.
ColumnFillPlan planColumnFill (const Snapshot& snapshot, int column)
{
    ColumnFillPlan plan;
    plan.column = column;
    double tempoSum = 0.0;
    int tempoCount = 0;
    std::map<std::string, int> keyCounts;
    for (int r = 0; r < 4; ++r)
    {
        const auto& cell = snapshot.cells[(size_t) r][(size_t) column];
        if (cell.state != MidiStack::Cell::Filled)
            continue;
        if (cell.tempo > 0)
        {
            tempoSum += cell.tempo;
            ++tempoCount;
        }
        if (cell.key.isNotEmpty())
            ++keyCounts[cell.key.toStdString()];
    }
    const double tempo = tempoCount > 0 ? tempoSum / tempoCount : snapshot.masterTempo;
    // Adding a half before truncating rounds to the nearest whole tempo: 120 and 125 average
    // 122.5, giving 123.
    plan.tempo = (int) (tempo + 0.5);
    plan.key = snapshot.masterKey;
    int best = 0;
    // The map iterates in key order and only a strictly higher count replaces the leader, so ties
    // go to the key sorting first: one "Am" and one "C" give "Am".
    for (const auto& [key, count] : keyCounts)
        if (count > best)
        {
            best = count;
            plan.key = juce::String (key);
        }

    // Exclusions come from the whole grid, not just this column, and include suggestions not yet
    // accepted.
    for (const auto& row : snapshot.cells)
        for (const auto& cell : row)
            if ((cell.state == MidiStack::Cell::Filled || cell.state == MidiStack::Cell::Suggestion) && cell.dbId > 0)
                plan.excluded.push_back (cell.dbId);

    for (int r = 0; r < 4; ++r)
    {
        const auto& cells = snapshot.cells[(size_t) r];
        plan.fill[(size_t) r] = cells[(size_t) column].state == MidiStack::Cell::Empty;
        if (! plan.fill[(size_t) r])
            continue;
        auto seedAt = [&] (int c) { return cells[(size_t) c].state == MidiStack::Cell::Filled && cells[(size_t) c].dbId > 0; };
        // The nearest usable cell on the left wins, and the right side is searched only if the
        // left had none. For column 2 the order is 1, 0, 3; a row with no match keeps -1.
        for (int c = column - 1; c >= 0 && plan.seeds[(size_t) r] < 0; --c)
            if (seedAt (c))
                plan.seeds[(size_t) r] = cells[(size_t) c].dbId;
        for (int c = column + 1; c < 4 && plan.seeds[(size_t) r] < 0; ++c)
            if (seedAt (c))
                plan.seeds[(size_t) r] = cells[(size_t) c].dbId;
    }
    return plan;
}

// Compares file names without their folders. It also returns 0 for an empty list, so check the
// size before indexing with the result.
int firstUnusedName (const Records& list, const Snapshot& snapshot, int row, int column)
{
    juce::StringArray used;
    for (int c = 0; c < 4; ++c)
    {
        const auto& cell = snapshot.cells[(size_t) row][(size_t) c];
        if (c != column && cell.state != MidiStack::Cell::Empty)
            used.add (juce::File (cell.filePath).getFileName());
    }
    if (used.isEmpty())
        return 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (! used.contains (list[i].fileName))
            return (int) i;
    return 0;
}

void rotateUnseeded (Records& list, const RotationPick& pick)
{
    if (list.size() < 2)
        return;
    // Only the first ten places can become the new front, and the clamp keeps a custom pick within
    // the list. With k = 1, a b c d becomes b c d a.
    const int bound = (int) std::min<size_t> (list.size(), 10);
    const int k = juce::jlimit (0, bound - 1, pick != nullptr ? pick (bound) : juce::Random::getSystemRandom().nextInt (bound));
    std::rotate (list.begin(), list.begin() + k, list.end());
}

void startColumnFill (LibraryPort& library, Flag destroyed, ColumnFillPlan plan, RotationPick pick,
                      std::function<void (std::optional<std::array<Records, 4>>)> onDone)
{
    std::vector<CellSuggestionQuery> queries;
    std::vector<int> rows;
    for (int r = 0; r < 4; ++r)
        if (plan.fill[(size_t) r])
        {
            queries.push_back ({ rowType (r), plan.tempo, plan.key, plan.seeds[(size_t) r], plan.excluded, true, nullptr });
            // Only rows without a seed are rotated; a seeded row keeps the order the library gives
            // it.
            if (plan.seeds[(size_t) r] == -1)
                queries.back().arrange = [pick] (Records& list) { rotateUnseeded (list, pick); };
            rows.push_back (r);
        }
    // Lists are matched to queries by position, and rows translates back: if rows 0 and 3 were
    // empty, list 1 belongs to row 3. Rows not queried get an empty list.
    library.findCellSuggestions (std::move (queries), std::move (destroyed), [rows, onDone = std::move (onDone)] (auto lists) {
        std::optional<std::array<Records, 4>> results;
        if (lists.has_value())
        {
            results.emplace();
            for (size_t i = 0; i < rows.size(); ++i)
                (*results)[(size_t) rows[i]] = std::move ((*lists)[i]);
        }
        onDone (results);
    });
}

void startSimilarQuery (LibraryPort& library, Flag destroyed, SimilarQuery query, std::function<void (std::optional<Records>)> onDone)
{
    library.findCellSuggestions ({ { rowType (query.row), query.tempo, query.key, query.seed, std::move (query.excluded), false, nullptr } },
                                 std::move (destroyed), [onDone = std::move (onDone)] (auto lists) {
                                     std::optional<Records> list;
                                     if (lists.has_value())
                                         list = std::move (lists->front());
                                     onDone (list);
                                 });
}

bool usableFile (const juce::String& path)
{
    // The order matters: juce::File expects an absolute path, so empty and relative strings are
    // rejected before one is constructed.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace quillo::ui::gridjobs
