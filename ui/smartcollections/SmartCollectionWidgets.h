#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small pieces of the smart-collection editor's form. They hold display state
// only and call back into the editor; none touches the library or the settings.
// Message thread only.
namespace quillo::ui
{
// The classification type ids the editor offers as chips, in chip order; also the
// built-in collection ids.
const juce::StringArray& legacyAITypeIds();

// The common look of a choice chip.
void paintChoiceChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float fontSize,
                      bool selected, bool hovered, bool dimmed);

// One search term with its "x" remove button.
class SearchTermCard : public juce::Component
{
public:
    SearchTermCard (const juce::String& term, std::function<void()> onRemove);

    void paint (juce::Graphics&) override;
    void resized() override;
    void enablementChanged() override;

    juce::Label label;
    juce::TextButton removeButton { "x" };

private:
    void applyLabelColour();
};

// Two chips side by side (58 x 26 at x 0 and 62); the choice is true for the right one.
class TermMatchingContainer : public juce::Component, public juce::SettableTooltipClient
{
public:
    TermMatchingContainer() : TermMatchingContainer (NEEDS_TRANS ("OR"), NEEDS_TRANS ("AND")) {}

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    static int chipAt (juce::Point<int> p);
    static void paintCard (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool selected,
                           bool hovered, bool dimmed);

    std::function<void (bool)> onChange;
    bool choice = false;
    int hoveredChip = -1;

protected:
    TermMatchingContainer (juce::String leftText, juce::String rightText);

private:
    const juce::String texts[2];
};

class SearchInFilePathContainer : public TermMatchingContainer
{
public:
    SearchInFilePathContainer() : TermMatchingContainer (NEEDS_TRANS ("Off"), NEEDS_TRANS ("On")) {}
};

// "No AI filter" | "Match these types"; locked for built-in collections.
class AIModeSegment : public juce::Component, public juce::SettableTooltipClient
{
public:
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    int halfAt (juce::Point<int> p) const;

    std::function<void (bool)> onChange;
    bool choice = false;
    bool locked = false;
    int hoveredHalf = -1;
};

// The grid of classification type chips, four to a row.
class AITypesContainer : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit AITypesContainer (const juce::StringArray& pickedTypes) : picked (&pickedTypes) {}

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    static juce::Rectangle<int> chipBounds (int index);
    static int findCardAtPosition (juce::Point<int> p);
    static int requiredHeight();
    // The classification type's display name, else the id itself.
    static juce::String chipLabel (const juce::String& id);

    std::function<void (int)> onToggle;
    std::function<bool()> isLocked;
    int hoveredChip = -1;

private:
    bool lockedNow() const { return isLocked && isLocked(); }

    const juce::StringArray* picked;
};

// One preset colour of the collection.
class CollectionColorSwatch : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit CollectionColorSwatch (juce::uint32 argb) : colour (argb) {}

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::uint32 colour;
    bool selected = false;
    std::function<void (juce::uint32)> onClick;
};
} // namespace quillo::ui
