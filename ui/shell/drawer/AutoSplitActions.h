#pragma once

#include "library/records/FileRecord.h"
#include "master/transforms/SplitParts.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class MidiStackGridComponent;

namespace quillo::ui
{
struct WindowContext;

// A library file's tracks sent to MidiStack rows: the file menu's automatic split, the
// overlay that picks the rows (from the menu or the split tool) and the send into one
// grid column with its receipt.
//
// Threads: message thread. The overlay's buttons answer through the message loop and
// do nothing once the window is closing.
class AutoSplitActions
{
public:
    // What the drawer answers; all called on the message thread.
    struct Window
    {
        std::function<void()> refreshGridAfterSetChange;
        // Null until the drawer is built.
        std::function<MidiStackGridComponent*()> grid;
        // The split tool's own audition stops before the overlay plays a part.
        std::function<void()> stopSplitAudition;
    };

    AutoSplitActions (WindowContext& context, Window window);

    // The file menu's "Split tracks automatically" for one library file.
    void autoSplitToStack (int64_t dbId);
    // One overlay at a time; a second request is dropped.
    void showOverlay (const LibraryBrowse::FileRecord& record, quillo::master::AutoSplitProposal proposal, bool fromSplitTool);
    void send (const LibraryBrowse::FileRecord& record, const quillo::master::AutoSplitProposal& proposal, const std::vector<int>& rows);

private:
    void showReceipt (const juce::String& text, bool wide);

    WindowContext& context;
    Window window;

    JUCE_DECLARE_NON_COPYABLE (AutoSplitActions)
};
} // namespace quillo::ui
