#pragma once

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;
class IdPositions;

// quillo_id_in(ids, id): 1 when the id is one of a list of ids bound as a pointer, else 0.
// A statement narrowed by ids that another read found tests each row once, before it
// looks anything else up for it. Only a bound pointer is a list; anything else matches
// nothing.
namespace IdSetFunction
{
constexpr const char* name = "quillo_id_in";

void evaluate (sqlite3_context* context, int argumentCount, sqlite3_value** arguments);

// Binds the ids to the statement's parameter; they must outlive its steps.
int bind (sqlite3_stmt* statement, int index, const IdPositions& ids);
} // namespace IdSetFunction
