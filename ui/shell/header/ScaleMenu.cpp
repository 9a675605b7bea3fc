// The header's UI Scale menu: the steps that fit the display under the window.
#include "ui/shell/header/ScaleMenu.h"

#include "ui/shell/frame/UiScale.h"

#include <limits>

namespace quillo::ui::ScaleMenu
{
const juce::Displays::Display* displayUnderWindow (const juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return nullptr;
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    if (displays.isEmpty())
        return nullptr;
    const auto centre = peer->getBounds().getCentre();
    for (const auto& d : displays)
        if (d.totalArea.contains (centre))
            return &d;
    const juce::Displays::Display* nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    for (const auto& d : displays)
        if (const int distance = d.totalArea.getCentre().getDistanceFrom (centre); distance <= best)
        {
            best = distance; // among equally near displays the later one
            nearest = &d;
        }
    return nearest;
}

bool scaleStepFits (const juce::Component& window, float step)
{
    const auto* display = displayUnderWindow (window);
    if (display == nullptr)
        return true;
    const auto [frame, chrome] = frameAndChrome (window);
    return Ui::scaleStepFitsArea (step, display->userArea, frame, chrome);
}

std::pair<juce::Point<int>, juce::Point<int>> frameAndChrome (const juce::Component& window)
{
    juce::Point<int> frame;
    // Without a peer, or while the peer has no frame size to give, the frame counts as zero.
    if (auto* peer = window.getPeer())
        if (const auto border = peer->getFrameSizeIfPresent())
            frame = { border->getLeftAndRight(), border->getTopAndBottom() };
    const auto* top = window.getTopLevelComponent();
    // A window that is its own top level gets zero chrome, since both sizes are the same
    // component's.
    const juce::Point<int> chrome (top->getWidth() - window.getWidth(), top->getHeight() - window.getHeight());
    return { frame, chrome };
}

void keepTopLevelWindowIn (juce::Component& window, juce::Rectangle<int> userArea)
{
    auto* top = window.getTopLevelComponent();
    if (top == &window || ! top->isOnDesktop())
        return;
    juce::BorderSize<int> frame;
    if (auto* peer = top->getPeer())
        if (const auto border = peer->getFrameSizeIfPresent())
            frame = *border;
    const auto outer = frame.addedTo (top->getBounds());
    // The far edge is applied first and the near edge last, so the near one wins. In a span 0 to
    // 1000, a size of 300 at 900 moves to 700, while a size of 1200 at -50 moves to 0.
    const auto place = [] (int at, int size, int from, int to) { return juce::jmax (from, juce::jmin (at, to - size)); };
    const juce::Point<int> shift (place (outer.getX(), outer.getWidth(), userArea.getX(), userArea.getRight()) - outer.getX(),
                                  place (outer.getY(), outer.getHeight(), userArea.getY(), userArea.getBottom()) - outer.getY());
    // The shift was measured on the outer bounds but holds equally for the position without the
    // frame, as both move together.
    if (! shift.isOrigin())
        top->setTopLeftPosition (top->getPosition() + shift);
}

std::optional<juce::Point<int>> windowRoomOnDisplay (const juce::Component& window)
{
    const auto* display = displayUnderWindow (window);
    if (display == nullptr)
        return std::nullopt;
    const auto [frame, chrome] = frameAndChrome (window);
    // Not clamped: a frame and chrome larger than the user area give a negative room. A width of
    // 1920 with a 16 pixel frame and 200 of chrome leaves 1704.
    return juce::Point<int> (display->userArea.getWidth() - frame.x - chrome.x, display->userArea.getHeight() - frame.y - chrome.y);
}
} // namespace quillo::ui::ScaleMenu
