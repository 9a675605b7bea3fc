#pragma once

#include <juce_core/juce_core.h>

// The names of the data folder's shared files and working folders, and the
// user's personal folders. A plain value over one data folder; build one in
// place where a name is needed: PathProvider { PathProvider::defaultDataFolder() }.
// Immutable once built; any thread.
struct PathProvider
{
    juce::File dataFolder;

    // The data folder every process of the system uses for this user; the one
    // place where it is worked out.
    static juce::File defaultDataFolder();
    static PathProvider forUser() { return { defaultDataFolder() }; }

    juce::File getDatabaseFile() const;
    juce::File getGroovesDirectory() const;
    juce::File getTransformsDirectory() const;
    // The drum-mapping files ("drum_mappings"); not created here.
    juce::File getDrumMappingsFolder() const;
    // Where listening Masters publish their loopback discovery files.
    juce::File getLoopbackRuntimeFolder() const;
    // Creates the folder (ignoring failure) before returning it.
    juce::File getMidiPresetsFolder() const;
    // The per-file loop regions ("loop_regions.json"), and the named lock every writer
    // holds while it reads the file and writes it back.
    juce::File getLoopRegionsFile() const;
    static constexpr const char* loopRegionsLockName = "QuilloLoopRegions";

    // Creates the data folder and its working folders; false at the first one
    // that cannot be created.
    bool ensureDirectories() const;

    // The system-wide copy of the tool program when one is installed, else the
    // per-user copy, whether or not that exists.
    juce::File getMcpHelperFile() const;

    // A child of the earlier generation's folder; empty name gives the folder itself.
    static juce::File legacyChild (const juce::String& name);

    // Rendered files handed to other programs by drag and drop ("DragCache").
    static juce::File getDragCacheFolder();
    // The Chord Fit panel's preview and play-together files, beside the drag cache.
    static juce::File getChordFitPreviewFolder();
    static juce::File userCacheChild (const juce::String& name);
    // The drum map's mapped preview handed out by drag and drop ("DrumMapPreview", beside "DragCache").
    static juce::File getDrumMapPreviewFolder();

    static juce::File getMusicFolder();
    static juce::File getDownloadsFolder();
    static juce::File getDesktopFolder();
};
