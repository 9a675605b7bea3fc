/*
 * Turns the text of the search field into search terms and per-field settings. The text is split
 * into words with quotes respected, the operators are taken out, and each remaining word goes to
 * the free text or to the handler of its field. Word, key, tempo and rating handlers record a term
 * in the order typed and also fill the separate fields of the result. After the last word, tempo
 * ranges are merged unless OR was seen, which is why the operators are sorted out first.
 */
#include "library/browse/BrowseSearchParser.h"

#include "app/text/Utf8Text.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct RawToken
{
    juce::String text;
    // Keeps a quoted "OR", "AND" or "key:Am" as text to look for instead of an operator or a field
    // word.
    bool quoted = false;
};

std::vector<RawToken> splitRawTokens (const juce::String& text)
{
    // Walked character by character: a bad sequence would carry the walk past the end.
    const auto searchText = quillo::text::withValidUtf8 (text);
    std::vector<RawToken> tokens;
    // The word's bytes: appending to a framework string measures it every time.
    std::string current;
    bool insideQuotes = false;
    // Ends the current word. Empty words are skipped, so repeated spaces and an empty pair of
    // quotes add no token.
    const auto keep = [&] (bool quoted)
    {
        if (! current.empty())
            tokens.push_back ({ juce::String::fromUTF8 (current.data(), (int) current.size()), quoted });
        current.clear();
    };

    for (auto p = searchText.getCharPointer(); ! p.isEmpty();)
    {
        // The address is taken before the character is read, so that all bytes of a multi-byte
        // character are copied, not just the first.
        const auto start = p.getAddress();
        const auto c = p.getAndAdvance();
        if ((c == ' ' || c == '\t') && ! insideQuotes)
        {
            keep (false);
        }
        else if (c == '"')
        {
            // An opening quote keeps what came before it, so foo"bar baz" is one word.
            if (insideQuotes)
                keep (true);
            insideQuotes = ! insideQuotes;
        }
        else
        {
            current.append (start, p.getAddress());
        }
    }
    // Stores the last word, which has no space after it. An unclosed quote ends here too, giving
    // one unquoted word that may contain spaces.
    keep (false);
    return tokens;
}

// Whole numbers from user text: clamped so that a huge value cannot overflow.
int toInt (double value)
{
    return (int) juce::jlimit (-2147483648.0, 2147483647.0, value);
}

juce::String takeComparison (juce::String& value)
{
    // The two-character signs come first: otherwise ">=120" would match ">" and leave "=120",
    // which is not a number. The sign found is cut from the caller's value.
    for (const char* comparison : { ">=", "<=", ">", "<" })
    {
        if (value.startsWith (comparison))
        {
            value = value.substring (juce::String (comparison).length());
            return comparison;
        }
    }
    return {};
}

// Stores the word twice: in the list for its field and as a term. The kind is 0 for free text, 1
// for file names and 2 for descriptions.
void addWord (ParsedSearch& result, std::vector<ParsedSearch::Token>& words, int kind, const juce::String& text, bool exact)
{
    words.push_back ({ text, exact });
    ParsedSearch::SearchTerm term;
    term.kind = kind;
    term.text = text;
    term.exact = exact;
    result.terms.push_back (term);
}

// Reads a note letter, an optional sharp or flat, and a mode. "f#m" gives root F# with mode 2,
// "Cmaj7" gives C with mode 1, and "Bb" gives Bb with mode 0. A value that does not start with A
// to G adds no term.
void addKeyWord (ParsedSearch& result, const juce::String& value)
{
    juce::String root;
    const auto first = value[0];
    if ((first >= 'A' && first <= 'G') || (first >= 'a' && first <= 'g'))
    {
        root = juce::String::charToString (juce::CharacterFunctions::toUpperCase (first));
        if (value[1] == '#' || value[1] == 'b')
            root += juce::String::charToString (value[1]);
    }
    result.key = root;
    if (root.isEmpty())
        return;

    auto rest = value.trim().substring (1);
    if (rest.startsWithChar ('#') || rest.startsWithChar ('b') || rest.startsWithChar ('B'))
        rest = rest.substring (1);
    rest = rest.trim().toLowerCase();
    // "maj" has to be tested before the single "m", or a major key would be read as mode 2.
    const int mode = rest.startsWith ("maj") ? 1 : (rest.startsWith ("min") || rest.startsWith ("m")) ? 2 : 0;

    result.keyMode = mode;
    ParsedSearch::SearchTerm term;
    term.kind = 3;
    term.text = root;
    term.keyMode = mode;
    result.terms.push_back (term);
}

void addTempoWord (ParsedSearch& result, const juce::String& value, const juce::String& comparison)
{
    double number = 0.0;
    if (! tryParseDouble (value, number))
        return;

    ParsedSearch::TempoRange range;
    applyNumeric (number, comparison, range.minBpm, range.maxBpm);

    // With both bounds at 0 the range would limit nothing, so "bpm:0" is dropped.
    if (range.minBpm == 0 && range.maxBpm == 0)
        return;
    result.tempoRanges.push_back (range);
    ParsedSearch::SearchTerm term;
    term.kind = 4;
    term.minimum = range.minBpm;
    term.maximum = range.maxBpm;
    result.terms.push_back (term);
}

void addRatingWord (ParsedSearch& result, const juce::String& value, const juce::String& comparison)
{
    double number = 0.0;
    if (! tryParseDouble (value, number))
        return;
    ParsedSearch::SearchTerm term;
    term.kind = 5;
    // The term gets the bounds of this word alone, while the result gathers those of several
    // words. After "rating:>=2 rating:<=4" the result holds 2 and 4, and each of the two terms has
    // set one side.
    applyNumeric (number, comparison, term.minimum, term.maximum);
    result.terms.push_back (term);
    applyNumeric (number, comparison, result.minRating, result.maxRating);
}

// Expects a colon after at least one character. A field with no value, such as "key:", is dropped,
// as are tag, duration and length words. An unknown field stays a free word with its colon, so
// "foo:bar" is searched as typed.
void addFieldWord (ParsedSearch& result, const juce::String& word, int colon)
{
    const auto field = word.substring (0, colon).toLowerCase();
    auto value = word.substring (colon + 1);
    if (value.isEmpty())
        return;
    const auto comparison = takeComparison (value);

    if (field == "filename" || field == "name" || field == "description" || field == "desc" || field == "notes")
    {
        // A comparison alone leaves no word to look for.
        if (value.isEmpty())
            return;
        const bool nameField = field == "filename" || field == "name";
        addWord (result, nameField ? result.fileNameWords : result.descriptionWords, nameField ? 1 : 2, value, false);
    }
    else if (field == "key")
        addKeyWord (result, value);
    else if (field == "tempo" || field == "bpm")
        addTempoWord (result, value, comparison);
    else if (field == "rating")
        addRatingWord (result, value, comparison);
    else if (field != "tag" && field != "duration" && field != "length")
        addWord (result, result.allTextWords, 0, word, false);
}

// Without OR several tempo words narrow one range: the largest positive minimum and the
// smallest positive maximum (the first range's bound when none is positive).
void mergeTempoRanges (ParsedSearch& result)
{
    // For example, "bpm:>100 bpm:<140 bpm:>=110" gives minimums 101 and 110 and maximum 139,
    // merged to 110 to 139. With OR the ranges are alternatives and stay apart. The terms keep
    // their separate bounds in both cases.
    if (result.orFlag || result.tempoRanges.empty())
        return;
    auto merged = result.tempoRanges.front();
    int bestMin = 0, bestMax = 0;
    for (const auto& range : result.tempoRanges)
    {
        if (range.minBpm > 0 && range.minBpm > bestMin)
            bestMin = range.minBpm;
        if (range.maxBpm > 0 && (bestMax == 0 || range.maxBpm < bestMax))
            bestMax = range.maxBpm;
    }
    if (bestMin > 0)
        merged.minBpm = bestMin;
    if (bestMax > 0)
        merged.maxBpm = bestMax;
    result.tempoRanges = { merged };
}
} // namespace

ParsedSearch parseBrowseSearch (const juce::String& searchText)
{
    ParsedSearch result;
    std::vector<RawToken> words;
    for (auto& token : splitRawTokens (searchText))
    {
        // One OR anywhere sets the flag for the whole search; there is no grouping. AND is dropped
        // without setting anything.
        if (! token.quoted && token.text.equalsIgnoreCase ("OR"))
            result.orFlag = true;
        else if (token.quoted || ! token.text.equalsIgnoreCase ("AND"))
            words.push_back (std::move (token));
    }

    for (const auto& word : words)
    {
        // A colon at the very start has no field name before it, so ":foo" is treated as a free
        // word, like a word without a colon.
        const int colon = word.text.indexOfChar (':');
        if (word.quoted)
            addWord (result, result.allTextWords, 0, word.text, true);
        else if (colon <= 0)
            addWord (result, result.allTextWords, 0, word.text, false);
        else
            addFieldWord (result, word.text, colon);
    }
    mergeTempoRanges (result);
    return result;
}

juce::String escapeFtsToken (const juce::String& word, bool exact)
{
    return "\"" + word.replace ("\"", "\"\"") + "\"" + (exact ? "" : "*");
}

bool tryParseDouble (const juce::String& text, double& value)
{
    if (text.isEmpty())
        return false;
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    // Exponents, plus signs and commas are refused, and the caller's value is then left unchanged.
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789."))
        return false;

    // Read up to a second point.
    const int firstPoint = digits.indexOfChar ('.');
    // Reading stops at the second point, so "12.5.7" gives 12.5.
    const int secondPoint = firstPoint >= 0 ? digits.indexOfChar (firstPoint + 1, '.') : -1;
    const auto number = secondPoint >= 0 ? digits.substring (0, secondPoint) : digits;
    const double magnitude = number.getDoubleValue();
    value = text.startsWithChar ('-') ? -magnitude : magnitude;
    return true;
}

// With 120.5, ">" and ">=" both give a lowest of 121, and "<" and "<=" both give a highest of 120.
// With a whole 120, ">" gives 121 and "<" gives 119, so the limit itself is excluded. The step of
// one is taken as a double and clamped afterwards, so it cannot overflow an int.
void applyNumeric (double value, const juce::String& comparison, int& lowest, int& highest)
{
    if (comparison == ">")
        lowest = toInt (std::floor (value) + 1.0);
    else if (comparison == ">=")
        lowest = toInt (std::ceil (value));
    else if (comparison == "<")
        highest = toInt (std::ceil (value) - 1.0);
    else if (comparison == "<=")
        highest = toInt (std::floor (value));
    else
        lowest = highest = toInt (std::round (value));
}
