#pragma once

#include <juce_core/juce_core.h>

// The names a user typed for Receivers, most recent first, kept in
// "receiver-presets.json" in the data folder so that a name typed on one track is
// offered on the next. Each window loads the file when it opens and rewrites it
// whole on every change of its own list; the last writer wins. Message thread.
class ReceiverNamePresets
{
public:
    static constexpr int maxPresets = 9;

    // The grid's row names, offered before the remembered ones.
    static const juce::StringArray& midiStackChipNames();
    // Offered when nothing could be loaded.
    static const juce::StringArray& defaultPresets();

    static juce::File getPresetsFile();

    // Loads `file`: its first nine names, or the defaults when it is missing,
    // malformed or empty.
    explicit ReceiverNamePresets (juce::File file = getPresetsFile());

    const juce::StringArray& names() const noexcept { return presets; }

    // A committed name (trimmed, not empty, not a default name): moved or added to
    // the front, the list cut to nine, and saved.
    void record (const juce::String& name);
    // Removes one remembered name and saves; an index out of range does nothing.
    void remove (int index);

private:
    // A failed write is ignored; the list in memory stays.
    void save() const;

    juce::File file;
    juce::StringArray presets;
};
