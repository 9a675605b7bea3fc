/*
 * Builds the SQL fragments, patterns and path ranges that browse conditions are put together from.
 * Folder paths become sorted byte ranges, search words become LIKE patterns or a full-text query,
 * and lists of values become token tests or placeholder lists. The fragments hold question marks
 * rather than values, so a caller binds exactly as many values, in the same order. Only
 * getSelectedFolderPaths runs a statement.
 */
#include "library/browse/BrowseSqlSupport.h"

#include "app/text/CaseMapping.h"
#include "core/collections/FlexibleCollection.h"
#include "library/db/LibraryConnection.h"

#include <algorithm>

juce::String drumFolderExpr (const juce::String& pathColumn)
{
    // Comparing one character more than the folder's length includes the slash, so "/a/drums"
    // covers "/a/drums/x.mid" but not "/a/drums2/x.mid". A missing watched folder row counts as
    // not a drum folder.
    return "(COALESCE(wf.is_drum,0)=1 OR EXISTS(SELECT 1 FROM drum_subfolder_paths d WHERE substr(" + pathColumn
           + ",1,length(d.subfolder_path)+1)=d.subfolder_path||'/'))";
}

juce::String drumFolderFileIds()
{
    // UNION rather than UNION ALL, so a file reached both by its watched folder and by a subfolder
    // is listed once.
    return "SELECT m.id FROM watched_folders w JOIN midi_files m ON m.watched_folder_id = w.id WHERE w.is_drum = 1"
           " UNION SELECT m.id FROM drum_subfolder_paths d JOIN midi_files m"
           " ON m.file_path >= d.subfolder_path || '/' AND m.file_path < d.subfolder_path || '0'"
           " AND substr(m.file_path, 1, length(d.subfolder_path) + 1) = d.subfolder_path || '/'";
}

juce::String folderPathPrefixUtf8 (const juce::String& path)
{
    // The framework's file type wants absolute text; a relative path is taken from the
    // working folder as it would be by the file type itself.
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                         : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const auto separator = juce::File::getSeparatorString();
    auto full = file.getFullPathName();
    return full.endsWith (separator) ? full : full + separator;
}

// For "/a/b/" the result is "/a/b0". "/a/b/x.mid" lies between the two, while "/a/b-old/x.mid"
// sorts before the lower end and "/a/bc/x.mid" after the upper end.
juce::String folderPathPrefixUpperUtf8 (const juce::String& lowerEnd)
{
    if (lowerEnd.isEmpty())
        return {};
    // '/' + 1 is '0'; on a platform with '\' as its separator, ']'.
    const auto next = juce::String::charToString (lowerEnd.getLastCharacter() + 1);
    return lowerEnd.dropLastCharacters (1) + next;
}

std::vector<PathRange> collapsedPathRanges (const std::vector<juce::String>& folderPaths)
{
    std::vector<juce::String> lowers;
    for (const auto& path : folderPaths)
        if (path.trim().isNotEmpty())
            lowers.push_back (folderPathPrefixUtf8 (path.trim()));

    // Code-point order of the text is the byte order of its UTF-8.
    std::sort (lowers.begin(), lowers.end());
    lowers.erase (std::unique (lowers.begin(), lowers.end()), lowers.end());

    std::vector<PathRange> ranges;
    // After sorting, everything under a folder follows it directly, so comparing with the last
    // kept range is enough. "/a/", "/a/b/" and "/c/" leave "/a/" and "/c/". The trailing separator
    // keeps "/a/b2/" from being taken as nested in "/a/b/".
    for (const auto& lower : lowers)
        if (ranges.empty() || ! lower.startsWith (ranges.back().lower))
            ranges.push_back ({ lower, folderPathPrefixUpperUtf8 (lower) });
    return ranges;
}

// Ids without a row are left out, so the result can be shorter than the list and cannot be matched
// to it by position. A statement that fails to prepare gives the same empty list as no ids.
juce::StringArray getSelectedFolderPaths (sqlite3* connection, const std::vector<std::int64_t>& folderIds)
{
    auto ids = folderIds;
    std::sort (ids.begin(), ids.end());
    ids.erase (std::unique (ids.begin(), ids.end()), ids.end());

    juce::StringArray paths;
    if (ids.empty())
        return paths;
    const auto sql = "SELECT folder_path FROM watched_folders WHERE id IN (" + parameterList (ids.size()) + ")";
    LibraryStatement query (connection, sql.toRawUTF8());
    if (! query)
        return paths;
    for (size_t i = 0; i < ids.size(); ++i)
        query.bind ((int) i + 1, ids[i]);
    while (query.stepRow())
        paths.add (query.columnText (0));
    return paths;
}

juce::String escapeLikeLiteral (const juce::String& text)
{
    // The backslash has to be doubled first; done later, it would also double the ones put before
    // "%" and "_". The text 50%_a becomes 50\%\_a.
    return text.replace ("\\", "\\\\").replace ("%", "\\%").replace ("_", "\\_");
}

juce::String likeContainsPattern (const juce::String& word)
{
    return "%" + escapeLikeLiteral (word) + "%";
}

juce::String flexibleCollectionFtsTermString (const FlexibleCollection& collection)
{
    juce::StringArray terms;
    for (const auto& term : collection.searchTerms)
    {
        const auto lower = quillo::text::toLowerCase (term.trim());
        if (lower.isEmpty())
            continue;
        // One unusable term gives up the whole query instead of dropping that term, which would
        // silently find fewer files. "Piano" and " ep " give "{file_name instruments_data} :
        // (piano* OR ep*)", but adding "hi-hat" gives an empty string.
        if (! lower.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789"))
            return {};
        terms.add (lower + "*");
    }
    if (terms.isEmpty())
        return {};
    return "{file_name instruments_data} : (" + terms.joinIntoString (" OR ") + ")";
}

bool isDrumsCollectionWithFolders (const FlexibleCollection& collection)
{
    return collection.id == "drums" && ! collection.drumFolderPaths.empty();
}

bool hasFullTextTerms (const FlexibleCollection& collection)
{
    return collection.useSearchTerms && ! collection.searchTerms.isEmpty() && ! collection.searchInFilePath
           && collection.aiClassificationTypes.isEmpty() && ! collection.searchTermsUseAnd
           && flexibleCollectionFtsTermString (collection).isNotEmpty();
}

bool isFlexibleCollectionSargableExcludeDrums (const FlexibleCollection& collection)
{
    return collection.excludeDrums && hasFullTextTerms (collection) && ! isDrumsCollectionWithFolders (collection);
}

std::vector<PathRange> buildDrumFolderRanges (const FlexibleCollection& collection)
{
    return collapsedPathRanges (collection.drumFolderPaths);
}

juce::String makeTokenAnyClause (const juce::String& columnExpression, int count, bool lowerCase)
{
    const auto value = lowerCase ? "lower(COALESCE(" + columnExpression + ", ''))" : "COALESCE(" + columnExpression + ", '')";
    const juce::String parameter = lowerCase ? "lower(?)" : "?";
    juce::StringArray tests;
    // Semicolons around both sides make it a whole-element test: ";drum;" is not found in
    // ";drums;bass;". Blanks around elements are not trimmed, and an empty value matches an empty
    // list. The count must be at least 1, or the parentheses stay empty.
    for (int i = 0; i < count; ++i)
        tests.add ("instr(';' || " + value + " || ';', ';' || " + parameter + " || ';') > 0");
    return "(" + joinWithoutDeepNesting (tests, " OR ") + ")";
}

juce::String makeGenreTokenAnyClause (const juce::String& columnExpression, int count)
{
    const juce::String blanks = "' ' || char(9) || char(10) || char(11) || char(12) || char(13)";
    juce::StringArray parameters;
    for (int i = 0; i < count; ++i)
        parameters.add ("lower(trim(?, " + blanks + "))");
    // The list is walked element by element, since SQL has no split.
    return "EXISTS (WITH RECURSIVE genre_items(item, rest) AS (SELECT NULL, COALESCE(" + columnExpression
           + ", '') || ';' UNION ALL SELECT substr(rest, 1, instr(rest, ';') - 1), substr(rest, instr(rest, ';') + 1)"
             " FROM genre_items WHERE rest <> '') SELECT 1 FROM genre_items WHERE trim(item, "
           + blanks + ") <> '' AND lower(trim(item, " + blanks + ")) IN (" + parameters.joinIntoString (", ") + "))";
}

juce::String songConditionSql()
{
    // Needs three tracks, then a length test that passes when duration or tempo is unset: 16 at
    // tempo 120 gives 16 * 240 / 120 = 32 and passes, 10 gives 20 and fails. Last, the
    // classification must list several types, or be non-empty with four tracks, unless it is just
    // "drums" in a drum folder.
    return juce::String ("(") + "COALESCE(m.track_count, 0) >= 3"
           + " AND (COALESCE(m.duration, 0) <= 0 OR COALESCE(m.tempo, 0) <= 0"
           + "      OR (COALESCE(m.duration, 0) * 240.0 / COALESCE(m.tempo, 0)) >= 30.0)" + " AND ("
           + "      instr(replace(COALESCE(m.midi_classification, ''), ' ', ''), ';') > 0"
           + "      OR (COALESCE(m.track_count, 0) >= 4" + "          AND replace(COALESCE(m.midi_classification, ''), ' ', '') <> ''"
           + "          AND NOT (replace(COALESCE(m.midi_classification, ''), ' ', '') = 'drums' AND " + drumFolderExpr ("m.file_path")
           + "))" + "     )" + ")";
}

juce::String parameterList (size_t count)
{
    juce::String list;
    list.preallocateBytes (count * 2);
    for (size_t i = 0; i < count; ++i)
        list << (i == 0 ? "?" : ",?");
    return list;
}

// Keeps the order of the pieces, so their placeholders still match the binds. 1000 pieces become
// 32 groups of at most 32, joined as one chain; 1025 become 33 groups, which are grouped once
// more.
juce::String joinWithoutDeepNesting (const juce::StringArray& pieces, const juce::String& op)
{
    // Short lists keep the plain chain.
    constexpr int groupSize = 32;
    if (pieces.size() <= groupSize)
        return pieces.joinIntoString (op);
    juce::StringArray groups;
    for (int start = 0; start < pieces.size(); start += groupSize)
        groups.add ("(" + pieces.joinIntoString (op, start, juce::jmin (groupSize, pieces.size() - start)) + ")");
    return joinWithoutDeepNesting (groups, op);
}
