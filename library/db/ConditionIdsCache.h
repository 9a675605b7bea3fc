#pragma once

#include "library/db/LibraryChangeStamp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The ids that the last statement of a search's other conditions read on one connection,
// kept while the library is unchanged: a query pass reads its page and then its count,
// and both narrow the match by the same files. Known by the statement's text with its
// values bound in. The thread of the connection.
class ConditionIdsCache
{
public:
    using Ids = std::shared_ptr<const std::vector<std::int64_t>>;

    // The kept ids of this statement text; none when another was kept or the library's
    // state is another than at the read that kept them.
    Ids find (const LibraryChangeStamp& now, const std::string& statementText) const;
    // Keeps the ids read at this state (taken before the read); an unknown state keeps
    // nothing.
    void store (const LibraryChangeStamp& before, std::string statementText, Ids ids);

private:
    std::string text;
    LibraryChangeStamp stamp;
    Ids kept;
};
