#pragma once

#include "core/rename/RenameSettings.h"
#include "ui/rename/BatchRenameChipRow.h"
#include "ui/rename/BatchRenameUnsureSwitch.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The custom rules of a batch rename: a scrolling column of six switchable blocks
// (information parts, replace, remove, number in the old name, add, numbering) that
// edit one set of rename settings, applied top to bottom. It never computes a
// preview; the dialog reads getSettings when it recomputes. Message thread only.
namespace quillo::ui
{
class BatchRenameRules : public juce::Component
{
public:
    enum BlockId { info = 0, replace = 1, remove = 2, moveNumber = 3, add = 4, numbering = 5 };

    struct Block
    {
        std::unique_ptr<PillToggle> header;
        std::vector<juce::Component*> items; // null: a line break
        juce::Rectangle<int> area;
    };

    class Content : public juce::Component
    {
    public:
        explicit Content (BatchRenameRules& owner) : owner (owner) {}
        void paint (juce::Graphics&) override;

    private:
        BatchRenameRules& owner;
    };

    BatchRenameRules();

    void setSettings (const QuilloRename::RenameSettings& settings, const juce::String& startedFrom);
    QuilloRename::RenameSettings getSettings() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onChange;
    std::function<void (std::vector<QuilloRename::InfoPart>)> onOrderChange;
    std::function<void()> onReset;
    QuilloRename::RenameSettings baseSettings;
    juce::String noteText;
    StyledButton resetButton;
    juce::Viewport viewport;
    Content content { *this };
    std::vector<Block> blocks;
    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<juce::TextEditor> fields;
    juce::OwnedArray<PillToggle> chips;
    std::vector<QuilloRename::InfoPart> infoOrder;
    BatchRenameChipRow chipRow;
    juce::TextEditor wordStemEditor;
    bool stemHadText = false;
    BatchRenameUnsureSwitch unsureSwitch;
    juce::Label* moveExample = nullptr;

private:
    Block& addBlock (const juce::String& title);
    juce::Label* addLabel (Block& block, const juce::String& text);
    juce::TextEditor* makeField (int width, bool digitsOnly);
    void addField (Block& block, int width, bool digitsOnly);
    // A translated sentence with a text field for each placeholder, in the sentence's order.
    void addSentence (Block& block, const juce::String& sentence, const juce::StringArray& placeholders, int fieldWidth);
    void addChip (Block& block, const juce::String& text);
    void controlChanged (BlockId block);
    void updateMoveExample();
    void refreshStemOpacity();
    bool blockOn (BlockId block) const;
};
} // namespace quillo::ui
