#pragma once

#include "ui/genres/GenreEditorPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace quillo::ui
{
// The genre wizard in place of the editor's right column while it shows: the proposal
// sheet with its threshold slider, and the add and back buttons. Message thread.
class GenreEditorPanel::GenreWizardPanel : public juce::Component, public juce::TooltipClient
{
public:
    class WizardContent;
    struct SectionGeometry;

    explicit GenreWizardPanel (GenreEditorPanel& owner);
    ~GenreWizardPanel() override;

    // Presses on the wizard's own background reach nothing behind it.
    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    juce::String tooltipAt (juce::Point<int> position) const;

    void populate (const std::map<juce::String, int>& folderCounts, int totalFileCount);
    void recomputeFilteredIndices();
    // The sheet's width follows the viewport, its height the card grids.
    void sizeContent();
    void refreshThresholdCaption();
    void applyThreshold();
    void addSelectedGenres();
    double coverageFraction() const;
    juce::Rectangle<int> coverageBar() const;
    // "Min. files" counts: one "," before the last three digits from 1000 on.
    static juce::String formatMinFiles (int value);

    SectionGeometry computeSectionGeometry (int width) const;
    std::vector<juce::Rectangle<int>> getSectionBounds (int count, int width, int& y) const;

    bool scanning = false;
    GenreEditorPanel& owner;
    std::vector<WizardGenreCard> cards;
    std::vector<int> filteredIndices;
    int totalFiles = 0;
    int minFiles = 20;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<WizardContent> content;
    std::unique_ptr<StyledButton> addButton;
    std::unique_ptr<StyledButton> backButton;
    std::unique_ptr<juce::Slider> minFilesSlider;
    std::unique_ptr<juce::Label> minFilesLabel;

private:
    // Set while populate moves the slider, which must not move the threshold with it.
    bool populating = false;
};

struct GenreEditorPanel::GenreWizardPanel::SectionGeometry
{
    int standardHeaderY = 8;
    int standardCardsY = 26;
    std::vector<juce::Rectangle<int>> standardCards;
    int suggestionsHeaderY = -1;
    int sliderY = -1;
    int suggestionCardsY = -1;
    std::vector<juce::Rectangle<int>> suggestionCards;
    int totalHeight = 0;
};

// The card sheet inside the wizard's viewport: two card grids, their headings, the
// select-all marks, and the keyword menu of a folder suggestion.
class GenreEditorPanel::GenreWizardPanel::WizardContent : public juce::Component, public juce::TooltipClient
{
public:
    explicit WizardContent (GenreWizardPanel& wizard) : wizard (wizard) {}

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    juce::String getTooltip() override;

    juce::String tooltipAt (juce::Point<int> position) const;
    // 1 the "+" mark, 2 the "-" mark, 0 elsewhere.
    int zoneAt (juce::Point<int> position) const;
    // The card under a point, as an index into the wizard's cards; -1 for none.
    int cardAt (juce::Point<int> position) const;
    // A press, as the mouse gives it; `menu` when the right button is held.
    void press (juce::Point<int> position, bool menu);
    // The keyword menu's result for a suggestion card; 0 is a dismissal.
    void applyKeywordMenuChoice (int cardIndex, int itemId);

    GenreWizardPanel& wizard;
    int hoverZone = 0;

private:
    void paintCard (juce::Graphics&, const WizardGenreCard&, juce::Rectangle<int>) const;
    void repaintAll();
};
} // namespace quillo::ui
