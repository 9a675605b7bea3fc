#pragma once

#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

// The create-mapping dialog of the drum-map panel: a dimmed layer over the window
// with a card offering the loaded MIDI file or two kit presets. Message thread only.
namespace quillo::ui
{
// The presets directly inside the folder, by name without extension, case ignored.
juce::Array<juce::File> listCreatePresets (const juce::File& presetFolder);
// "(empty)" first, then each preset's name, for the two boxes (item ids 1, 2, ...).
juce::StringArray createPresetNames (const juce::Array<juce::File>& presets);
// The MIDI button's text for a file name: cut to 37 characters and "..." past 40.
juce::String createFromMidiButtonText (const juce::String& fileName);

// One side's note grid: the 47 notes from 81 down to 35, those the preset uses lit.
class CreateMappingPreviewPanel : public juce::Component
{
public:
    explicit CreateMappingPreviewPanel (bool source);

    // Shows preset index - 1 of the list, or none when the index is outside it.
    void updatePreview (const juce::Array<juce::File>& presets, int index);
    void paint (juce::Graphics&) override;

    const bool isSource;
    std::set<int> usedNotes;
    juce::String presetName;
};

// The card: title, MIDI section, the two preset rows, the previews and the buttons.
class CreateMappingContainer : public juce::Component
{
public:
    CreateMappingContainer (bool midiAvailable, const juce::String& midiButtonText, const juce::StringArray& presetNames);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label titleLabel;
    CreateMappingPreviewPanel sourcePreview { true };
    CreateMappingPreviewPanel targetPreview { false };
    juce::Label midiSectionLabel;
    StyledButton midiButton;
    juce::Label presetSectionLabel;
    juce::Label sourceLabel;
    juce::Label targetLabel;
    juce::ComboBox sourceBox;
    juce::ComboBox targetBox;
    juce::Label previewLabel;
    StyledButton createButton { juce::translate ("Create from Presets"), StyledButton::Primary };
    StyledButton cancelButton { juce::translate ("Cancel"), StyledButton::Secondary };
    int separatorY = 0;

private:
    void endWith (int result);
};

// The full-size dim layer that owns the card; 0 cancel, 1 presets, 2 MIDI file.
class CreateMappingOverlay : public juce::Component
{
public:
    CreateMappingOverlay (bool midiAvailable, const juce::String& midiButtonText, const juce::StringArray& presetNames);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    CreateMappingContainer card;
};
} // namespace quillo::ui
