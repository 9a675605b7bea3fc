/*
 * Works out which points are dimmed and carries the result into the points and their stacks. The
 * order of calls matters: parsePointKeys fills the key lists that the key filter reads,
 * applyToPoints then sets the dimmed flags, and refreshStackCounts reads those flags last. Filters
 * at their default values let every point through.
 */
#include "ui/galaxy/GalaxyVisibility.h"

#include "core/analysis/KeyRootParser.h"
#include "core/genres/GenreUtils.h"
#include "ui/galaxy/GalaxyLegendItems.h"

namespace GalaxyVisibility
{
namespace
{
bool contains (const std::set<juce::int64>* ids, juce::int64 id)
{
    return ids != nullptr && ids->count (id) > 0;
}

bool keyMiss (const GalaxyPointData& p, const Inputs& in)
{
    // A point without parsed keys passes the key filter, so an unparsed key text has no effect
    // here until parsePointKeys has run.
    if (in.keyFilter < 0 || p.keys.empty())
        return false;
    // One matching key is enough: "C major (A minor)" passes for root 0 and for root 9, but with
    // mode 1 only for root 9.
    for (const auto& k : p.keys)
        if (k.root == in.keyFilter && (in.keyModeFilter == 0 || k.mode == in.keyModeFilter))
            return false;
    return true;
}
} // namespace

ParsedKey parseSingleKey (const juce::String& text)
{
    const auto s = text.trim();
    if (s.isEmpty())
        return {};
    // Only a lower-case "b" is a flat sign: "DB major" is D followed by "b major".
    const int rootLength = (s.length() >= 2 && (s[1] == '#' || s[1] == 'b')) ? 2 : 1;
    const auto root = KeyRootParser::rootNameToSemitone (s.substring (0, rootLength));
    if (! root.has_value())
        return {};
    // What follows the root decides the mode: "C#m" leaves "m" and gives 1, "Bb major" leaves
    // "major" and gives 2, a bare "C" leaves nothing and gives 0.
    const auto rest = s.substring (rootLength).trim().toLowerCase();
    int mode = 0;
    if (rest.startsWith ("min") || rest == "m")
        mode = 1;
    else if (rest.startsWith ("maj"))
        mode = 2;
    return { *root, mode };
}

std::vector<ParsedKey> parseKeyText (const juce::String& text)
{
    const auto s = text.trim();
    const int open = s.indexOfChar ('(');
    const int close = s.indexOfChar (')');
    juce::String primary = s, secondary;
    // A bracket at the very start, or one never closed, leaves the whole text as the primary key.
    if (open > 0 && close > open)
    {
        primary = s.substring (0, open).trim();
        secondary = s.substring (open + 1, close).trim();
    }
    std::vector<ParsedKey> keys;
    if (const auto k = parseSingleKey (primary); k.root >= 0)
        keys.push_back (k);
    if (secondary.isNotEmpty())
        if (const auto k = parseSingleKey (secondary); k.root >= 0)
            keys.push_back (k);
    return keys;
}

void parsePointKeys (std::vector<GalaxyPointData>& points)
{
    // Lists already filled are kept, so a changed key text is parsed again only after its list has
    // been emptied.
    for (auto& p : points)
        if (p.keys.empty() && p.key.trim().isNotEmpty())
            p.keys = parseKeyText (p.key);
}

bool isDimmed (const GalaxyPointData& p, const Inputs& in)
{
    // The similarity highlight overrides everything below: only the source and its similar files
    // stay live, whatever the filters say.
    if (in.similarActive)
        return ! (p.fileId == in.similarSourceId || contains (in.similarIds, p.fileId));

    // The drum-kind filter counts only while type filter 0 is chosen; with another type it is
    // ignored.
    const bool categoryMiss = in.typeFilter >= 0
                              && (p.category != in.typeFilter
                                  || (in.typeFilter == 0 && in.drumKindFilter >= 0 && p.drumKind != in.drumKindFilter));
    // A filter index past the table filters nothing. A tempo of 0 lies below every range, so such
    // a point is dimmed under any valid tempo filter.
    const bool tempoMiss = in.tempoFilter >= 0 && in.tempoFilter < (int) std::size (TEMPO_RANGES)
                           && (p.tempo < TEMPO_RANGES[in.tempoFilter].lowest || p.tempo > TEMPO_RANGES[in.tempoFilter].highest);
    const bool favouritesMiss = in.favouritesOnly && p.rating <= 0;
    const bool genreMiss = in.genreFilter.isNotEmpty() && ! GenreUtils::hasGenre (p.genre, in.genreFilter);
    // An active set that is null or empty dims every point, because contains finds nothing in it;
    // only the flag turns the test off. The scope set works the same way.
    const bool dimmingMiss = in.dimmingActive && ! contains (in.dimmingIds, p.fileId);
    const bool scopeMiss = in.scopeActive && ! contains (in.scopeIds, p.fileId);
    return categoryMiss || keyMiss (p, in) || tempoMiss || favouritesMiss || genreMiss || dimmingMiss || scopeMiss;
}

int applyToPoints (std::vector<GalaxyPointData>& points, const Inputs& inputs)
{
    int live = 0;
    for (auto& p : points)
    {
        p.dimmed = isDimmed (p, inputs);
        // Drum points are recoloured on every pass, so they return to the shared drum colour as
        // soon as type filter 0 is left.
        if (p.drumKind >= 0)
            p.colour = inputs.typeFilter == 0 ? p.drumColour : galaxyDrumsColour;
        if (! p.dimmed)
            ++live;
    }
    return live;
}

void refreshStackCounts (std::vector<GalaxyStack>& stacks, const std::vector<GalaxyPointData>& points)
{
    for (auto& s : stacks)
    {
        s.visibleCount = 0;
        s.firstVisibleMember = -1;
        for (const int m : s.members)
        {
            if (m < 0 || m >= (int) points.size() || points[(size_t) m].dimmed)
                continue;
            // The increment makes this true only for the first live member, which has the lowest
            // fileId because members are in ascending order.
            if (s.visibleCount++ == 0)
                s.firstVisibleMember = m;
        }
    }
}
} // namespace GalaxyVisibility
