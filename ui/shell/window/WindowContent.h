#pragma once

#include "ui/shell/frame/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
class HeaderController;
class StatusFooter;
class SidebarController;
class BrowseController;
class GalaxyController;
class InspectorArea;
class ToolDrawer;
class StartupSetup;
// Holds every area of the window; scaled as a whole by the UI scale. Its layout and
// what it paints over its children are the window's. Message thread.
class WindowContent : public juce::Component
{
public:
    WindowContent (std::function<void()> layout, std::function<void (juce::Graphics&)> paintOver);
    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

private:
    std::function<void()> layout;
    std::function<void (juce::Graphics&)> paintOver;
};

// The areas the window's one layout pass places; null while the window is being built.
struct WindowAreas
{
    juce::Component* content = nullptr;
    HeaderController* header = nullptr;
    StatusFooter* footer = nullptr;
    SidebarController* sidebar = nullptr;
    BrowseController* browse = nullptr;
    GalaxyController* galaxy = nullptr;
    InspectorArea* inspector = nullptr;
    ToolDrawer* drawer = nullptr;
    StartupSetup* startup = nullptr;
};

// Header, footer, the three columns, their handles and toggles, then the import card
// over the whole window (editorBounds) and an open help layer last. The window's resize
// corner covers the last resizeCornerW of the footer (0: none). Does nothing until the
// last area it places is built.
void layoutWindow (const WindowAreas& areas, EditorLayout::PanelSizes& panels, juce::Rectangle<int> editorBounds, int resizeCornerW);

// A panel area by name ("Folders", "Collections", "Inspector", "Files", "Galaxy", "Search",
// "Pinned", a tool's title), or null.
juce::Component* findArea (const WindowAreas& areas, const juce::String& name);
} // namespace quillo::ui
