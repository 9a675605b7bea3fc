#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What the search parser makes of the text typed into the search field: free words per
// field, a key root, tempo ranges, rating bounds and every recognised word as a term.
// A plain value made by parseBrowseSearch; copy it to any thread.
struct ParsedSearch
{
    // One word; an exact (quoted) word matches as a whole phrase, any other word also as
    // the beginning of a longer word.
    struct Token
    {
        juce::String text;
        bool exact = false;
    };

    // 0 or less on either side: open on that side.
    struct TempoRange
    {
        int minBpm = 0;
        int maxBpm = 0;
    };

    // One search alternative. kind: 0 word in any searchable text, 1 word in the file name,
    // 2 word in the description, 3 key root (text) and keyMode, 4 tempo in
    // minimum..maximum (0 or less: open), 5 rating in minimum..maximum (negative: open).
    struct SearchTerm
    {
        int kind = 0;
        juce::String text;
        bool exact = false;
        int keyMode = 0;
        int minimum = -1;
        int maximum = -1;
    };

    std::vector<Token> allTextWords;
    std::vector<Token> fileNameWords;
    std::vector<Token> descriptionWords;
    juce::String key; // root letter in upper case plus an optional "#" or "b"
    int keyMode = 0;  // 0 any, 1 major, 2 minor
    std::vector<TempoRange> tempoRanges;
    std::vector<SearchTerm> terms;
    int minRating = -1;
    int maxRating = -1;
    bool orFlag = false;
};
