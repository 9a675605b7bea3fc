#pragma once

#include "core/midi/NotePattern.h"
#include "core/stack/MidiStackCell.h"
#include "library/records/FileRecord.h"
#include "ui/notes/StackCellContext.h"
#include "ui/session/WindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class MidiStackGridComponent;
class NotePatternCache;

namespace quillo::ui
{
class GridPort;
class LibraryPort;
class LoopRegionStore;
class MidiStackEditorActions;
class OutputPort;
class ToolSettingsPort;

// The window's MidiStack grid: the grid itself, its set menu and random set, the
// library record a cell stands for, and what the grid asks of the rest of the window.
//
// Threads: message thread. The set menu's dialogs answer through the message loop and
// are dropped once the window is closing.
class GridController
{
public:
    // What the window answers the grid; all called on the message thread.
    struct Window
    {
        std::function<juce::int64()> selectedFileId;
        std::function<void (juce::int64)> revealFileInList;
        std::function<void (juce::int64, int)> rateLibraryFile;
        // A cell's file in the Variations tool (true) or the Split tool (false).
        std::function<void (const MidiStack::Cell&, bool)> openCellInTool;
        std::function<void (juce::Rectangle<int>)> showMidiControllerPopover;
        std::function<void (bool)> setKeyShiftEnabled;
        std::function<void (const NotePattern&, juce::File, juce::String, StackCellContext)> openCellRoll;
        std::function<void()> cellDisplayPatternsChanged;
        // The window's stored loops (null before they are read) and a file's loop axis in beats.
        std::function<LoopRegionStore*()> loopRegions;
        std::function<double (juce::int64, const juce::String&)> loopAxisBeats;
    };

    // `window` parents the set menu's dialogs; the grid is not yet wired (wire).
    GridController (juce::Component& window, GridPort& grid, ToolSettingsPort& tools, LibraryPort& library, OutputPort& output,
                    NotePatternCache& patternCache, std::shared_ptr<std::atomic<bool>> closedFlag, Window callbacks);
    ~GridController();

    // Hands the grid's requests to the window.
    void wire();

    MidiStackGridComponent& getView() const noexcept { return *view; }
    MidiStackEditorActions& getActions() const noexcept { return *actions; }

    // A library file's stored loop as (start, length) in beats; (0, 0) when none.
    std::pair<double, double> loopRegionBeatsForFile (juce::int64 fileId) const;

    // The grid view takes the processor's snapshot on every slow tick of the poll.
    void followPoll (WindowEvents& events);

private:
    LibraryPort& library;
    Window window;
    std::unique_ptr<MidiStackGridComponent> view;
    std::unique_ptr<MidiStackEditorActions> actions;
    std::vector<WindowEventSubscription> pollSubscriptions;

    JUCE_DECLARE_NON_COPYABLE (GridController)
};
} // namespace quillo::ui
