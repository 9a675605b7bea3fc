#pragma once

#include "library/records/BrowseQuery.h"

class BrowseReader;
struct FlexibleCollection;

// How a file-list query is run, and which smart collections the full-text index can
// answer. Pure functions of their arguments: any thread.
namespace BrowseQueryMode
{
// The drums collection while drum folders are known.
bool isDrumsWithFolders (const FlexibleCollection& collection);
// Its OR-joined search terms alone select it and their full-text count is cheap
// (drum exclusion not considered).
bool hasCountableFullTextTerms (const FlexibleCollection& collection, const BrowseReader& reader);
// Form (a): plain OR search terms; (b): the drums collection with drum folders known.
bool isFullTextFormA (const FlexibleCollection& collection, const BrowseReader& reader);
bool isFullTextFormB (const FlexibleCollection& collection, const BrowseReader& reader);
// Form (a), (b), or a drum exclusion the read side can still answer through its term.
bool isAnswerableThroughFullText (const FlexibleCollection& collection, const BrowseReader& reader);

bool hasKeyTerm (const LibraryBrowse::BrowseQuery& query);
// True: compute the whole sorted id list once and fetch pages by id. False: read the
// first row window directly and count afterwards.
bool usesIdList (const LibraryBrowse::BrowseQuery& query, const BrowseReader& reader);
} // namespace BrowseQueryMode
