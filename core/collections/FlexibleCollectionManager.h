#pragma once

#include "core/collections/FlexibleCollection.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// The smart collections of one process: the seven built-ins and the user's own,
// keyed by id (case-sensitive, code-point order). The owner stores
// `saveToConfiguration` under the settings key "flexibleCollections"; the manager
// itself never touches the settings.
// Threads: used from its owner's thread only (the message thread); other threads
// work on copies from getAllCollections / getEnabledCollections.
class FlexibleCollectionManager
{
public:
    FlexibleCollectionManager();

    void setupDefaultCollections();
    void createDefaultBassCollection();
    void createDefaultChordCollection();
    void createDefaultDrumsCollection();
    void createDefaultPadCollection();
    void createDefaultMelodyCollection();
    void createDefaultPlucksCollection();
    void createDefaultArpeggiosCollection();

    // Fresh built-ins, then every valid stored entry under its key; invalid ones are skipped.
    void loadFromConfiguration (const juce::var& stored);
    juce::var saveToConfiguration() const;

    // False with the error text set at the first failing rule.
    bool validateCollection (const FlexibleCollection& collection, juce::String& error) const;

    void addCollection (const FlexibleCollection& collection);
    void setCollections (const std::vector<FlexibleCollection>& collections);
    void removeCollection (const juce::String& id);
    // Replaces the value under an existing key (the key stays even when the id differs).
    void updateCollection (const juce::String& id, const FlexibleCollection& collection);

    FlexibleCollection* getCollection (const juce::String& id);
    const FlexibleCollection* getCollection (const juce::String& id) const;
    FlexibleCollection* getCollectionByName (const juce::String& name);
    const FlexibleCollection* getCollectionByName (const juce::String& name) const;

    std::vector<FlexibleCollection> getAllCollections() const;
    std::vector<FlexibleCollection> getEnabledCollections() const;

    void setDrumFolderPaths (const std::vector<juce::String>& folderPaths);

private:
    void createBuiltIn (const char* id, const char* name, const char* icon, bool excludeDrums,
                        std::initializer_list<const char*> terms);

    std::map<juce::String, FlexibleCollection> collectionsById;
};
