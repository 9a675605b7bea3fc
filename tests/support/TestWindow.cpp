#include "tests/support/TestWindow.h"

#include "tests/support/MessagePump.h"
#include "tests/support/NativeWindowInput.h"

#include <cstdlib>

namespace quillo::test
{
namespace
{
constexpr auto showDeadline = std::chrono::seconds (20);
} // namespace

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
    }, showDeadline);
    // Each raise above queues a focus-in; one handled after a test's first grab would
    // hand the focus back to the content, so all are handled here.
    pump();
    eventTime = juce::Time::currentTimeMillis();
}

TestWindow::~TestWindow()
{
    content.removeFromDesktop();
    pump();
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
        }, showDeadline);
    // The focus-in the raise brought, handled before the event that follows.
    pump();
}

void TestWindow::send (juce::Point<int> position, juce::ModifierKeys mods, int afterMs)
{
    eventTime += afterMs;
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             eventTime);
}

void TestWindow::moveMouse (juce::Point<int> position)
{
    send (position, juce::ModifierKeys());
    pump();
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
    // Released as a hand does: a press held longer than the framework's 300 ms counts as
    // a drag, and a header, for one, then takes no click.
    send (position, juce::ModifierKeys(), 50);
    pump();
}

void TestWindow::wheel (juce::Point<int> position, float deltaY)
{
    takeFocusBack();
    eventTime += 100;
    const juce::MouseWheelDetails turn { 0.0f, deltaY, false, false, false };
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), eventTime, turn);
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
    // Checked after every queued focus event is handled, so none can take it back.
    return pumpMessagesUntil ([&] {
        takeFocusBack();
        component.grabKeyboardFocus();
        pump();
        return component.hasKeyboardFocus (false);
    }, showDeadline);
}

void TestWindow::pump()
{
    syncWithDisplay();
    drainQueuedMessages();
    // Repaints wait for the peers' own timer: paint what is pending, then handle what
    // the painting queued.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
    drainQueuedMessages();
}

HeldKeys::HeldKeys (juce::ModifierKeys keys) : before (juce::ModifierKeys::currentModifiers)
{
    juce::ModifierKeys::currentModifiers = before.withFlags (keys.withoutMouseButtons().getRawFlags());
}

HeldKeys::~HeldKeys() { juce::ModifierKeys::currentModifiers = before; }

void typeAtEnd (juce::TextEditor& editor, const juce::String& text)
{
    editor.setHighlightedRegion ({ editor.getTotalNumChars(), editor.getTotalNumChars() });
    editor.insertTextAtCaret (text);
    TestWindow::pump();
}

juce::Image paintedImage (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds());
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}

bool topLevelWindowTitled (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (juce::TopLevelWindow::getTopLevelWindow (i)->getName() == title)
            return true;
    return false;
}
} // namespace quillo::test
