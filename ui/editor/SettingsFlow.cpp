// The settings window over the whole window, the three ways its pages reach back into
// the window, and what the window re-reads when it closes.
#include "ui/editor/BrowseEditor.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/SidebarController.h"
#include "ui/shell/UiScale.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/settings/SettingsOverlay.h"

// The page callbacks hold a safe pointer and a share of the closed flag, so a call that arrives
// after the window is gone does nothing. The fit and close functions use the window directly. A
// second request while the settings are open is ignored.
void QuilloBrowseEditor::showSettings()
{
    if (overlays->isOpen (quillo::ui::OverlayTag::settings))
        return;
    using Safe = juce::Component::SafePointer<QuilloBrowseEditor>;
    auto onLegacyImport = [safe = Safe (this), closed = closedFlag] {
        if (! closed->load() && safe != nullptr)
            safe->startLegacyReimport();
    };
    auto onControllerPopover = [safe = Safe (this), closed = closedFlag] (juce::Rectangle<int> area) {
        if (closed->load() || safe == nullptr)
            return;
        // An empty area gives the popover nothing to point at, so the request is dropped.
        if (area.getWidth() > 0 && area.getHeight() > 0)
            safe->showMidiControllerPopover (area);
    };
    auto onPluginOverview = [safe = Safe (this), closed = closedFlag] {
        if (! closed->load() && safe != nullptr)
            safe->showV1NoticeFromSettings();
    };
    const auto scaled = [this] (juce::Component& card)
    {
        // The card is given the window size divided by the scale and is then scaled up to cover
        // the window. At 1200 by 800 and a scale of 1.5 it becomes 800 by 534; rounding up avoids
        // an uncovered strip at the edge.
        const float w = (float) getWidth(), h = (float) getHeight();
        const float s = quillo::ui::Ui::overlayScaleFor (w, h, uiScale);
        card.setTransform (juce::AffineTransform::scale (s));
        card.setBounds (0, 0, (int) std::ceil (w / s), (int) std::ceil (h / s));
    };
    // The window re-reads its settings once the settings window is gone.
    const auto closed = [this] (std::unique_ptr<juce::Component> gone)
    {
        // The settings component is destroyed first, so the window reads the settings after its
        // destructor has run.
        gone.reset();
        onSettingsClosed();
    };
    overlays->showOverlay (quillo::ui::OverlayTag::settings,
                           std::make_unique<quillo::ui::SettingsOverlay> (*session, std::move (onLegacyImport), std::move (onPluginOverview),
                                                                          std::move (onControllerPopover)),
                           { .fit = scaled }, closed);
}

void QuilloBrowseEditor::onSettingsClosed()
{

    if (inspector != nullptr)
    {
        inspector->autoPlayToggle.setOn (settings.getAutoPlayEnabled(), false);
        // The hint is laid out again only if it isn't already known with source 0.
        if (! (inspector->tempoHintKnown && inspector->tempoHintSource == 0))
        {
            inspector->tempoHintKnown = true;
            inspector->tempoHintSource = 0;
            inspector->applyBpmClearHint();
            inspector->layoutControls();
            inspector->repaint();
        }
    }

    // Playback settings may have changed what the staged file needs.
    refreshAuditionTransportStartArm();
    liveTyping = settings.getSearchLiveTyping();
    const bool tips = settings.getTooltipsEnabled();
    // The tooltip window is touched only when the setting changes. Assigning null destroys it,
    // which turns the tips off; 700 is the delay in milliseconds.
    if (tips != tooltipsEnabled)
    {
        tooltipsEnabled = tips;
        tooltipWindow = tips ? std::make_unique<juce::TooltipWindow> (this, 700) : nullptr;
    }

    sidebar->followSettings();
}
