/*
 * Keeps the window's unscaled size in step with the pixel size the host gives it, through UI scale
 * changes, full screen and the stored layout. Three sizes are held: the current one, the last one
 * outside full screen, which is what gets stored from full screen, and the last one that did not
 * come from a scale change, which the next scale step starts from. Resizes arrive through
 * windowResized, which divides out the scale and sizes the content. Nothing is stored until the
 * window has been seen showing.
 */
#include "ui/shell/window/WindowGeometry.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "ui/session/WindowWorkers.h"
#include "ui/shell/header/ScaleMenu.h"
#include "ui/shell/frame/UiScale.h"
#include "ui/toolkit/SharedPainters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillo::ui
{
WindowGeometry::WindowGeometry (juce::AudioProcessorEditor& w, QuilloSettings& s) : window (w), settings (s), frameClose (w) {}

// Sets all three sizes, so a scale step or a save before the first resize does not read an unset
// one.
void WindowGeometry::openAt (juce::Point<int> logicalSize)
{
    logicalW = savedLogicalW = userLogicalW = logicalSize.x;
    logicalH = savedLogicalH = userLogicalH = logicalSize.y;
}

void WindowGeometry::openFittedToScreen (float step)
{
    // Without a primary display the sizes stay as they were.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        openAt (Ui::fittedDefaultSize (display->userArea, step));
}

void WindowGeometry::followHostSize (juce::Point<int> logicalSize)
{
    logicalW = logicalSize.x;
    logicalH = logicalSize.y;
    // Suppose the user chose 1000x700 and a scale step shrinks that to 800x560. The current and
    // saved sizes become 800x560 but the user's stays 1000x700, so a later, smaller step can
    // return to it. A full screen size reaches neither the saved nor the user's size.
    if (! hostIsFullScreen())
    {
        savedLogicalW = logicalW;
        savedLogicalH = logicalH;
        if (! scaling)
        {
            userLogicalW = logicalW;
            userLogicalH = logicalH;
        }
    }
}

bool WindowGeometry::hostIsFullScreen() const
{
    // False as well when no DocumentWindow is among the parents, as in a host that embeds the
    // editor in a window of its own.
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
    // Without a peer there is no position to read, and (-1, -1) is stored.
    auto position = peer != nullptr ? peer->getBounds().getTopLeft() : juce::Point<int> (-1, -1);
    if (hostIsFullScreen())
    {
        w = savedLogicalW;
        h = savedLogicalH;
        // Empty normal bounds are ignored, which leaves the peer's current corner as the position.
        if (peer != nullptr)
            if (const auto normal = peer->getNonFullScreenBounds(); normal.getWidth() > 0 && normal.getHeight() > 0)
                position = normal.getTopLeft();
        QuilloLog::write ("Browse window persist: maximised at quit -> keeping last normal " + juce::String (w) + "x" + juce::String (h)
                          + " at " + juce::String (position.x) + ", " + juce::String (position.y));
    }
    settings.updateObject ([&] (juce::DynamicObject& object)
    {
        // Clamped on writing, so the stored size stays within the limits whatever the host
        // allowed.
        object.setProperty ("browseWindowW", juce::jlimit (Ui::kMinLogicalW, Ui::kMaxWindowSize, w));
        object.setProperty ("browseWindowH", juce::jlimit (Ui::kMinLogicalH, Ui::kMaxWindowSize, h));
        object.setProperty ("browseWindowX", position.x);
        object.setProperty ("browseWindowY", position.y);
    });
}
void WindowGeometry::applyScale (juce::Component& content, float step, std::shared_ptr<std::atomic<bool>> lifetime)
{
    // Stays true until this method returns. The resizes below call back into followHostSize while
    // it is set, which keeps them from replacing the user's size.
    const juce::ScopedValueSetter<bool> scalesOwnSize (scaling, true);
    content.setTransform (juce::AffineTransform::scale (step));

    // The window never sets a constrainer of its own: the framework's default one takes
    // the limits, installs itself and re-applies the bounds.
    window.setResizeLimits (Ui::scaledCeil (Ui::kMinLogicalW, step), Ui::scaledCeil (Ui::kMinLogicalH, step), Ui::kMaxWindowSize, Ui::kMaxWindowSize);
    window.setResizable (true, true);

    // Each step starts from the size the user gave the window, shrunk where the step
    // would push the window past its screen, out of reach of this menu.
    auto logical = getUserSize();
    // Read before the size changes, so the window is later kept on the display it was on when the
    // step was chosen, even if growing carries it over an edge.
    std::optional<juce::Rectangle<int>> screen;
    if (const auto* display = ScaleMenu::displayUnderWindow (window))
        screen = display->userArea;
    if (const auto room = ScaleMenu::windowRoomOnDisplay (window))
        logical = Ui::logicalSizeFitting (logical, *room, step);
    logicalW = logical.x;
    logicalH = logical.y;
    // setSize does not call resized when the size stays the same, so the equal case below has to
    // call it directly.
    const juce::Point<int> windowSize (Ui::scaledCeil (logical.x, step), Ui::scaledCeil (logical.y, step));
    // Two steps can give the same window pixels; the content still takes the new logical size.
    if (window.getWidth() == windowSize.x && window.getHeight() == windowSize.y)
        window.resized();
    else
        window.setSize (windowSize.x, windowSize.y);
    if (screen.has_value())
        ScaleMenu::keepTopLevelWindowIn (window, *screen);

    // Posted because a host may answer the size request after this method has returned. It only
    // logs, and only when the window came out smaller; a larger one clips nothing.
    WindowWorkers::postIfAlive ({ std::move (lifetime) }, [safe = juce::Component::SafePointer<juce::Component> (&window), expected = windowSize]
    {
        if (safe == nullptr)
            return;
        if (safe->getWidth() < expected.x || safe->getHeight() < expected.y)
            QuilloLog::write ("UI scale: host kept the editor at " + juce::String (safe->getWidth()) + "x" + juce::String (safe->getHeight())
                              + " instead of " + juce::String (expected.x) + "x" + juce::String (expected.y)
                              + " -- content is clipped at this scale");
    });
}

void WindowGeometry::windowResized (float scale, juce::Component* content)
{
    // Sizes seen before a peer exists are not the host's, so the opening size survives them. With
    // a peer, 1200x900 at scale 1.5 becomes 800x600.
    if (window.getPeer() != nullptr && window.getWidth() > 0 && window.getHeight() > 0)
        followHostSize (Ui::logicalSizeFor (window.getWidth(), window.getHeight(), scale));
    if (! shownOnce)
    {
        QuilloLog::write ("Browse resized pre-show: bounds=" + window.getBounds().toString() + " logical=" + juce::String (logicalW) + "x"
                          + juce::String (logicalH) + " scale=" + juce::String (scale) + " peer=" + (window.getPeer() != nullptr ? "yes" : "no")
                          + " showing=" + (window.isShowing() ? "yes" : "no"));
        // Set after the log line, so the resize that first finds the window showing is logged too.
        // A later markShown then returns false.
        if (window.isShowing() && window.getPeer() != nullptr)
            shownOnce = true;
    }
    // Takes the unscaled size, since the content's transform does the scaling; window pixels here
    // would scale it twice.
    if (content != nullptr)
        content->setBounds (0, 0, logicalW, logicalH);
}

// Catches a size change that no resize delivered. True means the current size was updated and the
// caller still has to lay the content out, as this method does not touch it. A missing content
// counts as a mismatch; the saved and the user's size are left alone.
bool WindowGeometry::reconcileWithBounds (const juce::String& reason, float scale, const juce::Component* content)
{
    if (window.getPeer() == nullptr || window.getWidth() <= 0 || window.getHeight() <= 0)
        return false;
    const auto logical = Ui::logicalSizeFor (window.getWidth(), window.getHeight(), scale);
    if (logical.x == logicalW && logical.y == logicalH && content != nullptr && content->getWidth() == logicalW && content->getHeight() == logicalH)
        return false;
    QuilloLog::write ("Browse size reconcile (" + reason + "): bounds=" + window.getBounds().toString() + " logical " + juce::String (logicalW)
                      + "x" + juce::String (logicalH) + " -> " + juce::String (logical.x) + "x" + juce::String (logical.y));
    logicalW = logical.x;
    logicalH = logical.y;
    return true;
}

void WindowGeometry::followHostAttach (std::shared_ptr<std::atomic<bool>> lifetime, std::function<void()> reconcile)
{
    frameClose.follow();
    if (hostAttachHandled || window.getPeer() == nullptr)
        return;
    // Several calls can be posted before the first one runs, so the flag is tested again inside
    // and set only there. The peer is tested again too, as it may be gone by then; in that case a
    // later attach still gets its turn.
    WindowWorkers::postIfAlive ({ std::move (lifetime) }, [this, safe = juce::Component::SafePointer<juce::Component> (&window), reconcile = std::move (reconcile)]
    {
        if (safe == nullptr || hostAttachHandled || window.getPeer() == nullptr)
            return;
        hostAttachHandled = true;
        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            QuilloLog::write ("Screen (logical pixels): " + QuilloScreenInfo::formatDisplayLine (display));
        QuilloLog::write ("Browse window restore (hosted): keeping host bounds=" + window.getBounds().toString() + " persisted="
                          + juce::String (settings.getBrowseWindowW()) + "x" + juce::String (settings.getBrowseWindowH()));
        reconcile();
    });
}
// True once, on the first call that finds the window showing with a peer. Earlier calls do not use
// it up.
bool WindowGeometry::takeFirstShow()
{
    if (firstShowChecked || ! window.isShowing() || window.getPeer() == nullptr)
        return false;
    firstShowChecked = true;
    return true;
}

// Sets the flag that lets save store the layout, and returns true only for the call that set it.
bool WindowGeometry::markShown()
{
    if (shownOnce)
        return false;
    shownOnce = true;
    QuilloLog::write ("Browse editor first showing: bounds=" + window.getBounds().toString() + " logical=" + juce::String (logicalW) + "x"
                      + juce::String (logicalH));
    return true;
}
} // namespace quillo::ui
