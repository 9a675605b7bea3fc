/*
 * Keeps edited ratings and descriptions per file and lays them over rows, until a newer generation
 * lets them be dropped.
 */
#include "ui/browse/SettledEdits.h"

namespace quillo::ui
{
void SettledEdits::settleRating (juce::int64 fileId, int rating, int generation)
{
    // Creates the entry or reuses it, so a description settled earlier stays and takes on this
    // generation too.
    auto& edit = edits[fileId];
    edit.generation = generation;
    edit.rating = rating;
}

void SettledEdits::settleDescription (juce::int64 fileId, const juce::String& text, int generation)
{
    auto& edit = edits[fileId];
    edit.generation = generation;
    edit.description = text;
}

void SettledEdits::dropConfirmedBefore (int generation)
{
    // An edit of exactly this generation is kept: with 5, entries of 4 go and those of 5 stay.
    for (auto it = edits.begin(); it != edits.end();)
        it = it->second.generation < generation ? edits.erase (it) : std::next (it);
}

void SettledEdits::applyTo (LibraryBrowse::BrowseRow& row) const
{
    const auto it = edits.find (row.id);
    if (it == edits.end())
        return;
    // Tests whether a value was settled, not what it is, so a rating of 0 still replaces the
    // row's.
    if (it->second.rating)
        row.rating = *it->second.rating;
    if (it->second.description)
        row.description = *it->second.description;
}
} // namespace quillo::ui
