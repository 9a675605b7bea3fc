/*
 * Turns a query's typed words and its list of search alternatives into SQL text plus the values to
 * bind. prepareSearch fills a BrowseSqlParts whose searchMode must already be set, because that
 * mode decides between full-text MATCH and LIKE tests. searchCondition then reads those fields and
 * picks the one condition the statement uses. Placeholders and bind values are produced side by
 * side, so their order has to stay equal.
 */
#include "library/browse/BrowseSearchParser.h"
#include "library/browse/BrowseSqlBuilder.h"
#include "library/browse/BrowseSqlConditions.h"

namespace
{
using LibraryBrowse::BrowseQuery;

// Holds three placeholders, so whoever uses it must supply the same pattern three times. The
// doubled backslash is one backslash in the SQL, the escape character likeContainsPattern writes.
const char* const anyColumnLike
    = "(m.file_name LIKE ? ESCAPE '\\' OR m.description LIKE ? ESCAPE '\\' OR m.instruments_data LIKE ? ESCAPE '\\')";
const char* const fileNameLike = "m.file_name LIKE ? ESCAPE '\\'";
const char* const descriptionLike = "m.description LIKE ? ESCAPE '\\'";
// Written as an id subquery so that the full-text test can stand inside an OR next to plain column
// tests, where a direct MATCH is not generally usable.
const char* const ftsMember = "m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?)";

// Only the free words of each text count; field words were the browser's to use.
struct SearchWords
{
    std::vector<ParsedSearch::Token> any, fileName, description;
};

SearchWords searchWordsOf (const BrowseQuery& query)
{
    return { parseBrowseSearch (query.text).allTextWords, parseBrowseSearch (query.fileNameText).allTextWords,
             parseBrowseSearch (query.descText).allTextWords };
}

juce::String ftsColumnPrefix (int kind)
{
    return kind == 1 ? "file_name : " : kind == 2 ? "description : " : "";
}

// Adds at most one condition per term, and pushes its binds in the order its question marks
// appear. A term with empty text, without bounds or of another kind adds neither, so the two lists
// stay in step.
void addAlternative (const ParsedSearch::SearchTerm& term, BrowseSqlParts& parts, juce::StringArray& conditions)
{
    using Bind = BrowseSqlParts::AlternativeBind;
    auto& binds = parts.alternativeBinds;
    auto joinParts = [&conditions] (const juce::StringArray& pieces) {
        if (pieces.size() == 1)
            conditions.add (pieces[0]);
        else if (pieces.size() > 1)
            conditions.add ("(" + pieces.joinIntoString (" AND ") + ")");
    };

    switch (term.kind)
    {
        case 3:
            conditions.add ("quillo_key_root_match(m.key, ?, ?) > 0");
            binds.push_back (Bind { 0, term.text, 0 });
            binds.push_back (Bind { 1, {}, term.keyMode });
            return;
        case 4:
        {
            juce::StringArray pieces;
            // Zero or less means no bound here. A minimum of 120 with a maximum of 0 gives just
            // "m.tempo >= ?" bound to 120; with both set, the pair is put in parentheses so that
            // the later OR cannot split it.
            if (term.minimum > 0)
            {
                pieces.add ("m.tempo >= ?");
                binds.push_back (Bind { 1, {}, term.minimum });
            }
            if (term.maximum > 0)
            {
                pieces.add ("m.tempo <= ?");
                binds.push_back (Bind { 1, {}, term.maximum });
            }
            joinParts (pieces);
            return;
        }
        case 5:
        {
            juce::StringArray pieces;
            // Unlike tempo, 0 is a real bound and only a negative number means none. The range 0
            // to 0 therefore finds unrated files, since a null rating counts as 0, while a minimum
            // of 3 leaves them out.
            if (term.minimum >= 0)
            {
                if (term.minimum > 0)
                    pieces.add ("m.rating > 0");
                pieces.add ("COALESCE(m.rating, 0) >= ?");
                binds.push_back (Bind { 1, {}, term.minimum });
            }
            if (term.maximum >= 0)
            {
                pieces.add ("COALESCE(m.rating, 0) <= ?");
                binds.push_back (Bind { 1, {}, term.maximum });
            }
            joinParts (pieces);
            return;
        }
        case 0:
        case 1:
        case 2:
        {
            if (term.text.isEmpty())
                return;
            if (parts.searchMode == SearchMode::fullText)
            {
                conditions.add (ftsMember);
                binds.push_back (Bind { 0, ftsColumnPrefix (term.kind) + escapeFtsToken (term.text, term.exact), 0 });
                return;
            }
            const auto pattern = likeContainsPattern (term.text);
            conditions.add (term.kind == 1 ? fileNameLike : term.kind == 2 ? descriptionLike : anyColumnLike);
            // One bind per question mark: three for the any-column test, one for a single column.
            for (int i = 0; i < (term.kind == 0 ? 3 : 1); ++i)
                binds.push_back (Bind { 0, pattern, 0 });
            return;
        }
        default:
            return;
    }
}
} // namespace

// True only for sort column 0 with at least one free word and no alternatives. It parses the texts
// afresh, so it needs no prepared parts.
bool ranksByRelevance (const BrowseQuery& query)
{
    if (query.sortColumn != 0 || ! query.searchAlts.empty())
        return false;
    const auto words = searchWordsOf (query);
    return ! words.any.empty() || ! words.fileName.empty() || ! words.description.empty();
}

namespace BrowseSql
{
void prepareSearch (const BrowseQuery& query, BrowseSqlParts& parts)
{
    const auto words = searchWordsOf (query);
    // A space between full-text terms is an implicit AND, matching the " AND " used for the LIKE
    // clauses below.
    const juce::String joiner = query.logic == 1 ? " OR " : " ";

    juce::StringArray matches;
    for (const auto& word : words.any)
        matches.add (escapeFtsToken (word.text, word.exact));
    for (const auto& word : words.fileName)
        matches.add ("file_name : " + escapeFtsToken (word.text, word.exact));
    for (const auto& word : words.description)
        matches.add ("description : " + escapeFtsToken (word.text, word.exact));
    parts.fullTextMatch = matches.joinIntoString (joiner);
    parts.hasSearchText = parts.fullTextMatch.isNotEmpty();

    if (parts.searchMode == SearchMode::like && parts.hasSearchText)
    {
        juce::StringArray clauses;
        auto addClauses = [&] (const std::vector<ParsedSearch::Token>& tokens, const juce::String& clause, int patternCount) {
            for (const auto& word : tokens)
            {
                clauses.add (clause);
                for (int i = 0; i < patternCount; ++i)
                    parts.likePatterns.add (likeContainsPattern (word.text));
            }
        };
        // The three calls follow the order of the clauses, so likePatterns can be bound straight
        // through: two any-words and one file name word make 3 + 3 + 1 = 7 patterns.
        addClauses (words.any, anyColumnLike, 3);
        addClauses (words.fileName, juce::String ("(") + fileNameLike + ")", 1);
        addClauses (words.description, juce::String ("(") + descriptionLike + ")", 1);
        parts.likeClause = "(" + joinWithoutDeepNesting (clauses, query.logic == 1 ? " OR " : " AND ") + ")";
    }

    parts.hasSearchTerms = ! query.searchAlts.empty();
    juce::StringArray alternatives;
    for (const auto& term : query.searchAlts)
        addAlternative (term, parts, alternatives);
    // Can be false although the query has alternatives, when none of them yielded a condition. The
    // typed text stays unused then too, and the statement gets no search condition.
    parts.hasAlternativesCondition = ! alternatives.isEmpty();
    if (parts.hasAlternativesCondition)
        parts.alternativesSql = "(" + joinWithoutDeepNesting (alternatives, " OR ") + ")";
    // The search texts are not used when the query has search alternatives.
    parts.searchTextInUse = parts.hasSearchText && ! parts.hasSearchTerms;
}

// An empty result means no search condition. The bare MATCH form needs midi_files_fts itself in
// the statement, unlike the subquery form of the alternatives.
juce::String searchCondition (const BrowseSqlParts& parts)
{
    if (parts.hasAlternativesCondition)
        return parts.alternativesSql;
    if (! parts.searchTextInUse)
        return {};
    return parts.searchMode == SearchMode::fullText ? juce::String ("midi_files_fts MATCH ?") : parts.likeClause;
}
} // namespace BrowseSql
