#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Finds, in one folder, groups of file names that say nothing about their content
// (Pattern_0001, Track 12, hashes, plain numbers), to offer them a smart rename. The word
// tables are built once on first use and only read after; any thread.
namespace QuilloRename
{
struct GenericNameGroup
{
    juce::String pattern;  // shared shape, lower case, "#" for numbers and hash-like runs
    juce::StringArray files; // the names as passed in, in input order
};

// names: file names without paths; groups in the order of their first name.
std::vector<GenericNameGroup> findGenericNameGroups (const juce::StringArray& names, const juce::String& folderName);

// Whether a word of the text names an instrument, a part, a key or a tempo.
bool hasInformation (const juce::String& text, bool allowSingleLetter);
// "bpm", or a key name such as ab, c#m, fmaj, ebminor or cdur (a single letter a to g
// only when allowed).
bool isKeyToken (const juce::String& token, bool allowSingleLetter);
} // namespace QuilloRename
