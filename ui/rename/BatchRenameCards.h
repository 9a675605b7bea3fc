#pragma once

#include "core/rename/RenameSettings.h"
#include "ui/rename/BatchRenameChipRow.h"
#include "ui/rename/BatchRenameUnsureSwitch.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

// The three naming cards of the batch-rename dialog (metadata, one name + number,
// custom rules) with the controls of the first two and a live example on each. The
// custom card only asks for the rules editor, which the dialog places inside it.
// Message thread only.
namespace quillo::ui
{
class BatchRenameCards : public juce::Component
{
public:
    struct CardText
    {
        juce::String tag, title, description, example;
    };

    BatchRenameCards();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    int cardHeight (int card, int width) const;
    juce::String exampleNewName (int card) const;
    QuilloRename::RenameSettings getCardSettings (QuilloRename::RenameCard card) const;

    juce::Rectangle<int> paintCardFrame (juce::Graphics&, int card) const;
    int paintCardHead (juce::Graphics&, int card, juce::Rectangle<int> area) const;
    void paintCardBody (juce::Graphics&, int card) const;
    void paintSlimCard (juce::Graphics&, int card) const;

    // The height of a text wrapped by word in the width (at least 1), rounded up.
    static int textHeight (const juce::String& text, const juce::Font& font, int width);

    // The word-stem field's opacity follows its chip.
    void refreshStemOpacity();

    std::function<void()> onChange;
    std::function<void()> onEditRules;
    std::function<void (std::vector<QuilloRename::InfoPart>)> onOrderChange;
    std::array<CardText, 3> cardTexts;
    std::array<juce::Rectangle<int>, 3> cardBounds;
    int selectedCard = 0;
    int hoveredCard = -1;
    std::vector<QuilloRename::InfoPart> infoOrder;
    BatchRenameChipRow chipRow;
    juce::Label nameLabel;
    juce::TextEditor nameEditor;
    bool stemHadText = false;
    BatchRenameUnsureSwitch unsureSwitch;
    juce::TextEditor wordStemEditor;
    StyledButton editRulesButton;

private:
    int descriptionHeight (int card, int width) const;
};
} // namespace quillo::ui
