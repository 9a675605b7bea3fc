#include "tests/support/TestWindow.h"

#include "tests/support/MessagePump.h"

#include <cstdlib>

namespace quillo::test
{
bool TestWindow::displayAvailable()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

TestWindow::TestWindow (juce::Component& c, int width, int height) : content (c)
{
    content.setBounds (40, 40, width, height);
    content.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    content.setVisible (true);
    content.toFront (true);

    // Mapping is asynchronous on X11: focus can be taken only once the window shows.
    pumpMessagesUntil ([this] {
        content.toFront (true);
        return content.isShowing() && peer().isFocused();
    }, std::chrono::milliseconds (3000));
    // Each raise above queues a focus-in; a late one hands the focus back to the
    // content and would undo a test's first grab.
    pump (std::chrono::milliseconds (150));
    eventTime = juce::Time::currentTimeMillis();
}

TestWindow::~TestWindow()
{
    content.removeFromDesktop();
    pump (std::chrono::milliseconds (10));
}

juce::ComponentPeer& TestWindow::peer() const
{
    auto* p = content.getPeer();
    jassert (p != nullptr);
    return *p;
}

juce::Image TestWindow::snapshot() const
{
    return content.createComponentSnapshot (content.getLocalBounds(), true, 1.0f);
}

juce::Colour TestWindow::colourAt (juce::Point<int> position) const
{
    return snapshot().getPixelAt (position.x, position.y);
}

void TestWindow::takeFocusBack()
{
    // Another window of the display may have taken the focus meanwhile.
    if (! peer().isFocused())
        pumpMessagesUntil ([this] {
            content.toFront (true);
            return peer().isFocused();
        }, std::chrono::milliseconds (2000));
}

void TestWindow::send (juce::Point<int> position, juce::ModifierKeys mods)
{
    // Events far apart in time, so two clicks never read as a double-click.
    eventTime += 1000;
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             eventTime);
}

void TestWindow::moveMouse (juce::Point<int> position)
{
    send (position, juce::ModifierKeys());
    pump (std::chrono::milliseconds (5));
}

void TestWindow::mouseDown (juce::Point<int> position, juce::ModifierKeys buttons)
{
    takeFocusBack();
    send (position, juce::ModifierKeys());
    send (position, buttons);
}

void TestWindow::mouseDrag (juce::Point<int> position, juce::ModifierKeys buttons)
{
    send (position, buttons);
}

void TestWindow::mouseUp (juce::Point<int> position)
{
    send (position, juce::ModifierKeys());
    pump();
}

void TestWindow::click (juce::Point<int> position, juce::ModifierKeys buttons)
{
    mouseDown (position, buttons);
    mouseUp (position);
}

bool TestWindow::press (const juce::KeyPress& key)
{
    takeFocusBack();
    const bool used = peer().handleKeyPress (key);
    pump();
    return used;
}

bool TestWindow::focus (juce::Component& component)
{
    // Held across a short pump, so a focus event still queued cannot take it back.
    return pumpMessagesUntil ([&] {
        takeFocusBack();
        component.grabKeyboardFocus();
        pump (std::chrono::milliseconds (20));
        return component.hasKeyboardFocus (false);
    }, std::chrono::milliseconds (2000));
}

void TestWindow::pump (std::chrono::milliseconds duration)
{
    pumpMessagesFor (duration);
    // Repaints wait for the peers' own timer, which a loaded machine delays past any
    // fixed time: paint what is pending, then handle what the painting queued.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
    drainQueuedMessages();
}
} // namespace quillo::test
