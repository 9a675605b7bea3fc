#pragma once

#include "ui/toolkit/FrameClose.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class QuilloSettings;

namespace juce
{
class AudioProcessorEditor;
}

namespace quillo::ui
{
// The window's size in logical pixels (the UI scale magnifies it), the size it last had
// outside full screen, and how far it has come on screen; written back when it closes.
// It sizes the window for a scale step and takes the size a host gives it.
//
// Threads: message thread.
class WindowGeometry
{
public:
    WindowGeometry (juce::AudioProcessorEditor& window, QuilloSettings& settings);

    // The size the window opens at, also kept as its size outside full screen.
    void openAt (juce::Point<int> logicalSize);
    // A first window opens at the default size for the step, fitted to the main screen.
    void openFittedToScreen (float step);
    juce::Point<int> getLogicalSize() const noexcept { return { logicalW, logicalH }; }
    // The host's new size: the logical size, and the normal size too unless in full screen.
    void followHostSize (juce::Point<int> logicalSize);
    // The size the user gave the window outside full screen. A scale that shrinks the
    // window to fit its screen leaves it, so that the next scale starts from it again.
    juce::Point<int> getUserSize() const noexcept { return { userLogicalW, userLogicalH }; }
    // Set while a scale resizes the window: that size is the scale's, not the user's.
    bool scaling = false;
    bool hostIsFullScreen() const;

    // The content magnified by the step, the window's limits for it and its size: the
    // user's size, shrunk where the step would push the window past its screen. Window
    // pixels that stay the same still lay the content out again.
    void applyScale (juce::Component& content, float step, std::shared_ptr<std::atomic<bool>> lifetime);
    // The window was resized at this scale: the host's size is taken (once it has a peer)
    // and the content (when built) given it; until the window first shows, it is logged.
    void windowResized (float scale, juce::Component* content);
    // The window's bounds give another logical size than the one laid out: it is taken
    // (true: the window lays out again).
    bool reconcileWithBounds (const juce::String& reason, float scale, const juce::Component* content);
    // The window's parents changed. A host attached the window: on a later turn the logical
    // size follows what the host kept (reconcile), once per window. A frame around it: its
    // close button closes it under any card.
    void followHostAttach (std::shared_ptr<std::atomic<bool>> lifetime, std::function<void()> reconcile);
    // True once: the first time the window is on screen with a peer.
    bool takeFirstShow();
    // The window has shown: true (and logged) the first time.
    bool markShown();
    // The size and position as stored for the next window: the normal size and place
    // while in full screen; nothing for a window that never showed.
    void save() const;

    int logicalW = 880, logicalH = 620;
    bool hostAttachHandled = false;
    bool shownOnce = false;
    bool firstShowChecked = false;

private:
    juce::AudioProcessorEditor& window;
    QuilloSettings& settings;
    int savedLogicalW = 880, savedLogicalH = 620;
    int userLogicalW = 880, userLogicalH = 620;
    FrameCloseGuard frameClose;

    JUCE_DECLARE_NON_COPYABLE (WindowGeometry)
};
} // namespace quillo::ui
