#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuilloSettings;

namespace quillo::ui
{
// The window's size in logical pixels (the UI scale magnifies it), the size it last had
// outside full screen, and how far it has come on screen; written back when it closes.
//
// Threads: message thread.
class WindowGeometry
{
public:
    WindowGeometry (juce::Component& window, QuilloSettings& settings);

    // The size the window opens at, also kept as its size outside full screen.
    void openAt (juce::Point<int> logicalSize);
    juce::Point<int> getLogicalSize() const noexcept { return { logicalW, logicalH }; }
    // The host's new size: the logical size, and the normal size too unless in full screen.
    void followHostSize (juce::Point<int> logicalSize);
    // The size the user gave the window outside full screen. A scale that shrinks the
    // window to fit its screen leaves it, so that the next scale starts from it again.
    juce::Point<int> getUserSize() const noexcept { return { userLogicalW, userLogicalH }; }
    // Set while a scale resizes the window: that size is the scale's, not the user's.
    bool scaling = false;
    bool hostIsFullScreen() const;
    // The size and position as stored for the next window: the normal size and place
    // while in full screen; nothing for a window that never showed.
    void save() const;

    int logicalW = 880, logicalH = 620;
    bool hostAttachHandled = false;
    bool shownOnce = false;
    bool firstShowChecked = false;

private:
    juce::Component& window;
    QuilloSettings& settings;
    int savedLogicalW = 880, savedLogicalH = 620;
    int userLogicalW = 880, userLogicalH = 620;

    JUCE_DECLARE_NON_COPYABLE (WindowGeometry)
};
} // namespace quillo::ui
