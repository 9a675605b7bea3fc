/*
 * Checks how a path is turned into a genre name: text is normalised, keywords are sought as whole
 * words, and pinned folders and keywords are ranked against each other. Matching has two stages:
 * genre definitions are first built into a snapshot, then paths are tested against it, so one
 * snapshot serves a whole table of rows. The sorted entries are also checked on their own, and
 * detectGenre is checked on a manager's own genres.
 */
#include "core/genres/GenreManager.h"
#include "tests/core/genres/GenreTestSupport.h"

#include "tests/support/RawText.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
using quillo::test::makeGenre;

// The juce::String constructor from const char* expects plain ASCII, so literals with escaped
// UTF-8 bytes have to be decoded explicitly.
const juce::String u (const char* utf8) { return juce::String::fromUTF8 (utf8); }
} // namespace

TEST (GenreMatching, NormalisesForMatching)
{
    // Hyphens and underscores count as spaces and "&" as the word "and"; the runs of spaces this
    // leaves shrink to one, and a text of separators alone ends up empty. The literal before "ber"
    // is split because a hex escape takes in every hex digit that follows, and "b" and "e" are
    // such digits.
    const std::pair<juce::String, juce::String> rows[] = {
        { "r&b", "r and b" },
        { "hip-hop", "hip hop" },
        { "8-bit", "8 bit" },
        { "Drum_and_Bass-Loop", "drum and bass loop" },
        { u ("Sch\xc3\xb6ne W\xc3\x84LZER"), "schoene waelzer" },
        { u ("Gro\xc3\x9f \xc3\x9c" "ber"), "gross ueber" },
        { "  a  -  b  ", "a b" },
        { "-", "" },
        { "rock&&roll", "rock and and roll" },
        { "__x__", "x" },
        { "a\t b  \t", "a\t b" },                                          // only spaces are runs; tabs are trimmed
        { u ("caf\xc3\xa9 \xc3\xa0 la"), u ("caf\xc3\xa9 \xc3\xa0 la") }, // other letters of the same lead byte stay
        { u ("\xc3\x84"), "ae" },
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ (GenreManager::normalizeForMatching (text), expected) << text;
}

TEST (GenreMatching, FindsWholeWordsOnly)
{
    EXPECT_TRUE (GenreManager::containsWord ("rock n roll", "rock"));
    EXPECT_TRUE (GenreManager::containsWord ("rock'n'roll", "rock"));
    // The match at index 4 has a "d" before it and fails, so the search must go on to the one at
    // index 9.
    EXPECT_TRUE (GenreManager::containsWord ("hardrock rock", "rock")) << "a later occurrence is tried";
    EXPECT_FALSE (GenreManager::containsWord ("rockabilly", "rock"));
    EXPECT_FALSE (GenreManager::containsWord ("hardrock", "rock"));
    EXPECT_FALSE (GenreManager::containsWord (u ("\xc3\xa9rock"), "rock")) << "non-ASCII letters are letters in every host";
    EXPECT_FALSE (GenreManager::containsWord ("rock", ""));
    // Both places where "aa" fits touch a third letter, so neither is a whole word.
    EXPECT_FALSE (GenreManager::containsWord ("aaa", "aa")) << "an overlapping occurrence is never tried";
}

// One row per precedence rule of matchGenre.
TEST (GenreMatching, PrecedenceTable)
{
    // The entries overlap on purpose: "B" is pinned below "A", "house" is part of "deep house",
    // and "dance" is part of "dance-pop", so a row has to choose between them. "Off" would match
    // by pin and by keyword if it were enabled.
    const std::vector<GenreDefinition> genres {
        makeGenre ("A", {}, { "/Music" }),
        makeGenre ("B", {}, { "/Music/Jazz/" }),
        makeGenre ("Rock", { "rock", "rock and roll" }, { "/Pinned/Rock" }),
        makeGenre ("Dance/EDM", { "dance", "house" }),
        makeGenre ("Deep", { "deep house" }),
        makeGenre ("Pop", { "dance-pop", "pop" }),
        makeGenre ("R&B/Soul", { "r&b", "rnb", "soul" }),
        makeGenre ("Hip-Hop", { "hip-hop" }),
        makeGenre ("World", { "walzer" }),
        makeGenre ("Jazz", { "jazz" }),
        makeGenre ("Off", { "off", "zzz" }, { "/Off" }, false),
    };
    const auto snapshot = GenreManager::buildMatchSnapshot (genres);

    // In "/x/soul rock.mid" both keywords have four letters, and "R&B/Soul" sorts before "Rock".
    // "/Pinned/Rockabilly/soul.mid" misses the pin because "a" follows "Rock", which leaves the
    // keyword "soul". In "/x/.rock" the last "." is the first character, so the whole name is
    // extension and nothing is left to match.
    const std::pair<const char*, const char*> rows[] = {
        { "", "" },
        { "/Music/Jazz/x/a.mid", "B" },           // the deepest pin wins
        { "/Music/Jazz", "B" },                   // the pinned folder itself
        { "/Music/Jazzy/a.mid", "A" },            // a pin needs "/" after it
        { "/Pinned/Rockabilly/soul.mid", "R&B/Soul" },
        { "/Pinned/Rock/pop.mid", "Rock" },       // pins before any keyword
        { "/x/Soul Folder/Rock Loop.mid", "Rock" },   // the file name before folders
        { "/x/Rock/Jazz Standards/a.mid", "Jazz" },   // the nearer folder wins
        { "/x/Rock And Roll/Jazz/a.mid", "Jazz" },    // even over a longer keyword farther up
        { "/x/Deep House Loop.mid", "Deep" },      // the longest keyword
        { "/x/dance-pop hit.mid", "Pop" },         // "dance pop" is longer than "dance"
        { "/x/soul rock.mid", "R&B/Soul" },        // equal lengths: the name that sorts first
        { "/x/R&B Groove.mid", "R&B/Soul" },
        { "/x/RnB-Loop.mid", "R&B/Soul" },
        { "/x/Hip_Hop 01.mid", "Hip-Hop" },
        { "/x/Schöne Walzer/a.mid", "World" },
        { "/x/rock.soul.mid", "R&B/Soul" },         // the extension is only the part after the last "."
        { "/x/rockabilly.mid", "" },
        { "/Off/zzz.mid", "" },                    // disabled genres take no part
        { "/x/.rock", "" },
    };
    for (const auto& [path, expected] : rows)
        EXPECT_EQ (GenreManager::matchGenre (juce::String::fromUTF8 (path), snapshot), juce::String::fromUTF8 (expected)) << path;
}

TEST (GenreMatching, ARootPinMatchesEveryAbsolutePath)
{
    // A pin on "/" must hold although its only character is the separator itself. The deeper pin
    // still wins over it, and an empty path does not count as lying below the root.
    const auto snapshot = GenreManager::buildMatchSnapshot ({ makeGenre ("All", {}, { "/" }), makeGenre ("Jazz", { "jazz" }, { "/m/jazz" }) });
    EXPECT_EQ (GenreManager::matchGenre ("/a/b.mid", snapshot), "All");
    EXPECT_EQ (GenreManager::matchGenre ("/m/jazz/b.mid", snapshot), "Jazz");
    EXPECT_EQ (GenreManager::matchGenre ("", snapshot), "");
}

TEST (GenreMatching, BuildsSortedTablesOfEnabledGenres)
{
    std::vector<GenreManager::KeywordEntry> keywords;
    std::vector<GenreManager::PinnedFolderEntry> pins;
    // Keywords sort by length, longest first, then by genre name: "abcd" leads, and "cd" precedes
    // "ab" because "Ace" sorts before "Zed".
    GenreManager::buildMatchEntries ({ makeGenre ("Zed", { "ab", "-", "abcd" }, { "", "/a\\/" }), makeGenre ("Ace", { "cd" }),
                                       makeGenre ("Off", { "long keyword" }, { "/off" }, false) },
                                     keywords, pins);
    ASSERT_EQ (keywords.size(), 3u) << "a keyword normalised to nothing yields no entry";
    EXPECT_EQ (keywords[0].keyword, "abcd");
    EXPECT_EQ (keywords[1].genre, "Ace");
    EXPECT_EQ (keywords[2].genre, "Zed");
    // The first genre's second pin ends in a backslash and a slash, and both are cut off. Its
    // empty pin and the disabled genre's pin yield no entry.
    ASSERT_EQ (pins.size(), 1u);
    EXPECT_EQ (pins[0].folder, "/a");
}

TEST (GenreMatching, DetectGenreUsesTheManagersGenres)
{
    GenreManager manager;
    // No snapshot is passed in: the match has to come from the default genres of the fresh
    // manager.
    EXPECT_EQ (manager.detectGenre ("/x/Deep House/loop.mid"), "Dance/EDM");
    EXPECT_EQ (manager.detectGenre ("/x/loop.mid"), "");
}

// A UTF-8 lead byte announces how many bytes belong to it: two for C3, three for E0, four for F0.
// A reader that believed it without looking at the next bytes would swallow the slash after C3, or
// step over the terminator after F0 and find "house" behind it.
TEST (GenreMatching, BadBytesInAPathReadAsReplacementCharacters)
{
    using namespace std::string_view_literals;
    const auto snapshot = GenreManager::buildMatchSnapshot ({ makeGenre ("House", { "house" }), makeGenre ("Trap", { "trap" }) });
    // The sv suffix keeps the bytes behind an embedded zero, where a plain const char* would end.
    const std::pair<std::string_view, const char*> cases[] {
        // The bad byte is one character: it hides neither the slash after it nor the name.
        { "/music/\xC3/house.mid"sv, "House" },
        { "/music/\xE0\x60/trap/loop.mid"sv, "Trap" },
        { "/music/\xC3 house.mid"sv, "House" },
        // Nothing after the terminator is read.
        { "/music/a\xF0\0/house/x.mid"sv, "" },
    };
    for (const auto& [bytes, genre] : cases)
        EXPECT_EQ (GenreManager::matchGenre (quillo::test::rawText (bytes), snapshot), juce::String (genre))
            << juce::String::toHexString (bytes.data(), (int) bytes.size());
}
