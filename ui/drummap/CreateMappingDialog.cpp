/*
 * Builds the create-mapping dialog as an overlay that centres a card, and turns each way of
 * closing it into a modal result code. Preset files are listed in sorted order and offered in two
 * boxes behind an "(empty)" entry, so a box index is always one more than the preset's index in
 * the list; the preview panels undo that shift. The card's buttons do not close anything
 * themselves but hand their code to the parent overlay, which is the modal component. Layout runs
 * from the overlay's size down to the card's strips, and what is left over goes to the previews.
 */
#include "ui/drummap/CreateMappingDialog.h"

#include "core/drummaps/DrumMapProcessor.h"
#include "ui/drummap/DrumMapFiles.h"
#include "ui/fileops/ModalOverlay.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
juce::Array<juce::File> listCreatePresets (const juce::File& presetFolder)
{
    juce::Array<juce::File> presets;
    // A missing folder gives an empty list, so the boxes offer only "(empty)".
    if (! presetFolder.isDirectory())
        return presets;
    for (const auto& entry : juce::RangedDirectoryIterator (presetFolder, false, "*.csv", juce::File::findFiles))
        presets.add (entry.getFile());
    // Directory order is not defined, so the list is sorted here. The names and the preview index
    // both refer to positions in this array, so the same array must serve both.
    std::sort (presets.begin(), presets.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0; });
    return presets;
}

juce::StringArray createPresetNames (const juce::Array<juce::File>& presets)
{
    // The extra first entry shifts the presets by one: the preset at list position 0 appears at
    // box index 1.
    juce::StringArray names { juce::translate ("(empty)") };
    for (const auto& preset : presets)
        names.add (preset.getFileNameWithoutExtension());
    return names;
}

juce::String createFromMidiButtonText (const juce::String& fileName)
{
    // A 41-character name becomes its first 37 characters plus three dots, 40 in all; a
    // 40-character name passes unchanged.
    const auto shown = fileName.length() > 40 ? fileName.substring (0, 37) + "..." : fileName;
    // The name goes in after translation, so the lookup key stays constant and a translation may
    // place the name where its grammar needs it.
    return juce::translate ("Create from '%MIDI_FILE%'").replace ("%MIDI_FILE%", shown);
}

CreateMappingPreviewPanel::CreateMappingPreviewPanel (bool source)
    : isSource (source), presetName (juce::translate ("(empty)"))
{
}

void CreateMappingPreviewPanel::updatePreview (const juce::Array<juce::File>& presets, int index)
{
    usedNotes.clear();
    // With three presets the indexes 1 to 3 select one; 0, the "(empty)" entry, as well as -1 and
    // 4 clear the panel.
    if (index < 1 || index > presets.size())
    {
        presetName = juce::translate ("(empty)");
    }
    else
    {
        const auto& preset = presets.getReference (index - 1);
        presetName = preset.getFileNameWithoutExtension();
        // A file that cannot be opened is parsed as empty text, and its name still appears in the
        // header.
        const auto text = DrumMapFiles::readText (preset).value_or (juce::String());
        // The set collapses rows that share a source note. Notes outside 35 to 81 are stored too,
        // but the grid has no cell for them.
        for (const auto& row : DrumMapProcessor::Parser::parseCSV (text, nullptr))
            usedNotes.insert (row.sourceNote);
    }
    repaint();
}

void CreateMappingPreviewPanel::paint (juce::Graphics& g)
{
    const int headerHeight = std::min (getHeight(), 25);
    g.setColour (juce::Colours::lightgrey);
    g.setFont (uiFont (12.0f));
    g.drawText (juce::translate (isSource ? "Source: {name}" : "Target: {name}").replace ("{name}", presetName), 0, 0, getWidth(), headerHeight,
                juce::Justification::centredLeft, true);

    const int gridTop = std::min (getHeight(), headerHeight + 5);
    g.setFont (uiFont (11.0f));
    // Slots fill rows of eight from the top left, in 40 px steps with a 2 px gap. Note 72 is slot
    // 9, so it lands in column 1 of row 1, at x 40 and 40 px below the grid's top. The last slot,
    // 46, ends the grid at 318 px wide and 238 px high.
    for (int note = 81; note >= 35; --note)
    {
        const int slot = 81 - note;
        const juce::Rectangle<int> cell ((slot % 8) * 40, gridTop + (slot / 8) * 40, 38, 38);
        g.setColour (usedNotes.count (note) > 0 ? juce::Colour (0xffcc6600) : juce::Colour (0xff444444));
        g.fillRect (cell);
        g.setColour (juce::Colours::black);
        g.drawRect (cell, 1);
        g.setColour (juce::Colours::white);
        g.drawText (DrumMapProcessor::getGMNoteName (note), cell, juce::Justification::centred, false);
    }
}

namespace
{
void styleLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
}

void styleBox (juce::ComboBox& box, const juce::StringArray& names)
{
    // Item ids start at 1 because a ComboBox reserves id 0 for "nothing selected".
    box.addItemList (names, 1);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff444444));
}

int buttonWidth (const juce::String& text, const juce::Font& font)
{
    // Text narrower than 122 px still gives a 150 px button; text 130.4 px wide gives 131 + 28 =
    // 159.
    return std::max ((int) std::ceil (font.getStringWidthFloat (text)), 122) + 28;
}
} // namespace

CreateMappingContainer::CreateMappingContainer (bool midiAvailable, const juce::String& midiButtonText,
                                                const juce::StringArray& presetNames)
    : midiButton (midiButtonText, StyledButton::Secondary)
{
    const juce::Colour light (0xffd3d3d3);
    styleLabel (titleLabel, juce::translate ("Create Drum Mapping"), uiFont (18.0f, juce::Font::bold), juce::Colours::white);
    titleLabel.setJustificationType (juce::Justification::centred);
    styleLabel (midiSectionLabel, juce::translate ("Create from loaded MIDI file:"), uiFont (13.0f, juce::Font::bold), light);
    styleLabel (presetSectionLabel, juce::translate ("Create from drum plugin presets:"), uiFont (13.0f, juce::Font::bold), light);
    styleLabel (sourceLabel, juce::translate ("Source Preset:"), uiFont (12.0f), light);
    styleLabel (targetLabel, juce::translate ("Target Preset:"), uiFont (12.0f), light);
    styleLabel (previewLabel, juce::translate ("Note assignment preview:"), uiFont (13.0f, juce::Font::bold), light);
    styleBox (sourceBox, presetNames);
    styleBox (targetBox, presetNames);

    midiButton.setEnabled (midiAvailable);
    midiButton.onClick = [this] { endWith (2); };
    createButton.onClick = [this] { endWith (1); };
    cancelButton.onClick = [this] { endWith (0); };

    // The list type is spelled out because the pointers have different types and need the common
    // base to be put in one list.
    for (auto* c : std::initializer_list<juce::Component*> { &titleLabel, &midiSectionLabel, &midiButton, &presetSectionLabel,
                                                              &sourceLabel, &sourceBox, &targetLabel, &targetBox, &previewLabel,
                                                              &sourcePreview, &targetPreview, &createButton, &cancelButton })
        addAndMakeVisible (c);
    // The notification is asynchronous, so a change handler attached right after construction
    // still hears this first selection.
    sourceBox.setSelectedItemIndex (0, juce::sendNotificationAsync);
    targetBox.setSelectedItemIndex (0, juce::sendNotificationAsync);
}

void CreateMappingContainer::endWith (int result)
{
    // The overlay runs the modal state, not the card, so the result has to be given to the parent.
    // Without a parent a click does nothing.
    if (auto* overlay = getParentComponent())
        overlay->exitModalState (result);
}

void CreateMappingContainer::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2a2a2a), 0.0f, juce::Colour (0xff1a1a1a), bounds.getHeight()));
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 8.0f, 1.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (10, separatorY, getWidth() - 20, 1);
}

void CreateMappingContainer::resized()
{
    auto area = getLocalBounds().reduced (12);
    const int w = area.getWidth();
    // Each strip is cut from what remains of the area and capped at its height, so in a short
    // window the lower parts shrink to nothing instead of overlapping.
    auto strip = [&area] (int height) { return area.removeFromTop (std::min (height, area.getHeight())); };
    auto row = [w] (juce::Rectangle<int> r, juce::Label& label, juce::ComboBox& box)
    {
        label.setBounds (r.removeFromLeft (std::min (w, 100)));
        box.setBounds (r.reduced (0, 2));
    };

    titleLabel.setBounds (strip (32));
    strip (4);
    midiSectionLabel.setBounds (strip (24));
    midiButton.setBounds (strip (28).reduced (0, 2));
    // Kept for paint, which draws the line here; at full height this is y 108.
    separatorY = strip (8).getBottom();
    strip (12);
    presetSectionLabel.setBounds (strip (24));
    row (strip (28), sourceLabel, sourceBox);
    strip (4);
    row (strip (28), targetLabel, targetBox);
    strip (8);
    previewLabel.setBounds (strip (20));
    strip (4);

    // The buttons are taken from the bottom before the previews get the rest. In the largest card,
    // 700 by 580, the strips above use 224 of the 556 px inside the margin and the buttons 32,
    // which leaves 300 px for the previews, enough for the whole note grid.
    const auto buttons = area.removeFromBottom (std::min (32, area.getHeight()));
    const int createWidth = buttonWidth (createButton.getButtonText(), uiFont (13.0f, juce::Font::bold));
    const int cancelWidth = buttonWidth (cancelButton.getButtonText(), uiFont (13.0f));
    // Both buttons are placed from the right edge, so longer translated texts grow to the left.
    createButton.setBounds (buttons.getRight() - createWidth, buttons.getY() + 2, createWidth, 28);
    cancelButton.setBounds (createButton.getX() - 10 - cancelWidth, buttons.getY() + 2, cancelWidth, 28);

    auto previews = area;
    sourcePreview.setBounds (previews.removeFromLeft (w / 2).reduced (5));
    targetPreview.setBounds (previews.reduced (5));
}

CreateMappingOverlay::CreateMappingOverlay (bool midiAvailable, const juce::String& midiButtonText,
                                            const juce::StringArray& presetNames)
    : card (midiAvailable, midiButtonText, presetNames)
{
    // Needed for keyPressed to receive Escape.
    setWantsKeyboardFocus (true);
    addAndMakeVisible (card);
}

void CreateMappingOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Only a press on the dim layer itself cancels; one that began on the card or its children
    // must not close the dialog.
    if (e.eventComponent == this)
        exitModalState (0);
}

void CreateMappingOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x94000000));
}

bool CreateMappingOverlay::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }
    // Other keys are reported as unused so that they can travel on to the parents.
    return false;
}

void CreateMappingOverlay::resized()
{
    // A window 500 px wide gives a 476 px card, and from 724 px on the card stays at 700. Below 24
    // px the width is held at 0 rather than going negative.
    const int w = std::max (0, std::min (getWidth(), 724) - 24);
    const int h = std::max (0, std::min (getHeight(), 604) - 24);
    card.setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}
} // namespace quillo::ui
