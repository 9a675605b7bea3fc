/*
 * Places the window's parts from top to bottom: fixed status card and name field first, then the
 * chips, which flow left to right and wrap, then the hint, separator and footer hung below the
 * last chip row. compute() measures each chip with nameWidth() and keeps one running position for
 * row names and remembered names alike. height() then reads the finished footer, so it belongs
 * after compute().
 */
#include "receiver/ReceiverEditorLayout.h"

#include "receiver/ReceiverNamePresets.h"
#include "ui/toolkit/QuilloFonts.h"

namespace
{
constexpr int margin = 16;
constexpr int chipTop = 209;
constexpr float chipHeight = 25.0f;
constexpr int chipRowStep = 30;
constexpr float chipGap = 6.0f;
constexpr float removeWidth = 20.0f;

bool isRowName (const juce::String& name)
{
    const auto trimmed = name.trim();
    for (const auto& row : ReceiverNamePresets::midiStackChipNames())
        if (trimmed.equalsIgnoreCase (row))
            return true;
    return false;
}
} // namespace

float ReceiverEditorLayout::nameWidth (const juce::String& name)
{
    if (name.isEmpty())
        return 0.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (quillo::ui::uiFont (13.0f, juce::Font::plain), name, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

ReceiverEditorLayout ReceiverEditorLayout::compute (int editorWidth, const juce::StringArray& presets)
{
    ReceiverEditorLayout layout;
    const int available = juce::jmax (0, editorWidth - 2 * margin);

    layout.statusCardBounds = { margin, 60, available, 74 };
    layout.nameFieldBounds = { margin, 174, available, 26 };
    layout.nameLabelBounds = { margin + 8, 174, juce::jmax (0, available - 16), 26 };

    struct ChipSpec
    {
        juce::String name;
        int presetIndex;
        bool isRowChip;
    };
    std::vector<ChipSpec> specs;
    for (const auto& row : ReceiverNamePresets::midiStackChipNames())
        specs.push_back ({ row, -1, true });
    // The index stored is the one in the full list, even though names equal to a row name are
    // skipped, so a chip's index still fits the list passed in.
    for (int i = 0; i < presets.size(); ++i)
        if (! isRowName (presets[i]))
            specs.push_back ({ presets[i], i, false });

    float x = (float) margin;
    float y = (float) chipTop;
    for (const auto& spec : specs)
    {
        const float chipWidth = nameWidth (spec.name) + (spec.isRowChip ? 16.0f : 32.0f);
        // At width 420 the right limit is 404: a 50 wide chip at x 360 would end at 410 and wraps.
        // The first chip of a row stays even when too wide, so no row is left empty.
        if (x > (float) margin && x + chipWidth > (float) (available + margin))
        {
            x = (float) margin;
            y += (float) chipRowStep;
        }
        ReceiverNameChip chip;
        chip.name = spec.name;
        chip.bounds = { x, y, chipWidth, chipHeight };
        chip.presetIndex = spec.presetIndex;
        if (spec.isRowChip)
            layout.rowChips.push_back (chip);
        else
        {
            chip.removeBounds = { x + chipWidth - removeWidth, y, removeWidth, chipHeight };
            layout.presetChips.push_back (chip);
        }
        x += chipWidth + chipGap;
    }

    // With one chip row this is 209 + 25 + 11 = 245, which puts the footer at 316 to 334 and the
    // height at 350.
    layout.chipBlockBottom = y + chipHeight + 11.0f;
    const float bottom = layout.chipBlockBottom;
    layout.hintBounds = { margin, (int) bottom, available, 50 };
    layout.separatorY = bottom + 64.0f;
    layout.footerBounds = { margin, (int) (bottom + 71.0f), available, 18 };
    return layout;
}

int ReceiverEditorLayout::height() const noexcept
{
    const int footerBottom = footerBounds.getBottom();
    return footerBottom < 285 ? minimumHeight : footerBottom + 16;
}
