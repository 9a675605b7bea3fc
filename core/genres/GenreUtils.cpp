/*
 * Edits and searches a genre list held as one ";"-joined string. Adding and removing split the
 * string into trimmed items, change that array and join it again, so stray blanks and empty items
 * vanish from what they return. The membership test instead walks the characters of the string in
 * place. No state is kept between calls.
 */
#include "core/genres/GenreUtils.h"

#include "app/text/CaseMapping.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace
{
using Pointer = juce::String::CharPointerType;

// Maps one character to one character, so "ß" stays as it is and does not become "SS".
juce::juce_wchar upperFolded (juce::juce_wchar c)
{
    return (juce::juce_wchar) u_toupper ((UChar32) c);
}

// Compares [a, aEnd) with [b, bEnd) character by character after upper-case
// folding (ICU, so every host folds alike): <0, 0 or >0.
int compareUpperFolded (Pointer a, Pointer aEnd, Pointer b, Pointer bEnd)
{
    while (a != aEnd && b != bEnd)
    {
        const auto ca = upperFolded (a.getAndAdvance());
        const auto cb = upperFolded (b.getAndAdvance());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // At least one range has ended here: 0 when both have, otherwise the shorter one sorts first.
    // "Rock" against "Rockabilly" gives 0 - 1 = -1.
    return (a == aEnd ? 0 : 1) - (b == bEnd ? 0 : 1);
}

int compareUpperFolded (const juce::String& a, const juce::String& b)
{
    return compareUpperFolded (a.getCharPointer(), a.getCharPointer().findTerminatingNull(),
                               b.getCharPointer(), b.getCharPointer().findTerminatingNull());
}
} // namespace

namespace GenreUtils
{
juce::StringArray splitGenres (const juce::String& list)
{
    juce::StringArray pieces;
    pieces.addTokens (list, ";", "");
    juce::StringArray items;
    for (const auto& piece : pieces)
        if (auto item = piece.trim(); item.isNotEmpty())
            items.add (item);
    return items;
}

juce::String addGenre (const juce::String& list, const juce::String& genre)
{
    auto items = splitGenres (list);
    const auto trimmed = genre.trim();
    // A genre already in the list keeps its old spelling: adding "rock" to "Rock;Jazz" returns
    // "Jazz;Rock". A blank genre adds nothing, yet the list is still cleaned and sorted.
    if (trimmed.isNotEmpty()
        && std::none_of (items.begin(), items.end(), [&] (const juce::String& item) { return quillo::text::equalsIgnoringCase (item, trimmed); }))
        items.add (trimmed);

    std::stable_sort (items.begin(), items.end(), [] (const juce::String& a, const juce::String& b)
    {
        return compareUpperFolded (a, b) < 0;
    });
    return items.joinIntoString (";");
}

bool hasGenre (const juce::String& list, const juce::String& genre)
{
    if (list.isEmpty() || genre.isEmpty())
        return false;

    // The genre is compared as given, so callers pass it trimmed; the items lose their blanks
    // below.
    const auto genreStart = genre.getCharPointer();
    const auto genreEnd = genreStart.findTerminatingNull();
    auto cursor = list.getCharPointer();
    for (;;)
    {
        auto start = cursor;
        while (! cursor.isEmpty() && *cursor != ';')
            ++cursor;
        auto end = cursor;

        while (start != end && start.isWhitespace())
            ++start;
        // end points one past the item, so a copy steps back to look at the last character. The
        // test against start keeps it inside the item.
        while (end != start)
        {
            auto last = end;
            --last;
            if (! last.isWhitespace())
                break;
            end = last;
        }
        if (start != end && compareUpperFolded (start, end, genreStart, genreEnd) == 0)
            return true;

        // Tested before the step below, which would otherwise run past the terminator after the
        // last item.
        if (cursor.isEmpty())
            return false;
        ++cursor; // past ";"
    }
}

juce::String removeGenre (const juce::String& list, const juce::String& genre)
{
    const auto trimmed = genre.trim();
    auto items = splitGenres (list);
    items.strings.removeIf ([&] (const juce::String& item) { return quillo::text::equalsIgnoringCase (item, trimmed); });
    return items.joinIntoString (";");
}
} // namespace GenreUtils
