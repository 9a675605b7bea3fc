#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>


// A window test needs a display (each test process starts its own X server, tests/support/OwnDisplay.h);
// without one it is skipped, since opening a window with no display crashes.
#define QUILLO_SKIP_WITHOUT_DISPLAY()                                                \
    if (! quillo::test::TestWindow::displayAvailable())                              \
    GTEST_SKIP() << "needs a display: run under xvfb-run -a"

namespace quillo::test
{
// Shows a component as a real top-level window and drives it the way a person
// does: mouse and keys go through the window's peer, so focus, modality and
// hit-testing are the framework's own. Message thread (the test's thread).
class TestWindow
{
public:
    static bool displayAvailable();

    // The component (not owned) becomes the window's content at the given size;
    // returns once the window is mapped and has the keyboard focus.
    TestWindow (juce::Component& content, int width, int height);
    ~TestWindow();

    juce::ComponentPeer& peer() const;

    // The window as painted now, in its logical pixels.
    juce::Image snapshot() const;
    juce::Colour colourAt (juce::Point<int> position) const;

    // A press and release of the left button (or the given button modifiers) at a
    // point in the window's coordinates, then the queued messages.
    void click (juce::Point<int> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void moveMouse (juce::Point<int> position);
    void mouseDown (juce::Point<int> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void mouseDrag (juce::Point<int> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void mouseUp (juce::Point<int> position);
    // A turn of the wheel at a point (a negative deltaY scrolls towards the end), then the
    // queued messages.
    void wheel (juce::Point<int> position, float deltaY);

    // One key press through the peer; true when a component consumed it.
    bool press (const juce::KeyPress& key);
    // Gives the component the keyboard focus once the window has the display's focus
    // (a grab in a window without it is dropped); false when it never takes it.
    bool focus (juce::Component& component);

    // Settles the windows: handles every queued message (asynchronous updates, modal
    // callbacks) and every event the X server has sent, paints what is pending and
    // handles what the painting queued. No time involved: a timer, a worker or a file
    // event the test needs is waited for with pumpMessagesUntil on its result.
    static void pump();

private:
    // Events far apart in time by default, so two clicks never read as a double-click.
    void send (juce::Point<int> position, juce::ModifierKeys mods, int afterMs = 1000);
    void takeFocusBack();

    juce::Component& content;
    juce::int64 eventTime = 0;
};

// Keyboard modifiers (shift, ctrl, alt) held down while it lives: the mouse events sent
// through a window's peer read them as the framework reads the keyboard's state.
class HeldKeys
{
public:
    explicit HeldKeys (juce::ModifierKeys keys);
    ~HeldKeys();

private:
    const juce::ModifierKeys before;
};

// Types the text after the editor's last character, as a person going on typing, then
// settles the windows.
void typeAtEnd (juce::TextEditor& editor, const juce::String& text);

// The component as it paints itself now, outside any window.
juce::Image paintedImage (juce::Component& component);

// How many pixels of the area differ between two pictures of the same window.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

// Whether one of the program's top-level windows (a file chooser, a dialog) has this title.
bool topLevelWindowTitled (const juce::String& title);
} // namespace quillo::test
