/*
 * Checks helpers that keep a list of genres in one semicolon-separated string. Splitting trims the
 * pieces, drops blank ones and keeps repeats; adding sorts without regard to case, while removing
 * leaves the order alone. The tests share no state.
 */
#include "core/genres/GenreUtils.h"

#include <gtest/gtest.h>

TEST (GenreUtils, SplitsLeniently)
{
    EXPECT_EQ (GenreUtils::splitGenres (" Rock ;; ;Pop;Rock"), juce::StringArray ({ "Rock", "Pop", "Rock" }));
    EXPECT_TRUE (GenreUtils::splitGenres ("").isEmpty());
}

TEST (GenreUtils, AddsAndSorts)
{
    EXPECT_EQ (GenreUtils::addGenre ("Rock;Pop", "pop"), "Pop;Rock") << "nothing added, still sorted";
    EXPECT_EQ (GenreUtils::addGenre ("", "  Jazz "), "Jazz");
    EXPECT_EQ (GenreUtils::addGenre ("b; ;A", "  "), "A;b") << "a blank genre only cleans and sorts";
    EXPECT_EQ (GenreUtils::addGenre ("rock;Rock", "Jazz"), "Jazz;rock;Rock") << "repeats already there stay";
    // The byte pairs are the UTF-8 forms of a lower and an upper case umlaut, so the added genre
    // counts as a repeat and the stored spelling survives.
    EXPECT_EQ (GenreUtils::addGenre (juce::String::fromUTF8 ("\xc3\xa4rger"), juce::String::fromUTF8 ("\xc3\x84RGER")),
               juce::String::fromUTF8 ("\xc3\xa4rger"))
        << "non-ASCII case is ignored in every host";
}

TEST (GenreUtils, RemovesIgnoringCaseKeepingOrder)
{
    EXPECT_EQ (GenreUtils::removeGenre ("Pop; Rock ;pop", "POP"), "Rock");
    EXPECT_EQ (GenreUtils::removeGenre ("b;a", " x "), "b;a");
}

TEST (GenreUtils, TestsMembershipWithoutTrimmingTheGenre)
{
    EXPECT_TRUE (GenreUtils::hasGenre ("Rock; Pop", "pop"));
    EXPECT_TRUE (GenreUtils::hasGenre (" Rock ;Pop", "ROCK"));
    // List entries are trimmed but the genre asked for is not, so its leading space matches
    // nothing.
    EXPECT_FALSE (GenreUtils::hasGenre ("Rock; Pop", " pop"));
    EXPECT_FALSE (GenreUtils::hasGenre ("Rock; Pop", "Po"));
    EXPECT_FALSE (GenreUtils::hasGenre ("Rock; Pops", "Pop"));
    EXPECT_FALSE (GenreUtils::hasGenre ("", "Rock"));
    EXPECT_FALSE (GenreUtils::hasGenre ("Rock", ""));
    EXPECT_TRUE (GenreUtils::hasGenre (juce::String::fromUTF8 ("; \xc3\xa4rger"), juce::String::fromUTF8 ("\xc3\x84RGER")));
}
