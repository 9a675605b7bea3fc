#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// A smart collection: a saved rule that picks library files by search terms in
// the name and instrument text (optionally the path), by classification types,
// or both, with an optional exclusion of drum files. A plain value; its const
// functions and the static word tests may run on many threads at once as long
// as nobody changes the collection meanwhile (the word lists are built once,
// thread-safely, and only read afterwards).
struct FlexibleCollection
{
    static constexpr uint32_t defaultColour = 0xff78909c;

    juce::String id;
    juce::String name;
    juce::String icon;
    uint32_t colour = defaultColour;
    bool enabled = true;
    juce::StringArray searchTerms;
    juce::StringArray searchTermsLower; // lower-case copies of searchTerms; empty: matching lower-cases itself
    bool useSearchTerms = true;
    juce::StringArray aiClassificationTypes;
    bool excludeDrums = false;
    bool searchTermsUseAnd = false;
    bool searchInFilePath = false;
    std::vector<juce::String> drumFolderPaths; // run-time only: folders marked as drum folders, no trailing "/"

    // The colour is the accent colour of the classification type named like the id, else the default.
    explicit FlexibleCollection (juce::String id = {}, juce::String name = {}, juce::String icon = {}, juce::StringArray searchTerms = {});

    // Never fails; the manager validates.
    static FlexibleCollection fromVar (const juce::String& id, const juce::var& value);
    juce::var toVar() const;

    bool matchesFile (const juce::String& filePath, const juce::String& fileName, const juce::String& instrumentText,
                      const juce::String& classification) const;
    bool passesDrumExclusion (const juce::String& filePath, const juce::String& fileName, const juce::String& classification) const;
    // The id is one of the eight classification type names, ignoring case.
    bool isKnownCollectionType() const;

    // Lower-case words split at non-alphanumerics and letter-digit changes.
    static juce::StringArray tokenizeFileName (const juce::String& text);
    // As tokenizeFileName, also split where an upper-case letter follows a lower-case one.
    static juce::StringArray tokenizeFileNameSplittingCase (const juce::String& text);
    // A drum word and no melodic word among the (case-unsplit) words.
    static bool hasDrumIndicatorsInFilename (const juce::String& fileName);
    static bool fileNameHasDrumWord (const juce::String& fileName);
    static bool fileNameHasMelodicWord (const juce::String& fileName);

    // The lower-case copies `searchTermsLower` holds, cased alike in every host.
    static juce::StringArray lowerCaseTerms (const juce::StringArray& terms);

    static const juce::StringArray& drumFilenameWords();
    static const juce::StringArray& melodicFilenameWords();
};
