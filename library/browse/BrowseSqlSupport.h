#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

struct FlexibleCollection;
struct sqlite3;

// The pieces of SQL text and the values the browse statements are built from. Pure
// functions (getSelectedFolderPaths reads the caller's connection): any thread.

// A [lower, upper) byte range of file_path: every path under the folder sorts at or after
// the lower end (the folder with one trailing "/") and before the upper end (that "/"
// replaced by "0"), so the unique path index serves the test.
struct PathRange
{
    juce::String lower;
    juce::String upper;

    bool operator== (const PathRange&) const = default;
};

// True for a file whose watched folder (joined as wf) is a drum folder or that lies under
// a drum subfolder.
juce::String drumFolderExpr (const juce::String& pathColumn);
// A query of the ids of the files drumFolderExpr is true for. It reaches them through the
// folder index and the unique path index (a subfolder's byte range finds the candidates, the
// prefix comparison decides), so a library reads only its drum folders' files.
juce::String drumFolderFileIds();

// The path made absolute and normalised, with exactly one trailing "/".
juce::String folderPathPrefixUtf8 (const juce::String& path);
// The lower end with its last byte, the separator, replaced by the next byte value.
juce::String folderPathPrefixUpperUtf8 (const juce::String& lowerEnd);

// The ranges of the folders, nested ones dropped (a folder inside a listed one adds
// nothing): blanks skipped, sorted bytewise, duplicates removed.
std::vector<PathRange> collapsedPathRanges (const std::vector<juce::String>& folderPaths);

// The folder_path of each watched folder id (sorted, duplicates removed), in result order.
juce::StringArray getSelectedFolderPaths (sqlite3* connection, const std::vector<std::int64_t>& folderIds);

// "\" doubled, then "%" and "_" escaped with "\", for LIKE ... ESCAPE '\'.
juce::String escapeLikeLiteral (const juce::String& text);
// "%" + the escaped word + "%".
juce::String likeContainsPattern (const juce::String& word);

// The collection's search terms as a full-text query over file name and instruments, or
// empty when a term holds anything but a-z and 0-9 (or no term remains).
juce::String flexibleCollectionFtsTermString (const FlexibleCollection& collection);
// The drums collection while drum-folder paths are known.
bool isDrumsCollectionWithFolders (const FlexibleCollection& collection);
// The collection's terms alone can be asked of the full-text index: it uses its terms,
// combines them with OR, does not search the path, has no type rule and a usable term string.
bool hasFullTextTerms (const FlexibleCollection& collection);
bool isFlexibleCollectionSargableExcludeDrums (const FlexibleCollection& collection);
// The drum-folder ranges of the collection, nested ones dropped.
std::vector<PathRange> buildDrumFolderRanges (const FlexibleCollection& collection);

// Whether a parameter is one whole element of a ';'-separated list, count parameters
// joined by OR.
juce::String makeTokenAnyClause (const juce::String& columnExpression, int count, bool lowerCase);
// As makeTokenAnyClause for genre lists, comparing each element trimmed of white space and
// ignoring ASCII case, the way the in-memory genre test does.
juce::String makeGenreTokenAnyClause (const juce::String& columnExpression, int count);

// The file counts as a song (the SQL form of the song rule); needs wf joined.
juce::String songConditionSql();

// "?,?,...,?" with count marks.
juce::String parameterList (size_t count);

// The pieces joined by the operator (" OR " or " AND "). SQLite counts a chain of n
// operators as an expression n deep and refuses one deeper than 1000, so a long list is
// joined in parenthesised groups: the same test, nested only a few levels.
juce::String joinWithoutDeepNesting (const juce::StringArray& pieces, const juce::String& op);
