#pragma once

#include "ui/toolkit/OneLineText.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
// A full-window explanation layer over the browse window: numbered boxes around
// the header, library, browse and tool regions, the sidebar's section labels and
// a "MIDI Routing" card. It only draws; the opener hands it the regions (in the
// coordinates of the area it covers) and the two callbacks. Message thread.
class HelpOverlay : public juce::Component
{
public:
    HelpOverlay();
    ~HelpOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    std::function<void()> onClose;
    std::function<void()> onOpenDawSetup;
    juce::Rectangle<int> headerArea, libraryArea, browseArea, toolsArea;
    int collectionsDividerY = -1;
    StyledButton dawSetupButton;

    // The routing card in an overlay of this size: large with the drawing, else small.
    struct Card
    {
        juce::Rectangle<int> bounds;
        bool large = false;
    };
    static Card cardFor (int width, int height, juce::Rectangle<int> header);

    // The numbered boxes, in the order they are drawn.
    struct Region
    {
        juce::Rectangle<int> area;
        juce::String number, title, body;
        bool inlineTitle;
    };
    std::vector<Region> regions() const;

    // A region's texts drawn on one line: its title (and its body beside it when inline),
    // or, beside a narrow column, the callout's title and its "Collapsed" line.
    struct Line
    {
        OneLineText text;
        int y, height;
        juce::Justification justification;
        bool fitted = false; // drawn as fitted text at full scale, else with an ellipsis
        juce::Colour colour;
    };
    static std::vector<Line> regionLines (const Region&);
    // The library's section labels, and the routing card's title and subtitle.
    std::vector<Line> libraryLines() const;
    std::vector<Line> routingCardLines() const;

    // The hint along the bottom edge: the translated sentence, then " (Esc)".
    static juce::String closingHint();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpOverlay)
};
} // namespace quillo::ui
