#pragma once

#include "core/genres/GenreDefinition.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

// The genres of one process, keyed by name (case-sensitive, code-point order),
// stored as a JSON array under the settings key "genres" by the owner, and the
// one way any file path is given its genre (`matchGenre`).
// Threads: an instance is used from one thread (the plug-in's message thread,
// the tool program's main thread); workers get a `MatchSnapshot` by value.
// The static matching functions are pure and may run on any thread at once.
class GenreManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void genresChanged() = 0;
    };

    struct KeywordEntry
    {
        juce::String keyword; // normalised, never empty
        juce::String genre;
    };

    struct PinnedFolderEntry
    {
        juce::String folder; // without trailing "/" or "\"
        juce::String genre;
    };

    // The prepared tables of one genre list, in match order; never changed once built.
    struct MatchSnapshot
    {
        std::vector<KeywordEntry> keywords;
        std::vector<PinnedFolderEntry> pinnedFolders;
    };

    GenreManager();

    // Inserts the five defaults, replacing entries of the same names; no notification.
    void setupDefaults();
    static std::vector<GenreDefinition> getDefaultGenreSeeds();

    // A non-array keeps the defaults (nothing stored yet); an array replaces
    // everything. No notification.
    void loadFromConfiguration (const juce::var& stored);
    juce::var saveToConfiguration() const;

    // Each of these notifies every listener once.
    void addGenre (const GenreDefinition& genre);
    void removeGenre (const juce::String& name);
    void updateGenre (const juce::String& oldName, const GenreDefinition& genre);

    std::optional<GenreDefinition> getGenre (const juce::String& name) const;
    std::vector<GenreDefinition> getAllGenres() const;
    std::vector<GenreDefinition> getEnabledGenres() const;
    bool isGenre (const juce::String& name) const;
    juce::StringArray getGenreNames() const;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Tables of the current genres, for handing to workers.
    MatchSnapshot getMatchSnapshot() const;
    // Rebuilds the tables on every call: for single files only.
    juce::String detectGenre (const juce::String& filePath) const;

    //==== Matching (pure) =====================================================
    static juce::String normalizeForMatching (const juce::String& text);
    static bool containsWord (const juce::String& text, const juce::String& word);
    static void buildMatchEntries (const std::vector<GenreDefinition>& genres,
                                   std::vector<KeywordEntry>& keywords,
                                   std::vector<PinnedFolderEntry>& pinnedFolders);
    static MatchSnapshot buildMatchSnapshot (const std::vector<GenreDefinition>& genres);
    // The genre of the file, or empty: deepest pin, then the file name, then the
    // enclosing folders from the nearest one up.
    static juce::String matchGenre (const juce::String& filePath,
                                    const std::vector<KeywordEntry>& keywords,
                                    const std::vector<PinnedFolderEntry>& pinnedFolders);
    static juce::String matchGenre (const juce::String& filePath, const MatchSnapshot& snapshot);

private:
    void insert (const GenreDefinition& genre);
    void notify();

    std::map<juce::String, GenreDefinition> genresByName;
    juce::ListenerList<Listener> listeners;
};
