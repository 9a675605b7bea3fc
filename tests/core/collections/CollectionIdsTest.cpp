/*
 * Checks which ids count as built-in and how a user id is formed from a name: lower-cased words
 * joined by underscores, plus a suffix. A callback tells whether an id is taken.
 */
#include "core/collections/CollectionIds.h"

#include <gtest/gtest.h>

TEST (CollectionIds, KnowsTheBuiltInsIgnoringCase)
{
    EXPECT_TRUE (CollectionIds::isBuiltIn ("DRUMS"));
    EXPECT_TRUE (CollectionIds::isBuiltIn ("arpeggios"));
    EXPECT_FALSE (CollectionIds::isBuiltIn ("song"));
    EXPECT_FALSE (CollectionIds::isBuiltIn ("drums_user_defined"));
}

TEST (CollectionIds, MakesUserIdsFromNames)
{
    const auto nothingTaken = [] (const juce::String&) { return false; };
    // The hyphen and the double space each give one underscore, and the trailing "!" gives none.
    EXPECT_EQ (CollectionIds::makeUserId ("My Lo-Fi  Keys!", nothingTaken), "my_lo_fi_keys_user_defined");
    EXPECT_EQ (CollectionIds::makeUserId ("  ", nothingTaken), "collection_user_defined");
    EXPECT_EQ (CollectionIds::makeUserId ("?!", nothingTaken), "collection_user_defined");
    EXPECT_EQ (CollectionIds::makeUserId (juce::String::fromUTF8 ("\xc3\x84rger 808"), nothingTaken),
               juce::String::fromUTF8 ("\xc3\xa4rger_808_user_defined"))
        << "non-ASCII letters are letters in every host";

    // With the plain id and "_2" both taken, the counter moves on to 3.
    const auto taken = [] (const juce::String& id) { return id == "collection_user_defined" || id == "collection_user_defined_2"; };
    EXPECT_EQ (CollectionIds::makeUserId ("", taken), "collection_user_defined_3");
}
