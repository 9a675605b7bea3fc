/*
 * Chooses between the two ways of running a query by testing its conditions in a fixed order,
 * where the first that applies decides. The full-text predicates feed that choice for smart
 * collections. Forms (a) and (b) never both hold for one collection, since (b) needs drum folders
 * and (a) rules them out.
 */
#include "library/browse/BrowseQueryMode.h"

#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseReader.h"
#include "library/records/ColumnFilterState.h"

#include <algorithm>

namespace BrowseQueryMode
{
namespace
{
constexpr int keySearchTermKind = 3;
}

bool isDrumsWithFolders (const FlexibleCollection& collection)
{
    return collection.id == "drums" && ! collection.drumFolderPaths.empty();
}

bool hasCountableFullTextTerms (const FlexibleCollection& c, const BrowseReader& reader)
{
    // The reader builds the MATCH text last, only for a collection that passes the cheaper tests.
    return c.useSearchTerms && ! c.searchTerms.isEmpty() && c.aiClassificationTypes.isEmpty() && ! c.searchInFilePath
           && ! c.searchTermsUseAnd && ! isDrumsWithFolders (c) && reader.flexibleCollectionFtsTermString (c).isNotEmpty();
}

bool isFullTextFormA (const FlexibleCollection& c, const BrowseReader& reader)
{
    return ! c.excludeDrums && hasCountableFullTextTerms (c, reader);
}

bool isFullTextFormB (const FlexibleCollection& c, const BrowseReader& reader)
{
    return isDrumsWithFolders (c) && c.useSearchTerms && c.aiClassificationTypes.isEmpty() && ! c.excludeDrums
           && ! c.searchInFilePath && ! c.searchTermsUseAnd && reader.flexibleCollectionFtsTermString (c).isNotEmpty();
}

bool isAnswerableThroughFullText (const FlexibleCollection& c, const BrowseReader& reader)
{
    return isFullTextFormA (c, reader) || isFullTextFormB (c, reader) || reader.isFlexibleCollectionSargableExcludeDrums (c);
}

bool hasKeyTerm (const LibraryBrowse::BrowseQuery& query)
{
    return std::any_of (query.searchAlts.begin(), query.searchAlts.end(),
                        [] (const auto& term) { return term.kind == keySearchTermKind; });
}

bool usesIdList (const LibraryBrowse::BrowseQuery& query, const BrowseReader& reader)
{
    // Tested before the collection reference, so a key term forces the id list even when
    // collectionRef is 5.
    if (hasKeyTerm (query))
        return true;
    // 0 counts as a reference. Genre and column filters below are then not consulted:
    // collectionRef 0 with a genre set still gives false.
    if (query.collectionRef >= 0)
        return false;
    if (query.flexibleCollection != nullptr && ! isAnswerableThroughFullText (*query.flexibleCollection, reader))
        return true;
    if (query.genre.isNotEmpty())
        return true;
    if (const auto* filters = query.columnFilters)
        return ! filters->key.roots.empty() || ! filters->genre.genres.empty() || ! filters->type.types.empty();
    return false;
}
} // namespace BrowseQueryMode
