#pragma once

#include "core/stack/MidiStackCell.h"
#include "library/records/FileRecord.h"
#include "master/playback/RandomSets.h"
#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class MidiStackGridComponent;

namespace quillo::ui
{
class GridPort;
class LibraryPort;

// The browse window's side of the MidiStack grid: the stack-set menu, the random
// set sent to the grid, and the library record a grid cell stands for.
// Message thread only; every asynchronous answer checks the window's lifetime token
// and a safe pointer to the window before it acts.
class MidiStackEditorActions
{
public:
    struct Owner
    {
        GridPort& grid;
        LibraryPort& library;
        juce::Component& window;                 // parent of the dialogs and the menu's fallback target
        std::function<MidiStackGridComponent*()> gridView; // null when the window has none
        std::shared_ptr<std::atomic<bool>> lifetime;
        WindowWorkers& workers;
    };

    // Set files by key (the name without extension, trimmed, lower case): the
    // "sets" folder first, then the earlier generation's folder; the first file
    // of a key wins, each folder read in path order ignoring case.
    using SetListing = std::map<juce::String, juce::File>;
    static SetListing listSets (const juce::File& setsFolder, const juce::File& legacyFolder);

    // What one opening of the set menu fixed.
    struct SetMenuContext
    {
        std::vector<juce::File> listed; // the "Load: " items in menu order
        juce::File setsFolder;
        juce::File currentSetFile;
    };

    explicit MidiStackEditorActions (Owner owner);
    ~MidiStackEditorActions();

    juce::PopupMenu buildSetMenu (SetMenuContext& context) const;
    void showMidiStackSetMenu();
    void setMenuChosen (const SetMenuContext& context, int result);
    void refreshMidiStackAfterSetChange();

    void sendRandomSetToStack();
    // Stops a playing grid, then writes the picks drawn on a worker once they are back.
    void applyRandomSet (bool fillEmptyOnly);

    // The library's own record when the cell's id still names the cell's file (or
    // a copy named after it), else a record built from the cell; invalid (found
    // false) when the cell's file is missing.
    LibraryBrowse::FileRecord recordForStackCell (const MidiStack::Cell& cell) const;

    // The Load Set chooser; tests replace it. Calls done once, with an empty file when cancelled.
    std::function<void (const juce::File& folder, std::function<void (const juce::File&)> done)> chooseSetFile;

private:
    bool windowGone (const juce::Component::SafePointer<juce::Component>& safe, bool checkFlag) const;
    void saveSetAs (const SetMenuContext& context);
    void deleteSet (const SetMenuContext& context);

    void writeRandomSet (const std::vector<quillo::master::RandomSetPlacement>& picks);
    Owner owner;
    std::unique_ptr<juce::FileChooser> chooser;
    // Raised as these actions go: a draw answered later finds nothing to write for.
    WindowWorkers::Flag gone = std::make_shared<std::atomic<bool>> (false);
    // The random set's draw; each job carries all it uses.
    WindowWorkers::Lane randomSetLane { owner.workers, 1, juce::Thread::Priority::normal, WindowWorkers::Lane::Going::leavesItsJobs };
};
} // namespace quillo::ui
