#pragma once

#include "ui/session/WindowEvents.h"
#include "ui/shell/BrowseTabs.h"
#include "ui/shell/StatusFooterText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class MidiStackGridComponent;

namespace quillo::ui
{
class AuditionPort;
class FileTableModel;
class HeaderController;
class LibraryPort;
class SelectedFileModel;

// The footer's status line: composed on every slow tick of the window's poll from the
// grid, the audition, the output choice, the library's work, the list and the notices,
// among them a grid cell cut to its note limit (shown for 8 s). It subscribes after the
// window's other parts, so it reads what their slow ticks changed.
//
// Threads: message thread.
class StatusFooter
{
public:
    // What the window answers; all called on the message thread. The parts are null until built.
    struct Window
    {
        std::function<MidiStackGridComponent*()> stackGrid;
        std::function<HeaderController*()> header;
        std::function<SelectedFileModel*()> selectedFile;
        std::function<FileTableModel*()> listModel;
        std::function<const BrowseLiveState&()> liveState;
        std::function<bool()> loadingVisible;
        // The status banner's hint and the footer's transient notice.
        std::function<juce::String()> statusHint;
        std::function<juce::String()> transientNotice;
        // The pointer is over the window or drags from it.
        std::function<bool()> pointerOverWindow;
        // The footer exists, and shows the composed line (it repaints only on a change).
        std::function<bool()> footerBuilt;
        std::function<void (const StatusFooterText&)> showStatus;
    };

    StatusFooter (AuditionPort& audition, LibraryPort& library, WindowEvents& events, Window window);

    // Composes the footer from the window's state.
    void update();
    StatusFooterInputs inputs() const;

private:
    void expireNotices();

    AuditionPort& audition;
    LibraryPort& library;
    Window window;
    ScanPhaseTiming scanPhaseTiming;
    int truncationNotes = -1;
    juce::uint32 truncationNoticeMs = 0;
    std::vector<WindowEventSubscription> subscriptions;

    JUCE_DECLARE_NON_COPYABLE (StatusFooter)
};
} // namespace quillo::ui
