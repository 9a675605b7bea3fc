/*
 * Tracks the window's logical size in three versions: the current one, the last one outside full
 * screen, and the last one not set by a scale. openAt sets all three, followHostSize then moves
 * those that the host's state allows, and save writes one size and a position to the settings.
 */
#include "ui/shell/WindowGeometry.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "ui/shell/UiScale.h"

namespace quillo::ui
{
WindowGeometry::WindowGeometry (juce::Component& w, QuilloSettings& s) : window (w), settings (s) {}

void WindowGeometry::openAt (juce::Point<int> logicalSize)
{
    logicalW = savedLogicalW = userLogicalW = logicalSize.x;
    logicalH = savedLogicalH = userLogicalH = logicalSize.y;
}

void WindowGeometry::followHostSize (juce::Point<int> logicalSize)
{
    logicalW = logicalSize.x;
    logicalH = logicalSize.y;
    if (! hostIsFullScreen())
    {
        savedLogicalW = logicalW;
        savedLogicalH = logicalH;
        // With a user size of 1200x800 and a scale shrinking the window to 1000x700, the saved
        // size becomes 1000x700 while the user size stays 1200x800.
        if (! scaling)
        {
            userLogicalW = logicalW;
            userLogicalH = logicalH;
        }
    }
}

bool WindowGeometry::hostIsFullScreen() const
{
    auto* host = window.findParentComponentOfClass<juce::DocumentWindow>();
    return host != nullptr && host->isFullScreen();
}

void WindowGeometry::save() const
{
    if (! shownOnce)
    {
        QuilloLog::write ("Browse editor closed before ever showing; keeping persisted window layout");
        return;
    }
    int w = logicalW, h = logicalH;
    auto* peer = window.getPeer();
    // Without a peer there is no position to read, so -1, -1 is stored.
    auto position = peer != nullptr ? peer->getBounds().getTopLeft() : juce::Point<int> (-1, -1);
    if (hostIsFullScreen())
    {
        w = savedLogicalW;
        h = savedLogicalH;
        if (peer != nullptr)
            if (const auto normal = peer->getNonFullScreenBounds(); normal.getWidth() > 0 && normal.getHeight() > 0)
                position = normal.getTopLeft();
        QuilloLog::write ("Browse window persist: maximised at quit -> keeping last normal " + juce::String (w) + "x" + juce::String (h)
                          + " at " + juce::String (position.x) + ", " + juce::String (position.y));
    }
    settings.updateObject ([&] (juce::DynamicObject& object)
    {
        // Only the size is limited to a range; the position is stored as it was read.
        object.setProperty ("browseWindowW", juce::jlimit (Ui::kMinLogicalW, Ui::kMaxWindowSize, w));
        object.setProperty ("browseWindowH", juce::jlimit (Ui::kMinLogicalH, Ui::kMaxWindowSize, h));
        object.setProperty ("browseWindowX", position.x);
        object.setProperty ("browseWindowY", position.y);
    });
}
} // namespace quillo::ui
