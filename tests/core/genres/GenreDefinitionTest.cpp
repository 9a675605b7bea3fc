/*
 * Pins the stored JSON form of a genre from both sides: toVar must give exact text, and fromVar
 * must take damaged or partial input and still return a usable value. The last test joins the two,
 * so that a genre written and read back keeps its name, colour and keywords.
 */
#include "core/genres/GenreDefinition.h"

#include <gtest/gtest.h>

TEST (GenreDefinition, WritesItsKeysInOrderAndPinnedFoldersOnlyWhenPresent)
{
    GenreDefinition genre;
    genre.name = "Jazz";
    genre.keywords = { "jazz", "bebop" };

    EXPECT_EQ (juce::JSON::toString (genre.toVar(), true),
               R"({"name": "Jazz", "color": "ff78909c", "enabled": true, "keywords": ["jazz", "bebop"]})");

    // The colour is written as bare hex without leading zeros, so 0x0000ff00 becomes "ff00".
    genre.colour = 0x0000ff00;
    genre.pinnedFolders = { "/m/jazz" };
    EXPECT_EQ (juce::JSON::toString (genre.toVar(), true),
               R"({"name": "Jazz", "color": "ff00", "enabled": true, "keywords": ["jazz", "bebop"], "pinnedFolders": ["/m/jazz"]})");
}

TEST (GenreDefinition, ReadsTolerantly)
{
    // The pinned folders are a plain string here, not an array, and must read as an empty list.
    auto genre = GenreDefinition::fromVar (juce::JSON::parse (
        R"({"name": "Rock", "color": "#12ab34", "enabled": false, "keywords": [" rock ", "", "rock"], "pinnedFolders": "/x"})"));
    EXPECT_EQ (genre.name, "Rock");
    EXPECT_EQ (genre.colour, 0x0012ab34u) << "hex digits only, no alpha added";
    EXPECT_FALSE (genre.enabled);
    EXPECT_EQ (genre.keywords, juce::StringArray ({ " rock ", "", "rock" })) << "stored lists are kept as they are";
    EXPECT_TRUE (genre.pinnedFolders.isEmpty());

    // Fourteen digits do not fit 32 bits: the leading ff1122 drops out and 33445566 stays.
    EXPECT_EQ (GenreDefinition::fromVar (juce::JSON::parse (R"({"color": "ff112233445566"})")).colour, 0x33445566u)
        << "the last eight digits count";

    const auto fallback = GenreDefinition::fromVar ("not an object");
    EXPECT_TRUE (fallback.name.isEmpty());
    EXPECT_EQ (fallback.colour, GenreDefinition::defaultColour);
    EXPECT_TRUE (fallback.enabled);
}

TEST (GenreDefinition, RoundTripsWithoutPinnedFolders)
{
    GenreDefinition genre;
    genre.name = "Pop";
    genre.colour = 0xff42a5f5;
    genre.keywords = { "pop" };
    const auto back = GenreDefinition::fromVar (genre.toVar());
    EXPECT_EQ (back.name, genre.name);
    EXPECT_EQ (back.colour, genre.colour);
    EXPECT_EQ (back.keywords, genre.keywords);
    EXPECT_TRUE (back.pinnedFolders.isEmpty());
}
