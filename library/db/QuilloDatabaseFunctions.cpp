/*
 * Lets SQL on this connection call the application's own matchers, so a query can filter rows by
 * musical key, collection or column filter. registerCustomFunctions ties each SQL name to a
 * callback, and SQLite then calls it while a statement steps. The callbacks defined here check the
 * argument count, decode their text through argumentText and answer 1 or 0. Two of them receive
 * the QuilloDatabase as user data and read activeCollection or activeKeyFilter from it, so that
 * pointer has to be set for as long as the statement runs; while it is null they match nothing.
 */
#include "library/db/QuilloDatabase.h"

#include "app/log/QuilloLog.h"
#include "app/text/Utf8Text.h"
#include "core/collections/FlexibleCollection.h"
#include "library/db/IdSetFunction.h"
#include "library/records/ColumnFilterKeyMatcher.h"
#include "library/records/KeyRootMatch.h"

#include <sqlite3.h>

namespace
{
juce::String argumentText (sqlite3_value* value)
{
    // The text is fetched before its size because fetching may convert the value to UTF-8, and the
    // byte count then belongs to the converted form. SQL NULL and an empty text both come out as
    // an empty string.
    const auto* text = sqlite3_value_text (value);
    const int bytes = sqlite3_value_bytes (value);
    if (text == nullptr || bytes <= 0)
        return {};
    return quillo::text::decodeUtf8Replacing (text, (size_t) bytes);
}

void keyRootMatchSqlite (sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // The types are tested before any conversion, so a NULL or numeric key answers 0 instead of
    // being matched as text.
    if (argc != 3 || sqlite3_value_type (argv[0]) != SQLITE_TEXT || sqlite3_value_type (argv[1]) != SQLITE_TEXT)
    {
        sqlite3_result_int (context, 0);
        return;
    }

    const auto keyText = argumentText (argv[0]).trim();
    const auto root = argumentText (argv[1]).trim();
    if (keyText.isEmpty() || root.isEmpty())
    {
        sqlite3_result_int (context, 0);
        return;
    }

    // 1 selects Major and 2 selects Minor; any other number, and a NULL, which reads as 0, selects
    // Any.
    const int modeNumber = sqlite3_value_int (argv[2]);
    const auto mode = modeNumber == 1 ? KeyRootMatch::Mode::Major
                      : modeNumber == 2 ? KeyRootMatch::Mode::Minor
                                        : KeyRootMatch::Mode::Any;
    sqlite3_result_int (context, KeyRootMatch::matchesKeyRoot (keyText, root, mode) ? 1 : 0);
}
} // namespace

void QuilloDatabase::collectionMatchSqlite (sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* self = static_cast<const QuilloDatabase*> (sqlite3_user_data (context));
    if (argc != 4 || self == nullptr || self->activeCollection == nullptr)
    {
        sqlite3_result_int (context, 0);
        return;
    }
    const bool match = self->activeCollection->matchesFile (argumentText (argv[0]), argumentText (argv[1]),
                                                            argumentText (argv[2]), argumentText (argv[3]));
    sqlite3_result_int (context, match ? 1 : 0);
}

void QuilloDatabase::columnFilterKeySqlite (sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* self = static_cast<const QuilloDatabase*> (sqlite3_user_data (context));
    if (argc != 1 || self == nullptr || self->activeKeyFilter == nullptr)
    {
        sqlite3_result_int (context, 0);
        return;
    }
    const bool match = ColumnFilterKeyMatcher::matchesKeyString (argumentText (argv[0]), *self->activeKeyFilter);
    sqlite3_result_int (context, match ? 1 : 0);
}

bool QuilloDatabase::registerCustomFunctions()
{
    if (db == nullptr)
        return false;

    struct Registration
    {
        const char* name;
        int arguments;
        int flags;
        void* userData;
        void (*function) (sqlite3_context*, int, sqlite3_value**);
        const char* failureLine;
    };
    // Only the key root match is marked deterministic here, as its answer depends on nothing but
    // its arguments. The two that take this as user data can answer differently for equal
    // arguments once the active collection or filter changes, so SQLite must not reuse their
    // results.
    const Registration registrations[] = {
        { "quillo_key_root_match", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, keyRootMatchSqlite,
          "DB custom function registration failed: " },
        { "quillo_collection_match", 4, SQLITE_UTF8, this, collectionMatchSqlite,
          "DB collection custom function registration failed: " },
        { "quillo_column_filter_key", 1, SQLITE_UTF8, this, columnFilterKeySqlite,
          "DB column-filter key custom function registration failed: " },
        { IdSetFunction::name, 2, SQLITE_UTF8, nullptr, IdSetFunction::evaluate, "DB id set custom function registration failed: " },
    };

    // Each name is also registered for any other argument count, so a call with the wrong
    // count answers 0 like every other unusable call instead of failing the statement.
    for (const auto& r : registrations)
    {
        // SQLite prefers an exact count over -1: quillo_key_root_match with 3 arguments uses the
        // first entry, while a call with 2 reaches the second, fails the argc test and gives 0.
        for (const int arguments : { r.arguments, -1 })
        {
            if (sqlite3_create_function_v2 (db, r.name, arguments, r.flags, r.userData, r.function, nullptr, nullptr, nullptr)
                != SQLITE_OK)
            {
                QuilloLog::write (r.failureLine + lastError());
                return false;
            }
        }
    }
    installFullTextRank();
    return true;
}
