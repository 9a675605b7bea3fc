#pragma once

#include "library/browse/CollectionMembership.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"

#include <vector>

namespace quillo::test
{
// Six collections of a user's settings, one for each way a rule is counted: full-text
// terms, terms excluding drums, words of the path that must all occur, types alone,
// terms with types excluding drums, and one switched off.
inline const char* const userCollectionsJson = R"({
    "kicks_user": {"name": "Kicks", "icon": "k", "search_terms": ["kick", "bd"]},
    "lofi_keys": {"name": "Lofi Keys", "icon": "l", "search_terms": ["lofi", "keys", "rhodes"], "exclude_drums": true},
    "dark_techno": {"name": "Dark Techno", "icon": "d", "search_terms": ["dark", "techno"], "search_terms_use_and": true,
                    "search_in_file_path": true},
    "bass_types": {"name": "Bass Types", "icon": "b", "ai_classification_types": ["bass"], "use_search_terms": false},
    "warm_pads": {"name": "Warm Pads", "icon": "w", "search_terms": ["warm"], "ai_classification_types": ["pad", "chord"],
                  "exclude_drums": true},
    "vintage": {"name": "Vintage", "icon": "v", "search_terms": ["vintage"], "enabled": false}
})";

// What a window's count pass and membership builds leave in the library: the members of
// every collection it may store, given the library's drum folders as the window does,
// under the token of the library's content sequence. The number built, -1 on a failure.
inline int buildMembershipAsAWindow (QuilloDatabase& db, const std::vector<FlexibleCollection>& collections)
{
    const auto seq = LibraryCounts::getLibraryContentSeq (db);
    const auto drums = WatchedFolderRows::getDrumFolderPaths (db);
    int built = 0;
    for (const auto& collection : collections)
    {
        auto shown = collection;
        shown.drumFolderPaths.assign (drums.begin(), drums.end());
        if (! isFlexibleCollectionMembershipEligible (shown))
            continue;
        if (! CollectionMembership::rebuildCollectionMembership (db, CollectionMembership::internCollectionKey (db, shown.id), shown, computeMembershipToken (seq, shown)))
            return -1;
        ++built;
    }
    return built;
}
} // namespace quillo::test
