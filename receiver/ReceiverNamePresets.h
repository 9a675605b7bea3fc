#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// The names a user typed for Receivers, most recent first, kept in
// "receiver-presets.json" in the data folder so that a name typed on one track is
// offered on the next. Each window loads the file when it opens. A change starts
// from the file's list as it is then (another Receiver may have written since),
// under a lock shared by every process, so two Receivers naming at once keep both
// names; the file is never written without that lock. Message thread.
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

    // What became of a change of the list.
    enum class SaveOutcome
    {
        saved,
        unchanged,  // nothing to change: the name is gone already, or the index is out of range
        lockBusy,   // the shared lock stayed held through every attempt: the file was not written
        writeFailed // the file could not be written
    };

    // A committed name (trimmed, not empty, not a default name): moved or added to
    // the front, the list cut to nine, and saved. Unless saved, the change stays in
    // this window's list only.
    SaveOutcome record (const juce::String& name);
    // Removes the remembered name at `index` of names() and saves; an index out of
    // range does nothing.
    SaveOutcome remove (int index);

private:
    // The file's first nine names when it holds an object with a "presets" array
    // (perhaps empty); nothing when it is missing or malformed.
    static std::optional<juce::StringArray> readList (const juce::File& file);
    // Takes the file's current list as the one to change, when it has one: the
    // defaults when that list is empty, as a window opening on it would offer them.
    void takeFileList();
    // Applies `change` (false: nothing to change) to the file's current list under
    // the shared lock and writes it, trying the lock a few times before giving up.
    SaveOutcome changeAndSave (const std::function<bool (juce::StringArray&)>& change);
    // False when the file could not be written; the list in memory stays.
    bool save() const;

    juce::File file;
    juce::StringArray presets;
};
