#include "ui/galaxy/GalaxyPointSet.h"

#include "core/genres/GenreUtils.h"
#include "ui/galaxy/GalaxySpatialIndex.h"

#include <set>
#include <string_view>
#include <unordered_set>

GalaxyPointSet GalaxyPointSet::of (std::vector<GalaxyPointData> newPoints)
{
    GalaxyPointSet set;
    set.points = std::move (newPoints);
    GalaxySpatialIndex::groupStacks (set.points, set.stacks, set.pointStack);

    set.fileIndex.reserve (set.points.size());
    for (size_t i = 0; i < set.points.size(); ++i)
        set.fileIndex[set.points[i].fileId] = (int) i;

    // Most files share a few genre texts: each distinct text is split once (told apart by
    // their bytes, which hash far faster than the characters).
    std::unordered_set<std::string_view> genreTexts;
    for (const auto& p : set.points)
    {
        if (! p.dimmed)
            ++set.undimmedCount;
        if (p.genre.isNotEmpty())
            genreTexts.insert (std::string_view (p.genre.toRawUTF8(), p.genre.getNumBytesAsUTF8()));
    }
    std::set<juce::String> genres;
    for (const auto& text : genreTexts)
        for (const auto& name : GenreUtils::splitGenres (juce::String::fromUTF8 (text.data(), (int) text.size())))
            genres.insert (name);
    set.genres.assign (genres.begin(), genres.end());
    return set;
}
