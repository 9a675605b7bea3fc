#pragma once

#include <juce_core/juce_core.h>

class QuilloDatabase;

// genre_list, genre_suggest and collection_list: the configured definitions with
// what they mean for the library, on a read-only connection of their own that is
// closed before they return. The tool program's request thread.
namespace quillo::mcp
{
juce::var toolGenreList (const juce::File& databaseFile);
juce::var toolGenreSuggest (const juce::File& databaseFile, const juce::var& arguments);
juce::var toolCollectionList (const juce::File& databaseFile, const juce::var& arguments);

// "cannot open library database (read-only): " + why the read-only open failed, or the
// file's path.
juce::String cannotOpenText (const QuilloDatabase& db, const juce::File& databaseFile);
} // namespace quillo::mcp
