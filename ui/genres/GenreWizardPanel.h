#pragma once

#include "ui/genres/GenreEditorPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace quillo::ui
{
// One genre the wizard proposes; the first five fields are a GenreDefinition's.
struct GenreEditorPanel::WizardGenreCard
{
    juce::String name;
    juce::Colour color;
    juce::StringArray keywords;
    juce::StringArray pinnedFolders;
    bool enabled = true;
    bool selected = false;
    bool fromFolders = false;
    int fileCount = 0;
    bool exists = false;
};

// The genre wizard in place of the editor's right column while it shows: the proposal
// sheet with its threshold slider, and the add and back buttons. Message thread.
class GenreEditorPanel::GenreWizardPanel : public juce::Component, public juce::TooltipClient
{
public:
    class WizardContent;

    explicit GenreWizardPanel (GenreEditorPanel& owner);
    ~GenreWizardPanel() override;

    // Presses on the wizard's own background reach nothing behind it.
    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;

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
};

// The card sheet inside the wizard's viewport.
class GenreEditorPanel::GenreWizardPanel::WizardContent : public juce::Component
{
public:
    explicit WizardContent (GenreWizardPanel& wizard) : wizard (wizard) {}

    GenreWizardPanel& wizard;
    int hoverZone = 0;
};
} // namespace quillo::ui
