#pragma once

#include "ui/session/WindowEvents.h"
#include "ui/shell/footer/StatusFooterText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class AuditionPort;
class HeaderController;
class LibraryAudition;
class LibraryPort;
class Receipt;
class SelectedFileModel;
class StatusPanel;
struct WindowContext;

// The footer: its panel and the scan's Cancel button, and its status line, composed on every slow tick of the window's poll from the
// grid, the audition, the output choice, the library's work, the list and the notices,
// among them a grid cell cut to its note limit (shown for 8 s). It subscribes after the
// window's other parts, so it reads what their slow ticks changed.
//
// Threads: message thread.
class StatusFooter
{
public:
    // The footer reads the header's output bar, the window's receipt (its transient
    // notice, which it lets expire), the name of the file the window's audition plays and the selected file's
    // model (its bars and missing-file notice; null until the inspector has one); the
    // grid and the list answer it through the commands.
    StatusFooter (WindowContext& context, const HeaderController& header, Receipt& receipt, const LibraryAudition& nowPlaying);
    ~StatusFooter();

    // The panel and the hidden Cancel button (it cancels the library scan) go into content, so they scale with it.
    void buildPanel (juce::Component& content);
    // Null until built.
    StatusPanel* getPanel() const noexcept { return panel.get(); }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    // The footer's row at the bottom of content, footerH high; the window's resize corner
    // covers the last resizeCornerW of it (0: none).
    void layout (int W, int H, int footerH, int resizeCornerW);
    // The Cancel button shows while the library works.
    void showBusy (bool busy);
    // The transient notice in the panel; an empty text clears it.
    void showNotice (const juce::String& text, bool wide);

    // Composes the footer from the window's state; the panel repaints only on a change.
    void update();
    StatusFooterInputs inputs() const;

private:
    void expireNotices();
    int reservedRightWidth (bool cancelShown) const noexcept;

    WindowContext& context;
    AuditionPort& audition;
    LibraryPort& library;
    const HeaderController& header;
    Receipt& receipt;
    const LibraryAudition& nowPlaying;
    ScanPhaseTiming scanPhaseTiming;
    int cornerW = 0;
    int truncationNotes = -1;
    juce::uint32 truncationNoticeMs = 0;
    // The audio callback's last block count and when it last moved (0: not looked at yet).
    std::uint32_t lastAudioBlocks = 0;
    juce::uint32 audioBlocksMovedMs = 0;
    std::unique_ptr<StatusPanel> panel;
    juce::TextButton cancelButton;
    std::vector<WindowEventSubscription> subscriptions;

    JUCE_DECLARE_NON_COPYABLE (StatusFooter)
};
} // namespace quillo::ui
