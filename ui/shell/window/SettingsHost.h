#pragma once

#include "ui/session/WindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QuilloSettings;

namespace quillo::ui
{
class OverlayHost;
struct WindowContext;

// The settings window over the whole window: the three ways its pages reach back into
// the window, what the window re-reads when it closes, and the tooltip window those
// settings switch (made at construction when the stored settings want it). Message thread.
class SettingsHost
{
public:
    // What the window answers; the parts are null until built.
    struct Window
    {
        std::function<void()> startLegacyReimport;
        std::function<void()> showPluginOverview;
    };

    // The settings window is the context's ShowSettings verb from here on.
    SettingsHost (WindowContext& context, bool tooltipsEnabled, Window window);
    SettingsHost (const SettingsHost&) = delete;
    SettingsHost& operator= (const SettingsHost&) = delete;

    // Ignored while one is open. Each callback does nothing once the window is closing or gone.
    void showSettings();

private:
    void onSettingsClosed();

    WindowContext& context;
    juce::Component& editor;
    OverlayHost& overlays;
    QuilloSettings& settings;
    Window window;
    bool tooltipsEnabled = true;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::vector<WindowEventSubscription> commandHandlers;
};
} // namespace quillo::ui
