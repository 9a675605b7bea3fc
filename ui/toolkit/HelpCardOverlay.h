#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quillo::ui
{
// A tool panel's help page: a veil over the whole panel and a centred card (at
// most 560 px wide) with the title, a scrolling body and the manual link. A click
// on the veil or Escape closes it and gives the focus back. The panel owns it as
// an invisible child. Message thread only.
class HelpCardOverlay : public juce::Component
{
public:
    // The scrolled content: intro paragraph and bullet lines.
    class Body : public juce::Component
    {
    public:
        void paint (juce::Graphics&) override;
        int measureHeight (int width) const;
        int layoutForWidth (int width);

        juce::String intro;
        juce::StringArray items;
        juce::TextLayout introLayout;
        std::vector<juce::TextLayout> itemLayouts;
        int introBlockHeight = 0;
    };

    HelpCardOverlay();
    ~HelpCardOverlay() override;

    void setContent (juce::String title, juce::String intro, juce::StringArray items);
    void show();
    // Hides the card and gives the keyboard focus back to where it came from.
    void close();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    struct Geometry
    {
        juce::Rectangle<int> card, inner, footer; // footer empty when the card is under 145 px
        int bodyWidth = 0;
    };
    Geometry geometry() const;

    juce::String title;
    Body body;
    juce::Viewport viewport;
    juce::HyperlinkButton manualLink;
    juce::Component::SafePointer<juce::Component> focusReturn;
};
} // namespace quillo::ui
