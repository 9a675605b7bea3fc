// Genre matching: the prepared tables and the one rule by which any file path
// gets its genre.
#include "core/genres/GenreManager.h"

#include "app/text/CaseMapping.h"
#include "app/text/Utf8Text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace
{
std::string_view utf8 (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

bool isWordCharacter (juce::juce_wchar c)
{
    return u_isalnum ((UChar32) c) != 0; // Unicode letters and decimal digits, in every host
}

// Byte search is safe on UTF-8: a match of valid text always starts and ends on
// character boundaries, so nothing is allocated per test.
bool containsWordIn (std::string_view text, std::string_view word)
{
    if (word.empty())
        return false;

    for (auto position = text.find (word); position != std::string_view::npos; position = text.find (word, position + word.size()))
    {
        if (position > 0)
        {
            auto before = juce::CharPointer_UTF8 (text.data() + position);
            --before;
            if (isWordCharacter (*before))
                continue;
        }
        const auto end = position + word.size();
        if (end < text.size() && isWordCharacter (juce::CharPointer_UTF8 (text.data() + end).getAndAdvance()))
            continue;
        return true;
    }
    return false;
}

bool startsFolder (std::string_view path, std::string_view folder)
{
    if (path.substr (0, folder.size()) != folder)
        return false;
    if (path.size() == folder.size())
        return true;
    const auto next = path[folder.size()];
    return next == '/' || next == '\\';
}

// The letters U+00E4, U+00F6, U+00FC and U+00DF, encoded as 0xC3 and this byte, are
// written as two ASCII letters.
const char* replacedAfterC3 (unsigned char second)
{
    switch (second)
    {
        case 0xa4: return "ae";
        case 0xb6: return "oe";
        case 0xbc: return "ue";
        case 0x9f: return "ss";
        default: return nullptr;
    }
}

const juce::String* firstKeywordHit (const juce::String& name, const std::vector<GenreManager::KeywordEntry>& keywords)
{
    const auto normalised = GenreManager::normalizeForMatching (name);
    if (normalised.isEmpty())
        return nullptr;
    const auto text = utf8 (normalised);
    for (const auto& entry : keywords)
        if (containsWordIn (text, utf8 (entry.keyword)))
            return &entry.genre;
    return nullptr;
}
} // namespace

juce::String GenreManager::normalizeForMatching (const juce::String& text)
{
    // One walk over the lower-cased text, run for every name of every path matched: no
    // replacement brings in a character that another looks for, so making them all at once
    // gives the text that making them one after another did. The lower-cased text is valid
    // UTF-8, so the two-byte letters are found by their bytes.
    const auto lower = quillo::text::toLowerCase (text);
    const auto bytes = utf8 (lower);
    std::string result;
    result.reserve (bytes.size() + 8);
    const auto put = [&result] (std::string_view added)
    {
        for (const char c : added)
            if (c != ' ' || result.empty() || result.back() != ' ') // a run of spaces becomes one
                result.push_back (c);
    };
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const char c = bytes[i];
        if (c == '&')
            put (" and ");
        else if (c == '-' || c == '_')
            put (" ");
        else if ((unsigned char) c == 0xc3 && i + 1 < bytes.size() && replacedAfterC3 ((unsigned char) bytes[i + 1]) != nullptr)
            put (replacedAfterC3 ((unsigned char) bytes[++i]));
        else
            put ({ &c, 1 });
    }
    return juce::String::fromUTF8 (result.data(), (int) result.size()).trim();
}

bool GenreManager::containsWord (const juce::String& text, const juce::String& word)
{
    return containsWordIn (utf8 (text), utf8 (word));
}

void GenreManager::buildMatchEntries (const std::vector<GenreDefinition>& genres,
                                      std::vector<KeywordEntry>& keywords,
                                      std::vector<PinnedFolderEntry>& pinnedFolders)
{
    keywords.clear();
    pinnedFolders.clear();

    for (const auto& genre : genres)
    {
        if (! genre.enabled)
            continue;
        for (const auto& keyword : genre.keywords)
            if (auto normalised = normalizeForMatching (keyword); normalised.isNotEmpty())
                keywords.push_back ({ normalised, genre.name });
        for (const auto& folder : genre.pinnedFolders)
            if (folder.isNotEmpty())
                pinnedFolders.push_back ({ GenreDefinition::withoutTrailingSeparators (folder), genre.name });
    }

    // Longer keywords first, so "deep house" wins over "house"; equal lengths by genre name.
    std::stable_sort (keywords.begin(), keywords.end(), [] (const KeywordEntry& a, const KeywordEntry& b)
    {
        const auto lengthA = a.keyword.length(), lengthB = b.keyword.length();
        return lengthA != lengthB ? lengthA > lengthB : a.genre < b.genre;
    });
    // Deeper pins first, so nested pins give the innermost genre.
    std::stable_sort (pinnedFolders.begin(), pinnedFolders.end(), [] (const PinnedFolderEntry& a, const PinnedFolderEntry& b)
    {
        return a.folder.length() > b.folder.length();
    });
}

GenreManager::MatchSnapshot GenreManager::buildMatchSnapshot (const std::vector<GenreDefinition>& genres)
{
    MatchSnapshot snapshot;
    buildMatchEntries (genres, snapshot.keywords, snapshot.pinnedFolders);
    return snapshot;
}

juce::String GenreManager::matchGenre (const juce::String& givenPath,
                                       const std::vector<KeywordEntry>& keywords,
                                       const std::vector<PinnedFolderEntry>& pinnedFolders)
{
    // Cut into names character by character: a bad sequence would carry that past the end.
    const auto filePath = quillo::text::withValidUtf8 (givenPath);
    if (filePath.isEmpty())
        return {};

    const auto path = utf8 (filePath);
    for (const auto& entry : pinnedFolders)
        if (startsFolder (path, utf8 (entry.folder)))
            return entry.genre;

    auto slash = filePath.lastIndexOfChar ('/');
    const auto fileName = filePath.substring (slash + 1);
    const auto dot = fileName.lastIndexOfChar ('.');
    if (const auto* genre = firstKeywordHit (dot >= 0 ? fileName.substring (0, dot) : fileName, keywords))
        return *genre;

    // Enclosing folders, nearest first, up to (not including) the root.
    auto folder = filePath.substring (0, juce::jmax (0, slash));
    while (folder.isNotEmpty())
    {
        slash = folder.lastIndexOfChar ('/');
        if (const auto* genre = firstKeywordHit (folder.substring (slash + 1), keywords))
            return *genre;
        if (slash < 0)
            break;
        folder = folder.substring (0, slash);
    }
    return {};
}

juce::String GenreManager::matchGenre (const juce::String& filePath, const MatchSnapshot& snapshot)
{
    return matchGenre (filePath, snapshot.keywords, snapshot.pinnedFolders);
}
