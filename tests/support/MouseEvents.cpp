/*
 * Builds JUCE mouse events by hand, so a test can pass them straight to a component's handlers.
 * Both public functions go through eventOf, which names the target as event component and
 * originator.
 */
#include "tests/support/MouseEvents.h"

namespace quillo::test
{
namespace
{
    juce::MouseEvent eventOf (juce::Component& target, juce::Point<float> downPosition, juce::Point<float> position,
                              juce::ModifierKeys mods, int clicks)
    {
        // One timestamp serves for press and event, so the press length reads as zero. The closing
        // false means mouseWasDraggedSinceMouseDown() answers false, even when the positions
        // differ.
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, now, downPosition, now, clicks,
                                 false);
    }
} // namespace

juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods, int clicks)
{
    return eventOf (target, position, position, mods, clicks);
}

juce::MouseEvent mouseEventFrom (juce::Component& target, juce::Point<float> downPosition, juce::Point<float> position,
                                 juce::ModifierKeys mods)
{
    return eventOf (target, downPosition, position, mods, 1);
}
} // namespace quillo::test
