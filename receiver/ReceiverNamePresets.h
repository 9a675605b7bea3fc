#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The names a user typed for Receivers, most recent first, kept in
// "receiver-presets.json" in the data folder so that a name typed on one track is
// offered on the next. Each window loads the file when it opens. A change starts
// from the file's list as it is then (another Receiver may have written since),
// under a lock shared by every process, so two Receivers naming at once keep both
// names. Message thread.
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
    // Removes the remembered name at `index` of names() and saves; an index out of
    // range does nothing. False when nothing was removed.
    bool remove (int index);

private:
    // The file's first nine names when it holds an object with a "presets" array
    // (perhaps empty); nothing when it is missing or malformed.
    static std::optional<juce::StringArray> readList (const juce::File& file);
    // Takes the file's current list as the one to change, when it has one.
    void takeFileList();
    // A failed write is ignored; the list in memory stays.
    void save() const;

    juce::File file;
    juce::StringArray presets;
};
