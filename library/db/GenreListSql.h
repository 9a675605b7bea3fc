#pragma once

// The SQL test "the ';'-separated list in genre has a member equal to ?1, ignoring ASCII
// case", shared by every statement that looks for one genre in the lists. Whole members
// only: "_" and "%" in a name are plain characters and "House" never finds "Deep House".
namespace GenreListSql
{
inline constexpr const char* hasMember = "instr(';' || lower(genre) || ';', ';' || lower(?1) || ';') > 0";
} // namespace GenreListSql
