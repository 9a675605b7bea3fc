#include "ui/controller/RoutingDiagram.h"

namespace quillo::ui
{
void RoutingDiagram::draw (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (0xff242424));
    g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
}
} // namespace quillo::ui
