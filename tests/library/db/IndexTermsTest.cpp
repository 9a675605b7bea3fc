/*
 * Fills a word list in byte order and checks that a prefix gives its words, an empty list when
 * none match, or no value when more match than asked for.
 */
#include "library/db/IndexTerms.h"

#include <gtest/gtest.h>

namespace
{
using Words = std::vector<std::string>;

// A prefix's words: none, one, several, and more than the most asked for; words in byte
// order only.
TEST (IndexTermsTest, FindsThePrefixsWordsInOrder)
{
    IndexTerms terms;
    for (const char* word : { "1", "10", "bass", "bassline", "basso", "bat", "kick", "kicks", "\xc3\xa9t\xc3\xa9" })
        ASSERT_TRUE (terms.append (word)) << word;
    // Both sort before the last word, which begins with byte C3, so they are refused and the size
    // stays nine.
    EXPECT_FALSE (terms.append ("kick"));
    EXPECT_FALSE (terms.append ("a"));
    EXPECT_EQ (terms.size(), 9u);

    struct Case
    {
        const char* prefix;
        std::size_t most;
        std::optional<Words> words;
    };
    // Four words begin with "ba", so a most of 3 gives no value, while "kicks" with a most of 1
    // just fits.
    for (const auto& c : { Case { "bass", 16, Words { "bass", "bassline", "basso" } }, Case { "bassl", 16, Words { "bassline" } },
                           Case { "ba", 16, Words { "bass", "bassline", "basso", "bat" } }, Case { "ba", 3, std::nullopt },
                           Case { "1", 16, Words { "1", "10" } }, Case { "kicks", 1, Words { "kicks" } },
                           Case { "kicksx", 16, Words {} }, Case { "0", 16, Words {} }, Case { "z", 16, Words {} },
                           Case { "\xc3\xa9", 16, Words { "\xc3\xa9t\xc3\xa9" } } })
        EXPECT_EQ (terms.startingWith (c.prefix, c.most), c.words) << c.prefix << " " << c.most;
}
} // namespace
