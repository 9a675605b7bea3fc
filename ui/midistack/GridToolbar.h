#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The grid's toolbar band: the set menu, chord fit, key shift, MIDI controller and
// help buttons, their layout and labels, and the set title that fits between them.
// Message thread; a part of MidiStackGridComponent that works on its state.
class GridToolbar
{
public:
    explicit GridToolbar (MidiStackGridComponent& owner) : view (owner) {}

    // The buttons' looks, texts and actions, and their adding as children in z order.
    void wireButtons();
    void updateChordFitButton();
    void chordFitClicked();
    void keyShiftClicked();
    juce::Rectangle<int> getSetMenuButtonBounds() const;
    juce::Rectangle<int> getExitLearnPillBounds() const;
    void layoutToolbar();
    juce::String keyShiftButtonLabel() const;
    void refreshKeyShiftButton();
    MidiStackGridComponent::ShownTitle shownSetTitle() const;
    static juce::String titleThatFits (const juce::String& title, const juce::Font& font, int room);

private:
    MidiStackGridComponent& view;
};
