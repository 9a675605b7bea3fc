#pragma once

#include "ui/shell/drawer/LastClickArea.h"
#include "ui/session/WindowEvents.h"
#include "ui/toolkit/TextFocusRelease.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
class FileTableBox;
class FileTableModel;
struct WindowContext;

// The window's keys: its own (Escape, Space, Cmd+F, the arrows, Cmd+comma), the file
// table's key map (Space and the rating digits), the last-click tracker that decides
// what Space addresses and the release of a text field's keys by a click elsewhere.
// Both listen on the window for all nested children while this lives; the keys of the host's top-level window reach the command keys. Message thread.
class WindowKeys : private juce::KeyListener
{
public:
    // The tracker listens on the context's editor for clicks in the grid's area, which
    // give Space to the grid; Cmd+F takes the search field.
    WindowKeys (WindowContext& context, juce::TextEditor& searchField, juce::Component* gridArea);
    ~WindowKeys() override;
    WindowKeys (const WindowKeys&) = delete;
    WindowKeys& operator= (const WindowKeys&) = delete;

    // The window's own keys; what they leave goes to commandKeyPressed.
    bool keyPressed (const juce::KeyPress& key);
    // Cmd+comma (Ctrl here) alone opens the settings, only while no modal card is up.
    bool commandKeyPressed (const juce::KeyPress& key);
    // Ends MIDI learn; false when it was not on.
    bool endMidiLearn();
    bool handleSpaceKey();
    // The file table's key map; true when the key was used.
    bool handleFileTableKey (const juce::KeyPress& key);

    LastClickArea& getLastClickArea() noexcept { return lastClickArea; }
    // The keys of the window the host put the editor in, when that is not the editor itself.
    void followTopLevel();

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return commandKeyPressed (key); }

    WindowContext& context;
    juce::Component& editor;
    juce::TextEditor& searchField;
    LastClickArea lastClickArea;
    TextFocusRelease textFocusRelease;
    juce::WeakReference<juce::Component> keyListenerTarget;
    std::vector<WindowEventSubscription> commandHandlers; // last: gone before what the handlers use
};
} // namespace quillo::ui
