/*
 * Keeps the editor's working genres next to the copy last saved. Edits go to the genre at
 * selectedIndex after a range check, and most of them set unsavedChanges; markSaved makes the
 * working copy the new saved one and leaves the file counts pending until recountDone. Folder
 * suggestions arrive from a scan the caller runs, and are then matched against the keywords of the
 * working genres, not the saved ones.
 */
#include "ui/genres/GenreEditorModel.h"

#include "ui/genres/GenreEditorRules.h"

#include <algorithm>

namespace quillo::ui
{
GenreEditorModel::GenreEditorModel (std::vector<GenreDefinition> genres) : workingGenres (std::move (genres))
{
    // Copied from the member, because the parameter has already been moved from.
    savedGenres = workingGenres;
}

const std::vector<juce::Colour>& GenreEditorModel::colourPresets()
{
    // The order matters: addGenre picks by position, so reordering the list changes the colours
    // new genres get.
    static const std::vector<juce::Colour> presets {
        juce::Colour (0xffe91e63), juce::Colour (0xff9c27b0), juce::Colour (0xff42a5f5), juce::Colour (0xffef5350),
        juce::Colour (0xff66bb6a), juce::Colour (0xffffca28), juce::Colour (0xffff7043), juce::Colour (0xff78909c),
        juce::Colour (0xff26c6da), juce::Colour (0xff8d6e63), juce::Colour (0xffab47bc), juce::Colour (0xffffa726),
    };
    return presets;
}

//==============================================================================
bool GenreEditorModel::hasValidSelection() const noexcept
{
    // select stores any index unchecked, so the range test belongs here; -1 and an index past the
    // end both mean that nothing is selected.
    return selectedIndex >= 0 && selectedIndex < (int) workingGenres.size();
}

const GenreDefinition* GenreEditorModel::selectedGenre() const noexcept
{
    return hasValidSelection() ? &workingGenres[(size_t) selectedIndex] : nullptr;
}

void GenreEditorModel::applyEdits (const juce::String& typedName, bool enabled)
{
    if (! hasValidSelection())
        return;
    // Leaves unsavedChanges alone, so fields can be written back without marking the copy as
    // changed; the caller marks a real edit.
    auto& genre = workingGenres[(size_t) selectedIndex];
    genre.name = typedName.trim();
    genre.enabled = enabled;
}

bool GenreEditorModel::setSelectedColour (juce::uint32 argb)
{
    if (! hasValidSelection())
        return false;
    workingGenres[(size_t) selectedIndex].colour = argb;
    return true;
}

int GenreEditorModel::addGenre (std::int64_t nowMs)
{
    GenreDefinition genre;
    genre.name = GenreEditorRules::proposeNewGenreName (workingGenres, nowMs);
    // The count is taken before the genre is appended and wraps around the 12 presets: the first
    // genre gets preset 0, the thirteenth gets preset 0 again.
    genre.colour = colourPresets()[workingGenres.size() % colourPresets().size()].getARGB();
    genre.enabled = true;
    workingGenres.push_back (genre);
    unsavedChanges = true;
    // The selection is not moved; the caller gets the index to select.
    return (int) workingGenres.size() - 1;
}

bool GenreEditorModel::addKeyword (const juce::String& typed)
{
    const auto text = typed.trim();
    if (text.isEmpty() || ! hasValidSelection())
        return false;
    workingGenres[(size_t) selectedIndex].keywords.add (text);
    unsavedChanges = true;
    return true;
}

bool GenreEditorModel::addKeywordOnce (int genreIndex, const juce::String& keyword)
{
    if (! juce::isPositiveAndBelow (genreIndex, (int) workingGenres.size()))
        return false;
    auto& keywords = workingGenres[(size_t) genreIndex].keywords;
    // The comparison is case-sensitive, so "House" and "house" can stand side by side.
    if (keywords.contains (keyword))
        return false;
    keywords.add (keyword);
    unsavedChanges = true;
    return true;
}

bool GenreEditorModel::removeEntry (juce::StringArray GenreDefinition::*list, int index)
{
    if (! hasValidSelection())
        return false;
    // The member pointer chooses keywords or pinnedFolders, so both kinds of removal share the
    // same checks and the same change mark.
    auto& entries = workingGenres[(size_t) selectedIndex].*list;
    if (index < entries.size())
        entries.remove (index);
    unsavedChanges = true;
    return true;
}

bool GenreEditorModel::removeKeyword (int index)
{
    return removeEntry (&GenreDefinition::keywords, index);
}

bool GenreEditorModel::removePinnedFolder (int index)
{
    return removeEntry (&GenreDefinition::pinnedFolders, index);
}

bool GenreEditorModel::pinFolder (const juce::String& path)
{
    if (! hasValidSelection())
        return false;
    workingGenres[(size_t) selectedIndex].pinnedFolders.add (path);
    unsavedChanges = true;
    return true;
}

bool GenreEditorModel::deleteSelected (const juce::String& askedName)
{
    if (! hasValidSelection())
        return false;
    // selectedIndex is kept on purpose. With three genres and index 2, two remain and index 2 is
    // invalid until clampSelection makes it 1.
    workingGenres.erase (workingGenres.begin() + selectedIndex);
    // The name comes from the caller, as the genre itself is already gone from the list here.
    deletedGenreNames.add (askedName);
    unsavedChanges = true;
    return true;
}

GenreEditorModel::WizardOutcome GenreEditorModel::adoptWizardCards (const std::vector<WizardGenreCard>& cards)
{
    WizardOutcome outcome;
    for (const auto& card : cards)
    {
        if (! card.selected)
            continue;
        if (card.exists)
        {
            // Searched afresh for each card, since appending a genre below may move the vector's
            // storage and invalidate an iterator kept from an earlier card.
            auto found = std::find_if (workingGenres.begin(), workingGenres.end(),
                                       [&card] (const GenreDefinition& g) { return g.name.toLowerCase() == card.name.toLowerCase(); });
            if (found == workingGenres.end())
                continue; // gone since the wizard opened
            // Merging only adds keywords; the genre's colour, pinned folders and enabled state
            // stay as they are.
            for (const auto& keyword : card.keywords)
                if (! found->keywords.contains (keyword))
                    found->keywords.add (keyword);
            // Counted even when the genre already had every keyword of the card.
            ++outcome.merged;
        }
        else
        {
            GenreDefinition genre;
            genre.name = card.name;
            genre.colour = card.color.getARGB();
            genre.keywords = card.keywords;
            genre.pinnedFolders = card.pinnedFolders;
            genre.enabled = card.enabled;
            workingGenres.push_back (std::move (genre));
            ++outcome.created;
        }
    }
    unsavedChanges = true;
    return outcome;
}

//==============================================================================
juce::String GenreEditorModel::firstNameProblem() const
{
    return GenreEditorRules::firstNameProblem (workingGenres);
}

juce::StringArray GenreEditorModel::createdNames() const
{
    // Compares with savedGenres, so the names must be asked for before markSaved replaces that
    // copy.
    return GenreEditorRules::createdNames (workingGenres, savedGenres);
}

void GenreEditorModel::markSaved()
{
    // A caller that still needs the deleted names has to read them before this.
    deletedGenreNames.clear();
    unsavedChanges = false;
    savedOnce = true;
    savedGenres = workingGenres;
    // The counts still describe the scan before this save, so the preview is treated as out of
    // date until recountDone.
    recountPending = true;
}

//==============================================================================
void GenreEditorModel::setFileCounts (const std::vector<std::pair<juce::String, int>>& libraryCounts)
{
    // Starts from empty so that tags the library no longer reports disappear.
    fileCountByGenre.clear();
    for (const auto& [tag, count] : libraryCounts)
        fileCountByGenre[tag] = count;
    // Only missing names get a 0; a count from the library is not overwritten. Genres not yet
    // saved stay out of the map, and fileCountOf answers 0 for them.
    for (const auto& genre : savedGenres)
        if (genre.name.isNotEmpty() && fileCountByGenre.find (genre.name) == fileCountByGenre.end())
            fileCountByGenre[genre.name] = 0;
}

int GenreEditorModel::fileCountOf (const juce::String& genreName) const
{
    const auto found = fileCountByGenre.find (genreName);
    return found != fileCountByGenre.end() ? found->second : 0;
}

bool GenreEditorModel::showsLastSavedScan() const
{
    // The order protects the dereference: selectedGenre is null without a valid selection, so
    // hasValidSelection has to be tested first.
    return recountPending || (hasValidSelection() && ! GenreEditorRules::matchesSavedScan (*selectedGenre(), savedGenres));
}

juce::String GenreEditorModel::emptyPreviewText() const
{
    const auto* genre = selectedGenre();
    if (genre == nullptr)
        return {};
    // A single pinned folder is enough for the second text, even without keywords.
    return juce::translate (genre->keywords.isEmpty() && genre->pinnedFolders.isEmpty()
                                ? "(add keywords or pin folders to match files)"
                                : "No files tagged yet.\nUse Test to check how many files would match.");
}

//==============================================================================
bool GenreEditorModel::toggleSuggestions()
{
    // Remembered before the flip, so that closing the list does not ask for a scan. Reopening it
    // during or after a scan does not ask either; the caller reports the start through
    // suggestionScanStarted.
    const bool wasClosed = ! suggestionsExpanded;
    suggestionsExpanded = ! suggestionsExpanded;
    return wasClosed && ! suggestionsScanned && ! suggestionsScanning;
}

void GenreEditorModel::suggestionScanFinished (std::vector<Cluster> suggestions)
{
    // The match marks are taken as delivered; refreshSuggestionsMatchState brings them in line
    // with the current keywords.
    folderSuggestions = std::move (suggestions);
    suggestionsScanned = true;
    suggestionsScanning = false;
}

void GenreEditorModel::clearSuggestions()
{
    folderSuggestions.clear();
    // suggestionsScanning is left as it is, so a scan still under way keeps toggleSuggestions from
    // asking for a second one. Otherwise the next opening asks for a new scan.
    suggestionsScanned = false;
}

int GenreEditorModel::shownSuggestionCount() const noexcept
{
    const int n = (int) folderSuggestions.size();
    return suggestionsShowAll ? n : juce::jmin (n, 15);
}

void GenreEditorModel::refreshSuggestionsMatchState()
{
    for (auto& suggestion : folderSuggestions)
    {
        // Cleared first, so a suggestion becomes available again once the keyword that covered it
        // has been removed.
        suggestion.matched = false;
        suggestion.matchedGenre = {};
        const auto key = FolderClusterEngine::normalize (suggestion.name);
        for (const auto& genre : workingGenres)
        {
            for (const auto& keyword : genre.keywords)
            {
                const auto v = FolderClusterEngine::normalize (keyword);
                // A keyword covers the suggestion when its normalised form equals the normalised
                // name or is one of the variants; the variants are compared case-sensitively.
                if (v == key || suggestion.variants.contains (v, false))
                {
                    suggestion.matched = true;
                    suggestion.matchedGenre = genre.name;
                    break;
                }
            }
            // The break above leaves only the keyword loop. This one ends the genre loop too, so
            // the first covering genre in list order is the one named.
            if (suggestion.matched)
                break;
        }
    }
}

bool GenreEditorModel::adoptSuggestion (int row)
{
    // The row is checked before it is used as an index, so a stale row number from the list is
    // refused.
    if (! juce::isPositiveAndBelow (row, (int) folderSuggestions.size()) || folderSuggestions[(size_t) row].matched
        || ! hasValidSelection())
        return false;
    auto& suggestion = folderSuggestions[(size_t) row];
    const bool added = addKeywordOnce (selectedIndex, suggestion.name);
    suggestion.matched = true;
    suggestion.matchedGenre = workingGenres[(size_t) selectedIndex].name;
    // Run over all rows because the new keyword may cover other suggestions as well. It clears and
    // recomputes this row's marks too, so the matching rule has the last word.
    refreshSuggestionsMatchState();
    // False when the genre already had this exact keyword; the row has been through the same
    // marking either way.
    return added;
}

//==============================================================================
int GenreEditorModel::wizardTotalFiles() const
{
    int total = 0;
    // Folder counts of 120 and 30 give 150; with no counts set the total is 0.
    for (const auto& [name, count] : wizardFolderCounts)
        total += count;
    return total;
}
} // namespace quillo::ui
