#include "library/search/FullTextWordHits.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace FullTextWordHits
{
namespace
{
using Statement = LibraryStatement;

constexpr int indexVersion = 4;
constexpr std::int64_t averagesRecord = 1, structureRecord = 10;
constexpr int mostLevels = 64, mostSegments = 2000;
constexpr char mainIndexByte = '0';

// An SQLite varint: seven bits a byte, high groups first, the ninth byte whole; false when
// it runs past `size`.
bool readVarint (const unsigned char* bytes, std::size_t size, std::size_t& at, std::uint64_t& value)
{
    std::uint64_t v = 0;
    for (int length = 0; length < 9; ++length)
    {
        if (at >= size)
            return false;
        const unsigned char byte = bytes[at++];
        if (length == 8)
        {
            value = (v << 8) | byte;
            return true;
        }
        v = (v << 7) | (byte & 0x7fu);
        if ((byte & 0x80u) == 0)
        {
            value = v;
            return true;
        }
    }
    return false;
}

struct Segment
{
    std::int64_t id = 0, firstPage = 0, lastPage = 0;
};

// The segments in the order FTS5 lets their entries for one row stand: the first level
// first and, in each level, the newest segment first.
bool decodeStructure (const std::vector<unsigned char>& record, std::vector<Segment>& segments)
{
    const auto* bytes = record.data();
    const auto size = record.size();
    std::size_t at = 4; // the configuration cookie
    std::uint64_t levels = 0, total = 0, writes = 0;
    if (size < at || ! readVarint (bytes, size, at, levels) || ! readVarint (bytes, size, at, total)
        || ! readVarint (bytes, size, at, writes) || levels > mostLevels || total > mostSegments)
        return false;
    segments.clear();
    for (std::uint64_t level = 0; level < levels; ++level)
    {
        std::uint64_t merging = 0, count = 0;
        if (! readVarint (bytes, size, at, merging) || ! readVarint (bytes, size, at, count) || count > total)
            return false;
        const auto levelStart = segments.size();
        for (std::uint64_t i = 0; i < count; ++i)
        {
            std::uint64_t id = 0, first = 0, last = 0;
            if (! readVarint (bytes, size, at, id) || ! readVarint (bytes, size, at, first) || ! readVarint (bytes, size, at, last)
                || id == 0 || id > 0xffff || first == 0 || last < first || last > 0x7fffffff)
                return false;
            segments.push_back ({ (std::int64_t) id, (std::int64_t) first, (std::int64_t) last });
        }
        std::reverse (segments.begin() + (std::ptrdiff_t) levelStart, segments.end());
    }
    return at == size && segments.size() == total;
}

// A leaf page of a segment: its bytes and where its parts start.
struct Page
{
    std::vector<unsigned char> bytes;
    std::size_t firstRowid = 0; // the offset of the first rowid before the first term; 0: none
    std::size_t leafEnd = 0;    // where the page's footer of term offsets starts
    std::vector<std::size_t> terms;
};

bool decodePage (Page& page)
{
    const auto& bytes = page.bytes;
    if (bytes.size() < 4)
        return false;
    page.firstRowid = ((std::size_t) bytes[0] << 8) | bytes[1];
    page.leafEnd = ((std::size_t) bytes[2] << 8) | bytes[3];
    if (page.leafEnd < 4 || page.leafEnd > bytes.size() || (page.firstRowid != 0 && (page.firstRowid < 4 || page.firstRowid >= page.leafEnd)))
        return false;
    page.terms.clear();
    std::size_t at = page.leafEnd, offset = 0;
    while (at < bytes.size())
    {
        std::uint64_t delta = 0;
        if (! readVarint (bytes.data(), bytes.size(), at, delta) || (! page.terms.empty() && delta == 0))
            return false;
        offset += (std::size_t) delta;
        if (offset < 4 || offset >= page.leafEnd || (page.firstRowid != 0 && offset <= page.firstRowid))
            return false;
        page.terms.push_back (offset);
    }
    return true;
}

// Counts the positions among whole varints of a position list: a 0x01 byte and the column
// number after it switch columns, every other varint is one position. `columnNext` carries
// a switch cut off at the end of a page. False for a varint cut off or of value 0.
bool countPositions (const unsigned char* bytes, std::size_t size, int& count, bool& columnNext)
{
    std::size_t at = 0;
    while (at < size)
    {
        if (! columnNext && bytes[at] == 0x01)
        {
            ++at;
            columnNext = true;
            continue;
        }
        if (! columnNext && bytes[at] == 0x00)
            return false;
        while (at < size && (bytes[at] & 0x80u) != 0)
            ++at;
        if (at == size)
            return false;
        ++at;
        if (columnNext)
            columnNext = false;
        else
            ++count;
    }
    return true;
}
// Where one segment's entries lie among a read's.
struct Slice
{
    std::size_t begin, end;
};

// The read's entries of segments that hold rows of one another, in row order into `hits`.
void mergeSlices (const std::vector<Hit>& entries, std::vector<Slice> slices, std::vector<Hit>& hits)
{
    hits.clear();
    const auto addHits = [&] (const Slice& slice) {
        for (auto i = slice.begin; i < slice.end; ++i)
            if (entries[i].value > 0) // an entry without positions leaves the row out
                hits.push_back (entries[i]);
    };
    // Segments mostly hold rows of their own (files are added in id order): their entries
    // then go one segment after another. Where segments hold the same row, the first in
    // FTS5's order stands.
    auto inRowOrder = slices;
    std::sort (inRowOrder.begin(), inRowOrder.end(), [&] (const Slice& a, const Slice& b) { return entries[a.begin].id < entries[b.begin].id; });
    bool apart = true;
    for (std::size_t i = 1; i < inRowOrder.size(); ++i)
        apart = apart && entries[inRowOrder[i - 1].end - 1].id < entries[inRowOrder[i].begin].id;
    if (apart)
    {
        for (const auto& slice : inRowOrder)
            addHits (slice);
        return;
    }
    for (;;)
    {
        const Hit* standing = nullptr;
        for (const auto& slice : slices)
            if (slice.begin < slice.end && (standing == nullptr || entries[slice.begin].id < standing->id))
                standing = &entries[slice.begin];
        if (standing == nullptr)
            return;
        const auto entry = *standing;
        if (entry.value > 0)
            hits.push_back (entry);
        for (auto& slice : slices)
            if (slice.begin < slice.end && entries[slice.begin].id == entry.id)
                ++slice.begin;
    }
}
} // namespace

struct Reader::State
{
    explicit State (sqlite3* connection)
        : read (connection), data (connection, "SELECT block FROM midi_files_fts_data WHERE id = ?1"),
          pageOfTerm (connection, "SELECT pgno FROM midi_files_fts_idx WHERE segid = ?1 AND term <= ?2 ORDER BY term DESC LIMIT 1"),
          nextPageOfTerm (connection, "SELECT pgno FROM midi_files_fts_idx WHERE segid = ?1 AND term > ?2 ORDER BY term LIMIT 1")
    {
        // A connection's own writes wait in FTS5's memory until they are committed, where only
        // FTS5 reads them.
        // One read for all of it: the structure names the pages that its read finds.
        usable = sqlite3_txn_state (connection, "main") != SQLITE_TXN_WRITE && read.ok() && data && pageOfTerm && nextPageOfTerm
                 && indexIsReadable (connection) && loadStructure() && loadTotals();
    }

    static bool indexIsReadable (sqlite3* connection)
    {
        // The index's version, and the full detail of its position lists (no "detail" option).
        Statement settings (connection, "SELECT (SELECT v FROM midi_files_fts_config WHERE k = 'version'),"
                                        " (SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'midi_files_fts')");
        if (! settings || ! settings.stepRow() || sqlite3_column_type (settings.get(), 0) != SQLITE_INTEGER
            || settings.columnInt (0) != indexVersion)
            return false;
        return ! settings.columnText (1).containsIgnoreCase ("detail");
    }

    bool readRecord (std::int64_t id, std::vector<unsigned char>& bytes)
    {
        data.resetAndClear();
        data.bind (1, id);
        const bool found = data.stepRow() && sqlite3_column_type (data.get(), 0) == SQLITE_BLOB;
        if (found)
        {
            const auto* blob = static_cast<const unsigned char*> (data.columnBlob (0));
            bytes.assign (blob, blob + data.columnBytes (0));
        }
        data.resetAndClear(); // holds no read open between reads
        return found;
    }

    bool loadStructure()
    {
        std::vector<unsigned char> record;
        return readRecord (structureRecord, record) && decodeStructure (record, segments);
    }

    // The averages record: the rows, then each column's tokens, as many as the table has columns.
    bool loadTotals()
    {
        std::vector<unsigned char> record;
        std::size_t at = 0;
        std::uint64_t value = 0;
        if (! readRecord (averagesRecord, record) || ! readVarint (record.data(), record.size(), at, value))
            return false;
        totals.rows = (std::int64_t) value;
        for (; at < record.size(); ++totals.columns)
        {
            if (! readVarint (record.data(), record.size(), at, value))
                return false;
            totals.tokens += (std::int64_t) value;
        }
        return totals.columns > 0 && totals.rows > 0;
    }

    bool loadPage (const Segment& segment, std::int64_t number, Page& page)
    {
        return readRecord ((segment.id << 37) + number, page.bytes) && decodePage (page);
    }

    // The page of the segment the key's doclist starts on, as FTS5 seeks it: the last page
    // whose first term (as the segment's index of pages keeps it) is not after the key.
    std::int64_t startPage (const Segment& segment, const std::string& key)
    {
        return std::max (pageFound (pageOfTerm, segment, key), segment.firstPage);
    }

    // The page a lookup in the segment's index of pages finds for the term; 0 for none.
    static std::int64_t pageFound (Statement& lookup, const Segment& segment, const std::string& term)
    {
        lookup.resetAndClear();
        lookup.bind (1, segment.id);
        sqlite3_bind_blob (lookup.get(), 2, term.data(), (int) term.size(), SQLITE_STATIC);
        const auto page = lookup.stepRow() ? lookup.columnInt64 (0) >> 1 : 0;
        lookup.resetAndClear();
        return page;
    }

    // Where a walk of one doclist stands: the page, the next byte, and where the doclist's
    // bytes on this page end (the next term, or the leaf's end and maybe a next page).
    struct Cursor
    {
        Page page;
        std::int64_t number = 0;
        std::size_t at = 0, limit = 0;
        bool limitIsTerm = false;
        bool newPage = false; // the next rowid is the page's first, written whole
    };

    bool nextPage (const Segment& segment, Cursor& cursor)
    {
        if (cursor.number >= segment.lastPage || ! loadPage (segment, cursor.number + 1, cursor.page))
            return false;
        ++cursor.number;
        cursor.at = 4;
        cursor.limitIsTerm = ! cursor.page.terms.empty();
        cursor.limit = cursor.limitIsTerm ? cursor.page.terms.front() : cursor.page.leafEnd;
        cursor.newPage = true;
        return true;
    }

    // Walks the page's terms in order, each whole (the first is whole; each after it keeps
    // a part of the one before), while `visit (term, its index, end of its text)` asks for
    // the next; false when a term is not as the layout has it.
    template <typename Visit>
    static bool visitTerms (const Page& page, Visit&& visit)
    {
        const auto& bytes = page.bytes;
        std::string term;
        for (std::size_t i = 0; i < page.terms.size(); ++i)
        {
            std::size_t at = page.terms[i];
            std::uint64_t kept = 0, added = 0;
            if ((i > 0 && ! readVarint (bytes.data(), page.leafEnd, at, kept)) || ! readVarint (bytes.data(), page.leafEnd, at, added)
                || kept > term.size() || added > page.leafEnd - at)
                return false;
            term.resize ((std::size_t) kept);
            term.append (reinterpret_cast<const char*> (bytes.data() + at), (std::size_t) added);
            if (! visit (term, i, at + (std::size_t) added))
                return true;
        }
        return true;
    }

    // Finds the key among the page's terms; the cursor then stands at its doclist. False
    // when it is not there.
    static bool seekTerm (const std::string& key, Cursor& cursor, bool& failed)
    {
        const auto& terms = cursor.page.terms;
        bool found = false;
        failed = ! visitTerms (cursor.page, [&] (const std::string& term, std::size_t i, std::size_t end) {
            if (term != key)
                return term < key;
            cursor.at = end;
            cursor.limitIsTerm = i + 1 < terms.size();
            cursor.limit = cursor.limitIsTerm ? terms[i + 1] : cursor.page.leafEnd;
            cursor.newPage = false;
            found = true;
            return false;
        });
        failed = failed || (found && cursor.at > cursor.limit);
        return found && ! failed;
    }

    // The next page of the segment after one whose last term is `last` that holds a term:
    // its first term, as the segment's index of pages keeps it, lies after every term
    // before it. 0 when none does.
    std::int64_t nextPageWithTerms (const Segment& segment, const std::string& last)
    {
        return pageFound (nextPageOfTerm, segment, last);
    }

    // Appends the segment's terms that begin with the key (whole, with the index's byte),
    // in order, until more than `most` have come. False when a record is not as expected.
    bool termsStartingWith (const Segment& segment, const std::string& key, std::size_t most, std::vector<std::string>& found)
    {
        Page page;
        std::string last;
        std::size_t count = 0;
        bool past = false;
        for (auto number = startPage (segment, key); number <= segment.lastPage && ! past && count <= most;)
        {
            if (! loadPage (segment, number, page) || ! visitTerms (page, [&] (const std::string& term, std::size_t, std::size_t) {
                    last = term;
                    if (term.compare (0, key.size(), key) == 0)
                    {
                        found.push_back (term);
                        ++count;
                    }
                    else
                        past = term > key;
                    return ! past && count <= most;
                }))
                return false;
            // The key's terms may go on on the next page that holds terms, past the pages of a
            // long doclist.
            const auto next = page.terms.empty() ? number + 1 : nextPageWithTerms (segment, last);
            if (next == 0)
                break;
            if (next <= number || next > segment.lastPage)
                return false;
            number = next;
        }
        return true;
    }

    // Appends the key's entries in the segment, in rowid order: each row with its count of
    // positions, 0 for an entry that only deletes (and then `deletes` is set). False when a
    // record is not as expected.
    bool walkSegment (const Segment& segment, const std::string& key, std::vector<Hit>& entries, bool& deletes)
    {
        Cursor cursor;
        cursor.number = startPage (segment, key);
        if (cursor.number > segment.lastPage)
            return true;
        if (! loadPage (segment, cursor.number, cursor.page))
            return false;
        bool failed = false;
        if (! seekTerm (key, cursor, failed))
            return ! failed;

        const auto bytes = [&cursor] { return cursor.page.bytes.data(); };
        bool first = true;
        std::int64_t rowid = 0;
        for (;;)
        {
            // The next rowid: whole as the doclist's first and a page's first, else the step
            // from the one before.
            for (bool read = false; ! read;)
            {
                std::uint64_t value = 0;
                if (cursor.newPage && cursor.page.firstRowid != 0)
                {
                    if (cursor.at != cursor.page.firstRowid || ! readVarint (bytes(), cursor.limit, cursor.at, value)
                        || (std::int64_t) value <= rowid)
                        return false;
                    rowid = (std::int64_t) value;
                    cursor.newPage = false;
                    read = true;
                }
                else if (cursor.at < cursor.limit)
                {
                    if (cursor.newPage || ! readVarint (bytes(), cursor.limit, cursor.at, value) || (! first && value == 0)
                        || value > (std::uint64_t) (std::numeric_limits<std::int64_t>::max() - rowid))
                        return false;
                    rowid = first ? (std::int64_t) value : rowid + (std::int64_t) value;
                    read = true;
                }
                else if (cursor.limitIsTerm || cursor.number >= segment.lastPage)
                    return true; // the doclist ends at the next term, or with the segment
                else if (! nextPage (segment, cursor))
                    return false;
            }
            first = false;

            // Its position list: the size (in bytes, doubled, plus a delete flag) beside the
            // rowid, and the positions, which may go on over the pages that follow.
            std::uint64_t size = 0;
            if (! readVarint (bytes(), cursor.limit, cursor.at, size))
                return false;
            auto left = (std::size_t) (size >> 1);
            int count = 0;
            bool columnNext = false;
            while (left > 0)
            {
                const auto end = cursor.newPage && cursor.page.firstRowid != 0 ? cursor.page.firstRowid : cursor.limit;
                if (cursor.at >= end)
                {
                    if (end != cursor.limit || cursor.limitIsTerm || ! nextPage (segment, cursor))
                        return false;
                    continue;
                }
                const auto take = std::min (left, end - cursor.at);
                if (! countPositions (bytes() + cursor.at, take, count, columnNext))
                    return false;
                cursor.at += take;
                left -= take;
            }
            if (columnNext)
                return false;
            deletes = deletes || count == 0;
            entries.push_back ({ rowid, (double) count });
        }
    }

    LibrarySharedRead read;
    Statement data, pageOfTerm, nextPageOfTerm;
    std::vector<Segment> segments;
    Totals totals;
    bool usable = false;
};

Reader::Reader (sqlite3* connection) : state (std::make_unique<State> (connection)) {}

Reader::~Reader() = default;

bool Reader::usable() const noexcept
{
    return state->usable;
}

const Totals& Reader::totals() const noexcept
{
    return state->totals;
}

std::optional<std::vector<std::string>> Reader::wordsStartingWith (std::string_view prefix, std::size_t most)
{
    if (! state->usable)
        return std::nullopt;
    const std::string key = mainIndexByte + std::string (prefix);
    std::vector<std::string> terms;
    for (const auto& segment : state->segments)
    {
        const auto before = terms.size();
        if (! state->termsStartingWith (segment, key, most, terms) || terms.size() - before > most)
            return std::nullopt;
    }
    std::sort (terms.begin(), terms.end());
    terms.erase (std::unique (terms.begin(), terms.end()), terms.end());
    if (terms.size() > most)
        return std::nullopt;
    std::vector<std::string> words;
    words.reserve (terms.size());
    for (const auto& term : terms)
        words.push_back (term.substr (1));
    return words;
}

bool Reader::read (std::string_view word, std::vector<Hit>& hits)
{
    hits.clear();
    if (! state->usable)
        return false;
    const std::string key = mainIndexByte + std::string (word);
    // Every segment's entries one after another, the oldest segment first (the reverse of
    // FTS5's order of them), in the list itself, which keeps the room it has. Room for a row
    // each: growing the list as the entries come costs more than reading them, and the room
    // no entry reaches is never touched.
    auto& entries = hits;
    entries.reserve ((std::size_t) state->totals.rows);
    std::vector<Slice> slices;
    bool deletes = false;
    for (auto segment = state->segments.rbegin(); segment != state->segments.rend(); ++segment)
    {
        const auto begin = entries.size();
        if (! state->walkSegment (*segment, key, entries, deletes))
        {
            hits.clear();
            return false;
        }
        if (entries.size() > begin)
            slices.push_back ({ begin, entries.size() });
    }
    // Segments written in turn as files were added: oldest first, their slices follow one
    // another in row order, and the list is in that order as it stands.
    bool inOrder = true;
    for (std::size_t i = 1; i < slices.size() && inOrder; ++i)
        inOrder = entries[slices[i - 1].end - 1].id < entries[slices[i].begin].id;
    if (inOrder)
    {
        // An entry without positions leaves the row out.
        if (deletes)
            entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const Hit& entry) { return entry.value <= 0; }),
                           entries.end());
        return true;
    }
    // Put together from a copy of the entries, into the list's own room, the slices in FTS5's
    // order of their segments.
    std::reverse (slices.begin(), slices.end());
    mergeSlices (std::vector<Hit> (entries.begin(), entries.end()), std::move (slices), hits);
    return true;
}
} // namespace FullTextWordHits
