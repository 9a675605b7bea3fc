#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// One laid-out name chip of the Receiver window: a row name (presetIndex -1) or a
// remembered name with its remove mark.
struct ReceiverNameChip
{
    juce::String name;
    juce::Rectangle<float> bounds;
    juce::Rectangle<float> removeBounds; // empty for a row chip
    int presetIndex = -1;

    bool isRowChip() const noexcept { return presetIndex < 0; }
};

// Every rectangle of the Receiver window at a width, for a list of remembered
// names; the height follows the chip block. Pure; message thread in practice.
struct ReceiverEditorLayout
{
    static constexpr int width = 420;
    static constexpr int minimumHeight = 300;

    juce::Rectangle<int> statusCardBounds;
    juce::Rectangle<int> nameFieldBounds;
    juce::Rectangle<int> nameLabelBounds;
    juce::Rectangle<int> hintBounds;
    juce::Rectangle<int> footerBounds;
    float nameCaptionY = 150.0f;
    float separatorY = 0.0f;
    float chipBlockBottom = 0.0f;
    std::vector<ReceiverNameChip> rowChips;
    std::vector<ReceiverNameChip> presetChips;

    static ReceiverEditorLayout compute (int editorWidth, const juce::StringArray& presets);

    // The window's height for this layout.
    int height() const noexcept;

    // The chips' text width: the glyphs' bounding box in 13-point plain.
    static float nameWidth (const juce::String& name);
};
