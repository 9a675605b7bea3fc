/*
 * Opens the settings window as an overlay and applies the stored settings again when it closes.
 * The ShowSettings command leads to showSettings, which wires the pages' three requests back to
 * the window and gives the overlay host a fit function and a close function. The close function
 * ends in onSettingsClosed, which tells the other areas to re-read their settings and adds or
 * removes the tooltip window.
 */
#include "ui/shell/window/SettingsHost.h"

#include "app/settings/QuilloSettings.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/settings/SettingsOverlay.h"
#include "ui/shell/frame/UiScale.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/HeaderCommands.h"
#include "ui/session/InspectorCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"

namespace quillo::ui
{
SettingsHost::SettingsHost (WindowContext& c, bool tooltips, Window w)
    : context (c), editor (c.editor), overlays (c.overlays), settings (c.settings), window (std::move (w)),
      tooltipsEnabled (tooltips)
{
    // A tip appears after the pointer has rested for 700 milliseconds.
    if (tooltipsEnabled)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (&editor, 700);
    commandHandlers.push_back (context.commands.handle<command::ShowSettings> ([this] (const command::ShowSettings&) { showSettings(); }));
}

void SettingsHost::showSettings()
{
    if (overlays.isOpen (OverlayTag::settings))
        return;
    using Safe = juce::Component::SafePointer<juce::Component>;
    // Both members of Window have to be filled before a page can use them, as calling an empty
    // std::function throws.
    auto onLegacyImport = [this, safe = Safe (&editor), lifetime = context.lifetime] {
        if (! lifetime->load() && safe != nullptr)
            window.startLegacyReimport();
    };
    auto onControllerPopover = [this, safe = Safe (&editor), lifetime = context.lifetime] (juce::Rectangle<int> area) {
        if (lifetime->load() || safe == nullptr)
            return;
        // An area without width or height gives the popover nothing to point at, so the request is
        // dropped.
        if (area.getWidth() > 0 && area.getHeight() > 0)
            context.commands.perform (command::ShowMidiControllerPopover { area });
    };
    auto onPluginOverview = [this, safe = Safe (&editor), lifetime = context.lifetime] {
        if (! lifetime->load() && safe != nullptr)
            window.showPluginOverview();
    };
    const auto scaled = [this] (juce::Component& card)
    {
        const float w = (float) editor.getWidth(), h = (float) editor.getHeight();
        const float s = Ui::overlayScaleFor (w, h, context.model.scale().factor());
        // Bounds are set in coordinates from before the transform, so the same factor s goes into
        // both calls; changing one alone would leave the card the wrong size for the window.
        card.setTransform (juce::AffineTransform::scale (s));
        card.setBounds (Ui::coveringBounds (w, h, s));
    };
    // The window re-reads its settings once the settings window is gone.
    const auto closed = [this] (std::unique_ptr<juce::Component> gone)
    {
        // The overlay is destroyed before the settings are read, so whatever its destructor still
        // does comes first.
        gone.reset();
        onSettingsClosed();
    };
    overlays.showOverlay (OverlayTag::settings,
                          std::make_unique<SettingsOverlay> (SettingsOverlay::Ports { context.audition, context.library, context.grid, context.output, context.workers },
                                                             std::move (onLegacyImport), std::move (onPluginOverview),
                                                             std::move (onControllerPopover)),
                          { .fit = scaled }, closed);
}

void SettingsHost::onSettingsClosed()
{
    context.commands.perform (command::InspectorFollowSettings {});
    context.events.transportStartChanged.raise ({ TransportStartChange::What::settingsClosed });
    context.commands.perform (command::SetLiveTyping { settings.getSearchLiveTyping() });
    const bool tips = settings.getTooltipsEnabled();
    // The tooltip window is replaced just on a real change; tooltipsEnabled remembers what was
    // applied last.
    if (tips != tooltipsEnabled)
    {
        tooltipsEnabled = tips;
        tooltipWindow = tips ? std::make_unique<juce::TooltipWindow> (&editor, 700) : nullptr;
    }

    context.commands.perform (command::SidebarFollowSettings {});
}
} // namespace quillo::ui
