/*
 * Checks that decomposed text is joined into its composed form, and that a case-blind search works
 * past ASCII.
 */
#include "app/text/TextContains.h"
#include "app/text/UnicodeNormalization.h"

#include <gtest/gtest.h>

using namespace quillo::text;

TEST (UnicodeNormalization, PrecomposesAndLeavesComposedTextAlone)
{
    const auto utf8 = [] (const char* bytes) { return juce::String (juce::CharPointer_UTF8 (bytes)); };
    // "u" followed by the combining mark U+0308 becomes the single character U+00FC; text already
    // composed must come back the same.
    EXPECT_EQ (toPrecomposed (utf8 ("Mu\xcc\x88sik")), utf8 ("M\xc3\xbcsik"));
    EXPECT_EQ (toPrecomposed (utf8 ("M\xc3\xbcsik")), utf8 ("M\xc3\xbcsik"));
    EXPECT_EQ (toPrecomposed ("plain"), "plain");
    EXPECT_EQ (toPrecomposed ({}), juce::String());
}

TEST (TextContains, ContainsIgnoringCaseFoldsUnicode)
{
    const auto utf8 = [] (const char* bytes) { return juce::String (juce::CharPointer_UTF8 (bytes)); };
    // The match starts inside the text, at the second word: "MÜS" folds to "müs".
    EXPECT_TRUE (containsIgnoringCase (utf8 ("Gro\xc3\x9f M\xc3\x9cSIK"), utf8 ("m\xc3\xbcs")));
    EXPECT_TRUE (containsIgnoringCase ("Deep Kicks", "KICK"));
    EXPECT_FALSE (containsIgnoringCase ("Deep", "kick"));
    EXPECT_TRUE (containsIgnoringCase ("any", ""));
}
