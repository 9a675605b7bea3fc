#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The grid's toolbar band: the set menu, chord fit, key shift, MIDI controller and
// help buttons, their layout and labels, and the set title that fits between them.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridToolbar
{
public:
    GridToolbar (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }
    ~GridToolbar();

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

    juce::TextButton& chordFitButton() noexcept { return chordFit; }
    juce::TextButton& keyShiftButton() noexcept { return keyShift; }
    quillo::ui::StyledButton& setMenuButton() noexcept { return setMenu; }
    quillo::ui::StyledButton& midiControllerButton() noexcept { return midiController; }
    quillo::ui::StyledButton& helpButton() noexcept { return help; }
    quillo::ui::HelpCardOverlay& helpCard() noexcept { return helpOverlay; }
    const quillo::ui::HelpCardOverlay& helpCard() const noexcept { return helpOverlay; }
    MidiStackGridComponent::StackToolButtonLAF* chordFitLaf() const noexcept { return chordFitLook.get(); }
    MidiStackGridComponent::StackToolButtonLAF* keyShiftLaf() const noexcept { return keyShiftLook.get(); }

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
    std::unique_ptr<MidiStackGridComponent::StackToolButtonLAF> chordFitLook;
    juce::TextButton chordFit { "Chord Fit" };
    std::unique_ptr<MidiStackGridComponent::StackToolButtonLAF> keyShiftLook;
    juce::TextButton keyShift { "Key Shift" };
    quillo::ui::StyledButton setMenu { "Set Menu", quillo::ui::StyledButton::Secondary };
    quillo::ui::StyledButton midiController { "MIDI-Controller", quillo::ui::StyledButton::Secondary };
    quillo::ui::StyledButton help { "?", quillo::ui::StyledButton::Quiet };
    quillo::ui::HelpCardOverlay helpOverlay;
};
