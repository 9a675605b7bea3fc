/*
 * Checks when a galaxy point is dimmed or stays live. The first tests call the free functions on
 * hand-made points: key text is parsed into root and mode, the parsed point is held against an
 * Inputs value, and the resulting dimmed flags feed the counts of the stacks. The last test sends
 * the same rules through GalaxyRenderer, where a filter change also decides whether keys get
 * parsed and whether an open neighbour walk survives.
 */
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/galaxy/GalaxyVisibility.h"

#include <gtest/gtest.h>

using namespace GalaxyVisibility;

namespace
{
// A point that passes a filter on category 1, root 1 minor, tempo preset 1, favourites or either
// genre. Tests change one property and see the effect of that alone.
GalaxyPointData point (juce::int64 id, int category = 1)
{
    GalaxyPointData p;
    p.fileId = id;
    p.category = category;
    p.key = "C#m";
    p.tempo = 120;
    p.rating = 3;
    p.genre = "House; Techno";
    // The key filter goes by these parsed keys, not by the text. Tests that swap the key replace
    // only this list and leave "C#m" in place.
    p.keys = parseKeyText (p.key);
    return p;
}
} // namespace

TEST (GalaxyVisibility, ParsesSingleKeys)
{
    struct Case
    {
        const char* text;
        int root, mode;
    };
    // Roots count semitones from C, so C# is 1 and Bb is 10; -1 means no key was read. Mode 0 is
    // none, 1 minor, 2 major. In "DB major" the capital B is not taken as a flat, and the mode
    // goes unread too: { 2, 0 }.
    for (const auto& c : std::vector<Case> { { "C#m", 1, 1 },     { "Bb major", 10, 2 }, { "A minor", 9, 1 }, { "F", 5, 0 },
                                             { "DB major", 2, 0 }, { "H", -1, 0 },       { "", -1, 0 },       { "  ", -1, 0 },
                                             { "Ebmaj", 3, 2 },    { "g min", 7, 1 } })
        EXPECT_EQ (parseSingleKey (c.text), (ParsedKey { c.root, c.mode })) << c.text;
    EXPECT_EQ (parseKeyText ("C major (A minor)"), (std::vector<ParsedKey> { { 0, 2 }, { 9, 1 } }));
    // An unreadable main key is left out of the list, but the bracketed one still counts.
    EXPECT_EQ (parseKeyText ("H (A minor)"), (std::vector<ParsedKey> { { 9, 1 } }));
    EXPECT_TRUE (parseKeyText ("(A minor)").empty()) << "a bracket at the start is no secondary key";
}

TEST (GalaxyVisibility, EachMissAloneDimsThePoint)
{
    const std::set<juce::int64> others { 99 };
    struct Case
    {
        const char* name;
        std::function<void (Inputs&)> set;
    };
    // Each row makes the point fail one check: category 1 against 2, minor against major, tempo
    // 120 against preset 0.
    for (const auto& c : std::vector<Case> {
             { "category", [] (Inputs& in) { in.typeFilter = 2; } },
             { "key", [] (Inputs& in) { in.keyFilter = 1, in.keyModeFilter = 2; } },
             { "tempo", [] (Inputs& in) { in.tempoFilter = 0; } },
             { "favourites", [] (Inputs&) {} },
             { "genre", [] (Inputs& in) { in.genreFilter = "Jazz"; } },
             { "dimming", [&] (Inputs& in) { in.dimmingActive = true, in.dimmingIds = &others; } },
             { "scope", [&] (Inputs& in) { in.scopeActive = true, in.scopeIds = &others; } },
         })
    {
        // The favourites row needs its rating lowered before the first check, which shows that
        // rating 0 alone dims nothing. The filter itself is switched on after that check, hence
        // the empty setter.
        auto p = point (1);
        if (std::string (c.name) == "favourites")
            p.rating = 0;
        Inputs in;
        EXPECT_FALSE (isDimmed (p, in)) << c.name;
        if (std::string (c.name) == "favourites")
            in.favouritesOnly = true;
        c.set (in);
        EXPECT_TRUE (isDimmed (p, in)) << c.name;
    }
}

TEST (GalaxyVisibility, FilterMatchesKeepPointsLive)
{
    auto p = point (1);
    Inputs in;
    in.typeFilter = 1;
    in.keyFilter = 1;
    in.keyModeFilter = 1;
    in.tempoFilter = 1;
    in.favouritesOnly = true;
    // One entry of the semicolon-separated list is enough, and case is ignored.
    in.genreFilter = "techno";
    EXPECT_FALSE (isDimmed (p, in));

    in = {};
    in.keyFilter = 0;
    in.keyModeFilter = 1;
    auto noMode = point (2);
    noMode.keys = parseKeyText ("C");
    auto minor = point (3);
    minor.keys = parseKeyText ("Cm");
    auto unknown = point (4);
    unknown.keys = parseKeyText ("H");
    EXPECT_TRUE (isDimmed (noMode, in)) << "a key without a mode matches only the any-mode filter";
    EXPECT_FALSE (isDimmed (minor, in));
    EXPECT_FALSE (isDimmed (unknown, in)) << "an unparseable key is never hidden by the key filter";
}

TEST (GalaxyVisibility, TempoPresetBounds)
{
    struct Case
    {
        int tempo, preset;
        bool dimmed;
    };
    // Both sides of each bound: preset 0 takes 1 to 99, preset 1 takes 100 to 139, preset 2 starts
    // at 140. Tempo 0 fits neither the lowest nor the highest.
    for (const auto& c : std::vector<Case> { { 0, 0, true },     { 1, 0, false },    { 99, 0, false },  { 100, 0, true },
                                             { 99, 1, true },    { 100, 1, false },  { 139, 1, false }, { 140, 1, true },
                                             { 139, 2, true },   { 140, 2, false },  { 0, 2, true } })
    {
        auto p = point (1);
        p.tempo = c.tempo;
        Inputs in;
        in.tempoFilter = c.preset;
        EXPECT_EQ (isDimmed (p, in), c.dimmed) << c.tempo << " in " << c.preset;
    }
}

TEST (GalaxyVisibility, SimilarityOverridesEveryFilter)
{
    // The set leaves out the source file 1, which stays live through similarSourceId.
    const std::set<juce::int64> similar { 2 };
    Inputs in;
    in.typeFilter = 5;
    in.similarActive = true;
    in.similarSourceId = 1;
    in.similarIds = &similar;
    EXPECT_FALSE (isDimmed (point (1), in)) << "the source";
    EXPECT_FALSE (isDimmed (point (2), in)) << "outside the category but similar";
    EXPECT_TRUE (isDimmed (point (3, 5), in)) << "in the category but not similar";
}

TEST (GalaxyVisibility, DrumsAndKickRecolourAndDim)
{
    std::vector<GalaxyPointData> points { point (1, 0), point (2, 0), point (3, 0), point (4, 1) };
    points[0].drumKind = 0;
    points[0].drumColour = 0xffcc2222;
    points[1].drumKind = 1;
    points[1].drumColour = 0xffe67e22;
    Inputs in;
    in.typeFilter = 0;
    in.drumKindFilter = 0;
    // The result is the number of points left live, here one of four.
    EXPECT_EQ (applyToPoints (points, in), 1);
    EXPECT_FALSE (points[0].dimmed);
    EXPECT_TRUE (points[1].dimmed) << "another kind";
    EXPECT_TRUE (points[2].dimmed) << "a drum file without a kind";
    EXPECT_TRUE (points[3].dimmed) << "not a drum file";
    // With the drum category chosen, points wear the colour of their kind even when dimmed; with
    // another category, those with a kind get the category's colour instead.
    EXPECT_EQ (points[0].colour, 0xffcc2222u);
    EXPECT_EQ (points[1].colour, 0xffe67e22u);
    in.typeFilter = 1;
    applyToPoints (points, in);
    EXPECT_EQ (points[0].colour, 0xffe74c3cu);
    EXPECT_EQ (points[2].colour, 0xffffffffu) << "no drum kind: the colour stays";
}

TEST (GalaxyVisibility, StackCountsSkipInvalidMembers)
{
    std::vector<GalaxyPointData> points { point (1), point (2), point (3) };
    points[0].dimmed = points[1].dimmed = true;
    std::vector<GalaxyStack> stacks (2);
    stacks[0].members = { 0, 1 };
    // Members are indexes into the points. 7 and -1 lie outside the three, 1 is dimmed, so only 2
    // is counted.
    stacks[1].members = { 7, 1, 2, -1 };
    refreshStackCounts (stacks, points);
    EXPECT_EQ (stacks[0].visibleCount, 0);
    EXPECT_EQ (stacks[0].firstVisibleMember, -1);
    EXPECT_EQ (stacks[1].visibleCount, 1);
    EXPECT_EQ (stacks[1].firstVisibleMember, 2);
}

TEST (GalaxyVisibility, RendererParsesKeysOnceAndClosesAWalkItDims)
{
    GalaxyRenderer r;
    std::vector<GalaxyPointData> points;
    for (int i = 0; i < 4; ++i)
    {
        GalaxyPointData p;
        p.fileId = i + 1;
        p.x = 0.1f * (float) (i + 1);
        p.y = 0.5f;
        p.category = i == 3 ? 0 : 1; // the last one a drum file
        p.key = i == 0 ? "C" : "D";
        points.push_back (p);
    }
    r.setPoints (points);
    int willChange = 0;
    r.onViewWillChange = [&] { ++willChange; };
    r.recomputePointVisibility();
    EXPECT_EQ (willChange, 1);
    EXPECT_TRUE (r.model().points()[0].keys.empty()) << "nothing parsed without a key filter";
    EXPECT_EQ (r.model().visiblePointCount(), 4);

    // The 1 is a file id: it names the file in C, which the key filter below dims.
    r.activateStackMember (1);
    ASSERT_EQ (r.model().neighborWalk().entries.size(), 3u) << "the start and the two other non-drum files";
    GalaxyFilters filters;
    filters.typeFilter = 1;
    r.setFilters (filters);
    EXPECT_TRUE (r.model().neighborWalk().isOpen()) << "all of its files stay live";

    // Root 2 is D, in any mode. The C file now fails by key and the drum file by category, which
    // leaves two.
    filters.keyFilter = 2;
    r.setFilters (filters);
    EXPECT_TRUE (r.model().keysParsed());
    EXPECT_EQ (r.model().points()[0].keys, (std::vector<ParsedKey> { { 0, 0 } }));
    EXPECT_TRUE (r.model().points()[0].dimmed);
    EXPECT_FALSE (r.model().neighborWalk().isOpen()) << "its start file was dimmed";
    EXPECT_EQ (r.model().visiblePointCount(), 2);
}
