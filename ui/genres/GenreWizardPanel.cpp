#include "ui/genres/GenreWizardPanel.h"

#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
GenreEditorPanel::GenreWizardPanel::GenreWizardPanel (GenreEditorPanel& ownerPanel) : owner (ownerPanel)
{
    content = std::make_unique<WizardContent> (*this);
    viewport = std::make_unique<juce::Viewport>();
    viewport->setScrollBarsShown (true, false);
    viewport->setViewedComponent (content.get(), false);
    addAndMakeVisible (*viewport);

    minFilesSlider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    minFilesSlider->setRange (20.0, 500.0, 10.0);
    minFilesSlider->setValue (50.0, juce::dontSendNotification);
    minFilesSlider->setColour (juce::Slider::thumbColourId, juce::Colour (0xffff8c00));
    minFilesSlider->setColour (juce::Slider::trackColourId, juce::Colour (0xff444444));
    minFilesSlider->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff333333));
    content->addAndMakeVisible (*minFilesSlider);

    minFilesLabel = std::make_unique<juce::Label>();
    minFilesLabel->setFont (uiFont (10.0f));
    minFilesLabel->setColour (juce::Label::textColourId, juce::Colour (0xff808080));
    minFilesLabel->setTooltip (juce::translate ("Only show folder names that contain at least this many MIDI files. Matches are "
                                                "aggregated across all folders with similar names."));
    content->addAndMakeVisible (*minFilesLabel);

    addButton = std::make_unique<StyledButton> (juce::translate ("Add selected Genres"), StyledButton::Primary);
    addAndMakeVisible (*addButton);
    backButton = std::make_unique<StyledButton> (juce::translate ("Back to Editor"), StyledButton::Quiet);
    addAndMakeVisible (*backButton);
}

GenreEditorPanel::GenreWizardPanel::~GenreWizardPanel() = default;

void GenreEditorPanel::GenreWizardPanel::paint (juce::Graphics&) {}

void GenreEditorPanel::GenreWizardPanel::resized()
{
    viewport->setBounds (getLocalBounds());
}

juce::String GenreEditorPanel::GenreWizardPanel::getTooltip()
{
    return {};
}
} // namespace quillo::ui
