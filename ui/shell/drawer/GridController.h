#pragma once

#include "core/midi/NotePattern.h"
#include "core/stack/MidiStackCell.h"
#include "library/records/FileRecord.h"
#include "ui/session/StackCellContext.h"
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
class FileSelection;
class LoopRegionStore;
class MidiStackEditorActions;
struct WindowContext;

// The window's MidiStack grid: the grid itself, its set menu and random set, the
// library record a cell stands for, and what the grid asks of the rest of the window
// (through the window's commands).
//
// Threads: message thread. The set menu's dialogs answer through the message loop and
// are dropped once the window is closing.
class GridController
{
public:
    // The editor parents the set menu's dialogs; the grid is not yet wired (wire). The
    // grid's verbs are handled from here on.
    GridController (WindowContext& context, FileSelection& selection, NotePatternCache& patternCache);
    ~GridController();

    // Hands the grid's requests to the window.
    void wire();

    MidiStackGridComponent& getView() const noexcept { return *view; }
    MidiStackEditorActions& getActions() const noexcept { return *actions; }

    // A library file's stored loop as (start, length) in beats; (0, 0) when none.
    std::pair<double, double> loopRegionBeatsForFile (juce::int64 fileId) const;

    // The grid view takes the processor's snapshot on every slow tick of the poll.
    void followPoll (WindowEvents& events);
    // The window's stored loops, once read (not owned).
    void joinLoopRegions (LoopRegionStore* regions) noexcept { loopRegions = regions; }

private:
    void handleCommands();

    WindowContext& context;
    FileSelection& selection;
    LoopRegionStore* loopRegions = nullptr;
    std::unique_ptr<MidiStackGridComponent> view;
    std::unique_ptr<MidiStackEditorActions> actions;
    std::vector<WindowEventSubscription> pollSubscriptions;
    // Declared after all they use.
    std::vector<WindowEventSubscription> commandHandlers;

    JUCE_DECLARE_NON_COPYABLE (GridController)
};
} // namespace quillo::ui
