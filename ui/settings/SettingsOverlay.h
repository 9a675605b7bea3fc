#pragma once

#include "ui/settings/SettingsTabBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace quillo::ui
{
class AuditionPort;
class GridPort;
class LibraryPort;
class OutputPort;
class Sidebar;
class StyledButton;
class WindowWorkers;

// The settings window: a dimmed backdrop over the whole plug-in window with the
// settings panel in its centre. Modal while open; the opener deletes it when it
// leaves the modal state. Message thread only.
class SettingsOverlay : public juce::Component
{
public:
    // What the pages read and change.
    struct Ports
    {
        AuditionPort& audition;
        LibraryPort& library;
        GridPort& grid;
        OutputPort& output;
        WindowWorkers& workers;
    };

    // The panel: the sidebar, the page area and the footer with its two buttons.
    class Body : public juce::Component
    {
    public:
        Body (Ports ports, std::function<void()> onClose, std::function<void()> onLegacyImport,
              std::function<void()> onShowPluginOverview, std::function<void (juce::Rectangle<int>)> onShowControllerPopover);
        ~Body() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        // An index outside 0-7 does nothing.
        void showTab (int index);
        void resetCurrentTabToDefaults();

        int getCurrentPage() const noexcept { return currentPage; }
        Sidebar& getSidebar() const noexcept { return *sidebar; }
        juce::Viewport& getViewport() const noexcept { return *viewport; }
        SettingsTabBase* getPage (int index) const;
        StyledButton& getResetButton() const noexcept { return *resetButton; }
        StyledButton& getCloseButton() const noexcept { return *closeButton; }

    private:
        void selectFromSidebar (int index);
        void sizeShownPage();

        std::unique_ptr<Sidebar> sidebar;
        std::unique_ptr<juce::Viewport> viewport;
        std::array<std::unique_ptr<SettingsTabBase>, kSettingsTabCount> pages;
        std::unique_ptr<StyledButton> resetButton;
        std::unique_ptr<StyledButton> closeButton;
        int currentPage = -1;
        std::function<void()> onClose;
    };

    SettingsOverlay (Ports ports, std::function<void()> onLegacyImport,
                     std::function<void()> onShowPluginOverview,
                     std::function<void (juce::Rectangle<int>)> onShowControllerPopover);
    ~SettingsOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    Body& getBody() const noexcept { return *body; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

private:
    void close();

    std::unique_ptr<Body> body;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow; // destroyed before the body
};
} // namespace quillo::ui
