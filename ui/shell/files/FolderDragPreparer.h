#pragma once

#include "ui/notes/MidiDragExport.h"
#include "ui/session/WindowWorkers.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One dragged folder rendered into a private temporary folder that mirrors it.
// Threads: the owner (the window's message thread) constructs, reads the atomics,
// sets consumed and destroys; one job on the window's workers renders and copies,
// touching only its own items and files below tempRoot. outputFolder is handed out
// only after finished reads true; the destructor cancels and waits for the job.
class FolderDragPreparer
{
public:
    struct Item
    {
        MidiDragExport::DragRenderSpec spec;
        std::optional<std::pair<float, float>> loopRegion; // only when trimmed
        std::optional<double> loopAxisBeats;                // only with loopRegion and above 0
        juce::int64 fileSize = 0;                           // 0 when unreadable
        juce::int64 modifiedMs = 0;                         // 0 when unreadable
    };

    FolderDragPreparer (quillo::ui::WindowWorkers& workers, const juce::File& sourceFolder, std::vector<Item> items, std::string key);
    ~FolderDragPreparer();

    // Appends the values of one item that its rendered copy depends on.
    static void appendSnapshotKey (std::string& key, const Item& item);
    // One value: its UTF-8 byte length, a colon, the text.
    static void add (std::string& key, const juce::String& value);

    const juce::File sourceFolder;
    const juce::File tempRoot;
    const juce::File outputFolder;
    const std::vector<Item> items;
    const std::string key;
    std::atomic<bool> cancelRequested { false }, finished { false }, stopped { false };
    std::atomic<int> processed { 0 }, copied { 0 }, skipped { 0 };
    const double startMs;
    bool consumed = false; // handed to the DAW: the folder stays on disk

private:
    void run();
    bool prepareOne (size_t index, const Item& item);

    quillo::ui::WindowWorkers::Lane worker;
};
