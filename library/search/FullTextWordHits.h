#pragma once

#include "library/search/FullTextHit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// One word's rows in the full-text index, read straight from the index's own records:
// every row that holds the word, in id order, with how many times it holds it in all
// columns together. That is what FTS5's walk of the word as a phrase gives, at a fraction
// of its cost (FTS5 steps a cursor and builds a position list for every row). Only the
// record layout of FTS5's index version 4 with full detail is read; anything else, or a
// record not as that layout has it, is refused and the caller walks the word through
// FTS5; so is a connection with writes of its own not yet committed. A reader reads one
// state of the library while it lives (the caller's read, or one of its own). The thread
// of the connection.
namespace FullTextWordHits
{
using Hit = FullTextHit; // the row, and how many times it holds the word

// What the index's averages record holds, as FTS5 reports it to a rank function.
struct Totals
{
    std::int64_t rows = 0;   // xRowCount
    std::int64_t tokens = 0; // xColumnTotalSize of every column
    int columns = 0;
};

class Reader
{
public:
    explicit Reader (sqlite3* connection);
    ~Reader();
    Reader (const Reader&) = delete;
    Reader& operator= (const Reader&) = delete;

    // False when the index is not one this reads; read() then refuses every word.
    bool usable() const noexcept;
    const Totals& totals() const noexcept;

    // The words of the index that begin with the prefix (as the index holds them: folded,
    // without its leading byte), each once, in byte order; none when more than `most` do or
    // a record is not as expected. A word whose every row was deleted since the index was
    // last merged may be among them, with no hits.
    std::optional<std::vector<std::string>> wordsStartingWith (std::string_view prefix, std::size_t most);

    // The word's hits (the word as the index holds it: folded, without the index's leading
    // byte); false, hits empty, when the index's records are not as expected.
    bool read (std::string_view word, std::vector<Hit>& hits);

private:
    struct State;
    std::unique_ptr<State> state;
};
} // namespace FullTextWordHits
