#pragma once

#include "core/stack/MidiStackCell.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QuilloDatabase;
namespace juce { class FileChooser; }

namespace quillo::master
{
struct GridContext;
class GridPlayback;
class PendingLaunches;
class StackFollowEngine;

// The processor's side of stack sets: saving under the set's name (remembered as
// "lastSetName"), a new empty set, loading a set with its cells repaired against
// the disk and the library, the last set's reload at start and the merged MIDI
// export. Every set path goes through MidiStackSetFiles, so it stays in "sets".
// Message thread only; the processor lock is held for the model, the launch scope
// and the follow runtime, and released before the scene is published.
class StackSets
{
public:
    // Asks for the export's target: calls done once with the chosen file, or with
    // an empty file when the user cancelled.
    using ExportFileChooser = std::function<void (const juce::File& proposed, std::function<void (const juce::File&)> done)>;

    struct Owner
    {
        GridContext& context;
        PendingLaunches& pending;
        GridPlayback& playback;
        StackFollowEngine& follow;
        std::function<QuilloDatabase*()> connection;
        std::shared_ptr<std::atomic<bool>> shutdownFlag;
        std::function<bool()> stateRestored;
    };

    explicit StackSets (Owner owner);
    ~StackSets();

    void saveSet();
    void saveSetAs (const juce::String& newName);
    void newSet();
    void loadSet (const juce::File& setFile);
    juce::String getMidiStackSetName() const;
    // The set has changes that are not saved (the model's changed flag).
    bool isMidiStackSetModified() const;
    // The start-up call: reloads "lastSetName" unless the host restored a state.
    void autoLoadLastSet();
    void exportAsMidiFile();

    // The save dialog; the default opens the framework's asynchronous chooser.
    ExportFileChooser chooseExportFile;

private:
    void writeExport (const juce::MidiFile& midi, const juce::File& target) const;

    Owner owner;
    std::unique_ptr<juce::FileChooser> openChooser;
};
} // namespace quillo::master
