#pragma once

#include <cstddef>

// The library file's format: create statements and the objects every open expects.
// Read-only tables; any thread.
namespace LibrarySchema
{
struct Trigger
{
    const char* name;
    const char* createSql; // exactly as SQLite keeps it in sqlite_master
};

struct Column
{
    const char* table;
    const char* column;
};

// The open steps that add columns an older file lacks.
enum class ColumnStep
{
    genre,
    keySource,
    keyUnsure,
    classificationSource,
    timeSignature,
    semitoneOffset,
    midiClassification,
    rhythmCodec,
    watchedFolderIsDrum,
    chordFingerprint,
    earthCoords
};

struct ColumnAddition
{
    ColumnStep step;
    Column column;
    const char* alterSql; // run when the column is missing
    const char* logLine;
};

// A statement that runs on every open once its step's columns exist.
struct StepStatement
{
    ColumnStep step;
    const char* sql;
};

extern const ColumnAddition columnAdditions[16];
extern const StepStatement columnStepIndexes[4];

// The tables, indexes and timestamp triggers; null-terminated, run in order.
extern const char* const createStatements[];
// The full-text table itself, created between the timestamp triggers and its own triggers.
extern const char* const createFtsTable;
// The statements that come after the full-text triggers; null-terminated.
extern const char* const createStatementsAfterFts[];

// The file list's sort orders, each key exactly as the list orders by it (files without a
// value last, then name and id), so a sorted first page walks an index and stops; and key
// with tempo for the column filters. Null-terminated.
extern const char* const browseSortIndexes[];

extern const char* const createCollectionMembership;
extern const char* const createCollectionMembershipIndex;

extern const Trigger ftsTriggers[3];
// The timestamp trigger of midi_files, in its stored form.
extern const Trigger fileTimestampTrigger;

// What the schema check and the ready-table count look for.
extern const char* const requiredTables[13];
extern const char* const requiredTriggers[6];
extern const char* const requiredIndexes[14];
extern const Column requiredColumns[19];
} // namespace LibrarySchema
