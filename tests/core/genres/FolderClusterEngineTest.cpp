/*
 * Checks how folder names are turned into genre candidates. Names are split into words, fillers
 * are set aside, and the remaining words and adjacent pairs become clusters that add up the file
 * counts of their folders. Aliases bring different spellings together when a cluster is compared
 * with the user's genres. The helpers look clusters up by their normalised key, such as hiphop,
 * and not by the name shown.
 */
#include "core/genres/FolderClusterEngine.h"

#include <gtest/gtest.h>

namespace
{
using Clusters = std::vector<FolderClusterEngine::Cluster>;

// Returns a pointer into the given list, so that list has to outlive it; nullptr means that no
// cluster has the key.
const FolderClusterEngine::Cluster* find (const Clusters& clusters, const juce::String& variant)
{
    for (const auto& cluster : clusters)
        if (cluster.variants.contains (variant))
            return &cluster;
    return nullptr;
}

juce::StringArray keysOf (const Clusters& clusters)
{
    juce::StringArray keys;
    for (const auto& cluster : clusters)
        keys.add (cluster.variants.joinIntoString ("|"));
    return keys;
}

GenreDefinition genre (const juce::String& name, juce::StringArray keywords)
{
    GenreDefinition g;
    g.name = name;
    g.keywords = keywords;
    return g;
}
} // namespace

TEST (FolderClusterEngine, TellsFillerWords)
{
    // Case and surrounding spaces do not matter, as \" VOL \" shows, and two letters are too few
    // for a word. A digit alone does not make a filler: house2 and 1st are kept.
    for (const auto* word : { "2019", "01", "Pack", " VOL ", "ab", "12th", "Drums" })
        EXPECT_TRUE (FolderClusterEngine::isStopword (word)) << word;
    for (const auto* word : { "techno", "jazz", "house2", "1st" })
        EXPECT_FALSE (FolderClusterEngine::isStopword (word)) << word;
}

TEST (FolderClusterEngine, NormalisesSanitisesAndResolvesAliases)
{
    EXPECT_EQ (FolderClusterEngine::normalize ("Deep-House_ Mix"), "deephousemix");
    EXPECT_EQ (FolderClusterEngine::resolveAlias ("drumnbass"), "drumandbass");
    EXPECT_EQ (FolderClusterEngine::resolveAlias ("r&b"), "rb");
    EXPECT_EQ (FolderClusterEngine::resolveAlias ("techno"), "techno");
    // The tab and the line break are removed without leaving a space, while the real space stays.
    // The result is then cut to 5 characters, \"abc x\".
    EXPECT_EQ (FolderClusterEngine::sanitize (juce::String ("a\tb\nc ") + juce::String::repeatedString ("x", 80), 5), "abc x");
}

TEST (FolderClusterEngine, FindsNothingInNumbersAndFillers)
{
    EXPECT_TRUE (FolderClusterEngine::clusterFolderNames ({ { "2019 Pack 01", 10 }, { "Vol 3", 5 } }, {}, 0).empty());
}

TEST (FolderClusterEngine, BuildsWordsAndPairs)
{
    const auto clusters = FolderClusterEngine::clusterFolderNames (
        { { "Techno Vol 3", 4 }, { "Hip Hop", 3 }, { "RnB_Soul", 2 }, { "DrumNBass", 6 }, { "house2 Beats", 1 } }, {}, 0);

    // A pair survives with one filler in it, such as technovol, but \"Vol 3\" consists of two and
    // gives nothing. One folder can feed several clusters with its full count: techno and
    // technovol both have 4.
    EXPECT_EQ (keysOf (clusters), juce::StringArray ({ "drumnbass", "techno", "technovol", "hiphop", "rnbsoul", "soul", "house2beats" }))
        << "largest first, equal counts in key order";
    EXPECT_EQ (find (clusters, "drumnbass")->name, "DrumNBass");
    EXPECT_EQ (find (clusters, "hiphop")->name, "Hip Hop");
    EXPECT_EQ (find (clusters, "hiphop")->fileCount, 3);
}

TEST (FolderClusterEngine, AddsUpFoldersAndNamesClustersAfterTheLargest)
{
    // Both jazz folders count towards jazz, 10 + 40 = 50, and the larger one supplies the
    // spelling. \"Deep House\" and \"deep-house\" share a key, 3 + 5 = 8.
    const auto clusters = FolderClusterEngine::clusterFolderNames ({ { "Jazz Piano", 10 }, { "JAZZ", 40 }, { "Deep House", 3 },
                                                                      { "deep-house", 5 } },
                                                                    {}, 0);
    const auto* jazz = find (clusters, "jazz");
    ASSERT_NE (jazz, nullptr);
    EXPECT_EQ (jazz->name, "JAZZ");
    EXPECT_EQ (jazz->fileCount, 50);

    const auto* deepHouse = find (clusters, "deephouse");
    ASSERT_NE (deepHouse, nullptr);
    EXPECT_EQ (deepHouse->fileCount, 8);
    EXPECT_EQ (deepHouse->name, "deep house") << "the pair text of the larger folder";

    // The last argument is the smallest file count a cluster may have, and a count equal to it is
    // enough.
    EXPECT_EQ (FolderClusterEngine::clusterFolderNames ({ { "Jazz Piano", 10 }, { "JAZZ", 40 } }, {}, 50).size(), 1u) << "jazz (50) stays, jazzpiano (10) is dropped";
}

TEST (FolderClusterEngine, TellsCoverageByKeywordsAndAliases)
{
    // The first genre covers none of the folders, so a match cannot come from simply taking the
    // first entry. The second and third could both claim hiphop, which tests the order.
    const std::vector<GenreDefinition> genres { genre ("Nothing", { "polka" }), genre ("Hip-Hop", { "rap" }),
                                                genre ("Also Hip-Hop", { "hip hop" }), genre ("R&B", { "RnB" }) };
    const auto clusters = FolderClusterEngine::clusterFolderNames ({ { "Hip Hop", 3 }, { "RAPS", 2 }, { "Randb Tunes", 1 } }, genres, 0);

    EXPECT_EQ (find (clusters, "hiphop")->matchedGenre, "Hip-Hop") << "the alias of rap, first genre wins";
    EXPECT_TRUE (find (clusters, "hiphop")->matched);
    // Keywords have to match a whole key: rap does not cover raps.
    EXPECT_FALSE (find (clusters, "raps")->matched);
    EXPECT_TRUE (find (clusters, "raps")->matchedGenre.isEmpty());
    // randb and the keyword RnB are spelled differently and meet through their aliases.
    EXPECT_EQ (find (clusters, "randb")->matchedGenre, "R&B");
}
