/*
 * Pins down the browse search language by parsing short texts and comparing the whole result.
 * describe() flattens a ParsedSearch into one line, so the big table checks every listed field at
 * once, including those that should stay empty. The other tests look at the values carried by
 * single terms, at the helpers for full-text escaping and number reading, and at hostile input
 * such as broken UTF-8 and very long words.
 */
#include "library/browse/BrowseSearchParser.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/support/RawText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

namespace
{
// The parse result in one line: words per field (exact words marked !), key, mode,
// tempo ranges, term kinds, rating bounds and the OR flag.
juce::String describe (const ParsedSearch& p)
{
    auto words = [] (const std::vector<ParsedSearch::Token>& tokens) {
        juce::StringArray texts;
        for (const auto& t : tokens)
            texts.add ((t.exact ? "!" : "") + t.text);
        return "[" + texts.joinIntoString ("|") + "]";
    };
    // An open end prints differently by field: 0 for tempo and -1 for rating. So 120-0 means 120
    // BPM and up, while 4..-1 means a rating of 4 and up.
    juce::StringArray ranges, kinds;
    for (const auto& r : p.tempoRanges)
        ranges.add (juce::String (r.minBpm) + "-" + juce::String (r.maxBpm));
    // The table shows the kinds in use: 0 for a free word, 1 for a name word, 2 for a notes word,
    // 3 for a key, 4 for tempo and 5 for rating.
    for (const auto& t : p.terms)
        kinds.add (juce::String (t.kind));
    return "all" + words (p.allTextWords) + " name" + words (p.fileNameWords) + " desc" + words (p.descriptionWords) + " key=" + p.key
           + " mode=" + juce::String (p.keyMode) + " bpm[" + ranges.joinIntoString (",") + "] terms[" + kinds.joinIntoString (",")
           + "] rating=" + juce::String (p.minRating) + ".." + juce::String (p.maxRating) + (p.orFlag ? " OR" : "");
}
} // namespace

// Words with an unknown prefix, such as style:techno, stay whole as free words, while tag, length
// and duration are swallowed without a term. A quote in the middle of a word joins both parts into
// one exact word; a quote that is never closed still gathers the rest, but not as exact. A quoted
// OR is a word and does not set the flag.
TEST (BrowseSearchParser, ParsesTheSearchLanguage)
{
    // Bounds are whole numbers: >119.5 starts at 120 and <=90.9 ends at 90. For <0.5 the upper
    // bound would come to 0, which reads as open, so neither range nor term is expected. Two tempo
    // limits merge into 101-139, but with OR they stay apart as 101-0 and 0-139; both forms keep
    // two terms. A number too big for an int is held at 2147483647.
    const std::pair<const char*, const char*> cases[] = {
        { "", "all[] name[] desc[] key= mode=0 bpm[] terms[] rating=-1..-1" },
        { " \t  ", "all[] name[] desc[] key= mode=0 bpm[] terms[] rating=-1..-1" },
        { "drum loop", "all[drum|loop] name[] desc[] key= mode=0 bpm[] terms[0,0] rating=-1..-1" },
        { "\"drum loop\"", "all[!drum loop] name[] desc[] key= mode=0 bpm[] terms[0] rating=-1..-1" },
        { "foo\"bar baz\"", "all[!foobar baz] name[] desc[] key= mode=0 bpm[] terms[0] rating=-1..-1" },
        { "\"open quote", "all[open quote] name[] desc[] key= mode=0 bpm[] terms[0] rating=-1..-1" },
        { "bass OR lead", "all[bass|lead] name[] desc[] key= mode=0 bpm[] terms[0,0] rating=-1..-1 OR" },
        { "bass or lead", "all[bass|lead] name[] desc[] key= mode=0 bpm[] terms[0,0] rating=-1..-1 OR" },
        { "bass \"OR\" and lead", "all[bass|!OR|lead] name[] desc[] key= mode=0 bpm[] terms[0,0,0] rating=-1..-1" },
        { "key:F#m", "all[] name[] desc[] key=F# mode=2 bpm[] terms[3] rating=-1..-1" },
        { "key:bbmaj", "all[] name[] desc[] key=Bb mode=1 bpm[] terms[3] rating=-1..-1" },
        { "key:Cm7", "all[] name[] desc[] key=C mode=2 bpm[] terms[3] rating=-1..-1" },
        { "key:H", "all[] name[] desc[] key= mode=0 bpm[] terms[] rating=-1..-1" },
        { "key:Am key:H", "all[] name[] desc[] key= mode=2 bpm[] terms[3] rating=-1..-1" },
        { "bpm:120", "all[] name[] desc[] key= mode=0 bpm[120-120] terms[4] rating=-1..-1" },
        { "bpm:>119.5", "all[] name[] desc[] key= mode=0 bpm[120-0] terms[4] rating=-1..-1" },
        { "tempo:<=90.9", "all[] name[] desc[] key= mode=0 bpm[0-90] terms[4] rating=-1..-1" },
        { "bpm:<0.5", "all[] name[] desc[] key= mode=0 bpm[] terms[] rating=-1..-1" },
        { "bpm:fast", "all[] name[] desc[] key= mode=0 bpm[] terms[] rating=-1..-1" },
        { "bpm:>100 bpm:<140", "all[] name[] desc[] key= mode=0 bpm[101-139] terms[4,4] rating=-1..-1" },
        { "bpm:>100 OR bpm:<140", "all[] name[] desc[] key= mode=0 bpm[101-0,0-139] terms[4,4] rating=-1..-1 OR" },
        { "bpm:99999999999999999999", "all[] name[] desc[] key= mode=0 bpm[2147483647-2147483647] terms[4] rating=-1..-1" },
        { "rating:4.5", "all[] name[] desc[] key= mode=0 bpm[] terms[5] rating=5..5" },
        { "rating:>3", "all[] name[] desc[] key= mode=0 bpm[] terms[5] rating=4..-1" },
        { "rating:>3 rating:<=4", "all[] name[] desc[] key= mode=0 bpm[] terms[5,5] rating=4..4" },
        { "style:techno", "all[style:techno] name[] desc[] key= mode=0 bpm[] terms[0] rating=-1..-1" },
        { ":leading", "all[:leading] name[] desc[] key= mode=0 bpm[] terms[0] rating=-1..-1" },
        { "tag:x length:4 duration:8 name:", "all[] name[] desc[] key= mode=0 bpm[] terms[] rating=-1..-1" },
        { "name:kick NAME:>snare notes:warm", "all[] name[kick|snare] desc[warm] key= mode=0 bpm[] terms[1,1,2] rating=-1..-1" },
        { "name:>", "all[] name[] desc[] key= mode=0 bpm[] terms[] rating=-1..-1" },
        { "100% 50_50 a\\b", "all[100%|50_50|a\\b] name[] desc[] key= mode=0 bpm[] terms[0,0,0] rating=-1..-1" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (describe (parseBrowseSearch (text)), expected) << text;
}

TEST (BrowseSearchParser, TermsCarryTheirValues)
{
    // The terms come in the order of the text, so the indexes below follow the words from left to
    // right.
    const auto parsed = parseBrowseSearch ("\"a b\" key:Ebmin bpm:>=90 rating:<2");
    ASSERT_EQ (parsed.terms.size(), 4u);
    EXPECT_TRUE (parsed.terms[0].exact);
    EXPECT_EQ (parsed.terms[0].minimum, -1);
    EXPECT_EQ (parsed.terms[1].text, "Eb");
    EXPECT_EQ (parsed.terms[1].keyMode, 2);
    EXPECT_EQ (parsed.terms[2].minimum, 90);
    // The open upper end of a tempo term is 0, whereas the open lower end of the rating term below
    // is -1.
    EXPECT_EQ (parsed.terms[2].maximum, 0);
    EXPECT_EQ (parsed.terms[3].minimum, -1);
    EXPECT_EQ (parsed.terms[3].maximum, 1);
}

TEST (BrowseSearchParser, EscapesWordsForTheFullTextIndex)
{
    // An inner quote is doubled, as FTS5 strings require. The star stands outside the quotes and
    // makes a prefix match; an exact word goes without it.
    EXPECT_EQ (escapeFtsToken ("say\"hi", false), "\"say\"\"hi\"*");
    EXPECT_EQ (escapeFtsToken ("drum loop", true), "\"drum loop\"");
}

TEST (BrowseSearchParser, ReadsNumbersAndComparisons)
{
    // A second point ends the number, so 1.2.3 reads as 1.2, and a lone point counts as zero.
    const std::pair<const char*, double> numbers[] = { { "12", 12.0 }, { "-3.5", -3.5 }, { "1.2.3", 1.2 }, { ".", 0.0 } };
    for (const auto& [text, expected] : numbers)
    {
        // Starts at a value no case expects, so a call that returns true without writing a result
        // is caught.
        double value = 99.0;
        EXPECT_TRUE (tryParseDouble (text, value)) << text;
        EXPECT_DOUBLE_EQ (value, expected) << text;
    }
    for (const char* text : { "", "-", "1e3", "12a", "+4", " 1" })
    {
        double value = 0.0;
        EXPECT_FALSE (tryParseDouble (text, value)) << text;
    }

    // The value -7 marks a bound that must stay untouched. Above 3.0 the lowest whole number is 4,
    // and below 3.2 the highest is 3. Without a comparison the value is rounded with halves away
    // from zero, so 2.5 gives 3 and -2.5 gives -3, and both bounds are set.
    const struct
    {
        double value;
        const char* comparison;
        int lowest, highest;
    } bounds[] = {
        { 3.0, ">", 4, -7 }, { 3.2, ">=", 4, -7 }, { 3.2, "<", -7, 3 }, { 3.8, "<=", -7, 3 }, { 2.5, "", 3, 3 }, { -2.5, "", -3, -3 },
    };
    for (const auto& b : bounds)
    {
        int lowest = -7, highest = -7;
        applyNumeric (b.value, b.comparison, lowest, highest);
        EXPECT_EQ (lowest, b.lowest) << b.value << b.comparison;
        EXPECT_EQ (highest, b.highest) << b.value << b.comparison;
    }
}

TEST (BrowseSearchParser, BadBytesInTheTextAreWordCharactersAndNothingPastItsEndIsRead)
{
    using namespace std::string_view_literals;
    const juce::String replacement = juce::String::charToString (0xFFFD);
    // Each bad byte becomes one replacement character: the cut sequence of three bytes gives
    // three. A byte that cannot continue a sequence is kept as itself, as the backtick after E0
    // shows.
    const std::pair<std::string_view, juce::String> cases[] {
        // A sequence cut short by the terminator; the bytes after it are no part of the text.
        { "ab \xC3\0zzz"sv, "[ab|" + replacement + "]" },
        { "ab \xF1\x80\x80\0zzz"sv, "[ab|" + replacement + replacement + replacement + "]" },
        { "\xE0\x60 key"sv, "[" + replacement + "`|key]" },
    };
    for (const auto& [bytes, words] : cases)
    {
        const auto parsed = parseBrowseSearch (quillo::test::rawText (bytes));
        juce::StringArray texts;
        for (const auto& t : parsed.allTextWords)
            texts.add (t.text);
        EXPECT_EQ ("[" + texts.joinIntoString ("|") + "]", words) << juce::String::toHexString (bytes.data(), (int) bytes.size());
    }
}

// The parser takes any text, not only what the search field lets through: a long one
// is split in time that grows with its length alone.
TEST (BrowseSearchParser, ALongTextSplitsIntoItsWordsInLinearTime)
{
    // The million letters come once bare and once quoted, so both ways of collecting a word are
    // timed. With the 500,000 short words before them that makes 500,002 words, and the long ones
    // sit at indexes 500000 and 500001.
    const auto word = juce::String::repeatedString ("x", 1000000);
    const auto text = juce::String::repeatedString ("a ", 500000) + word + " \"" + word + "\"";
    const auto started = std::chrono::steady_clock::now();
    const auto parsed = parseBrowseSearch (text);
    const auto elapsed = std::chrono::steady_clock::now() - started;

    ASSERT_EQ (parsed.allTextWords.size(), 500002u);
    EXPECT_EQ (parsed.allTextWords[0].text, "a");
    EXPECT_EQ (parsed.allTextWords[500000].text, word);
    EXPECT_FALSE (parsed.allTextWords[500000].exact);
    EXPECT_EQ (parsed.allTextWords[500001].text, word);
    EXPECT_TRUE (parsed.allTextWords[500001].exact);
    // Some ten milliseconds a megabyte; appending a character at a time took minutes.
    EXPECT_LT (elapsed, std::chrono::seconds (30));
}
