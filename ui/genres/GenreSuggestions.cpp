#include "ui/genres/GenreSuggestions.h"

namespace quillo::ui
{
void GenreEditorPanel::SuggestionsHeader::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GenreEditorPanel::SuggestionsHeader::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GenreEditorPanel::SuggestionsHeader::mouseDown (const juce::MouseEvent&) {}

void GenreEditorPanel::SuggestionsHeader::paint (juce::Graphics&) {}

void GenreEditorPanel::SuggestionsPanel::mouseMove (const juce::MouseEvent&) {}

void GenreEditorPanel::SuggestionsPanel::mouseExit (const juce::MouseEvent&)
{
    hoveredRow = -1;
}

void GenreEditorPanel::SuggestionsPanel::mouseDown (const juce::MouseEvent&) {}

void GenreEditorPanel::SuggestionsPanel::paint (juce::Graphics&) {}

juce::String GenreEditorPanel::SuggestionsPanel::getTooltip()
{
    return {};
}

int GenreEditorPanel::SuggestionsPanel::desiredHeight (bool scanned, int suggestionCount, bool showAll)
{
    if (! scanned || suggestionCount <= 0)
        return 30;
    const int shown = showAll ? suggestionCount : juce::jmin (suggestionCount, 15);
    return showAll || suggestionCount <= 15 ? 26 * shown + 4 : 26 * shown + 26;
}
} // namespace quillo::ui
