/*
 * Answers the SQL membership test by looking a row's id up in the IdPositions table that bind
 * attached to the statement.
 */
#include "library/db/IdSetFunction.h"

#include "library/db/IdPositions.h"

#include <sqlite3.h>

namespace
{
// SQLite hands a bound pointer back only to a reader that passes the same type text; otherwise the
// reader gets null.
constexpr const char* pointerType = "quillo_id_positions";
}

namespace IdSetFunction
{
void evaluate (sqlite3_context* context, int argumentCount, sqlite3_value** arguments)
{
    const auto* ids = argumentCount == 2 ? static_cast<const IdPositions*> (sqlite3_value_pointer (arguments[0], pointerType)) : nullptr;
    const bool member = ids != nullptr && sqlite3_value_type (arguments[1]) == SQLITE_INTEGER
                        && ids->find (sqlite3_value_int64 (arguments[1])) >= 0;
    sqlite3_result_int (context, member ? 1 : 0);
}

int bind (sqlite3_stmt* statement, int index, const IdPositions& ids)
{
    // No destructor is passed, so SQLite never frees the table.
    return sqlite3_bind_pointer (statement, index, const_cast<IdPositions*> (&ids), pointerType, nullptr);
}
} // namespace IdSetFunction
