#include "library/db/IdPositions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Lists of ids that lie close together and far apart, read as one list or in parts (some
// empty): every id's position in the whole, none for an id not in it.
TEST (IdPositionsTest, FindsEachIdsPositionInTheListsOneAfterAnother)
{
    using Ids = std::vector<std::int64_t>;
    const std::vector<std::vector<Ids>> cases = {
        { { 5, 3, 9 }, {}, { 4, 100 } },
        { { 7 } },
        { {}, {} },
        { { 1, -40000000000 }, { 40000000000, 2 } },
    };
    for (const auto& lists : cases)
    {
        Ids whole;
        for (const auto& list : lists)
            whole.insert (whole.end(), list.begin(), list.end());
        for (const IdPositions& positions : { IdPositions (lists), IdPositions (whole) })
        {
            EXPECT_EQ (positions.size(), whole.size());
            for (size_t i = 0; i < whole.size(); ++i)
                EXPECT_EQ (positions.find (whole[i]), (int) i) << whole[i];
            for (const std::int64_t absent : { 0, 6, 99, 101, -1 })
                EXPECT_EQ (positions.find (absent), -1) << absent;
        }
    }
}
