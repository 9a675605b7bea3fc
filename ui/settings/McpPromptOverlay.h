#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace quillo::ui
{
class StyledButton;

struct McpIdea
{
    const char* label;
    const char* prompt;
};

// The example requests of the prompt ideas list; not translated.
extern const std::array<McpIdea, 12> kMcpIdeas;

// A modal card that shows a prompt for an AI assistant and copies it to the
// clipboard: the list of ideas with the selected one's prompt, or one prompt
// alone. Deletes itself when its modal state ends. Message thread only.
class McpPromptOverlay : public juce::Component, public juce::ListBoxModel
{
public:
    // An empty singlePrompt gives the list form.
    McpPromptOverlay (juce::String title, juce::String subtitle, juce::String singlePrompt, juce::String copyText);
    ~McpPromptOverlay() override;

    // One prompt over the parent's window; context leads the subtitle when not empty.
    static McpPromptOverlay* showSingle (juce::Component* parent, const juce::String& title, const juce::String& prompt,
                                         const juce::String& context);
    // The list of ideas over the parent's window.
    static McpPromptOverlay* showIdeas (juce::Component* parent);

    void launchModal (juce::Component* parent);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    // The card within the overlay.
    juce::Rectangle<int> cardBounds() const;

    const juce::Label& getSubtitleLabel() const noexcept { return *subtitleLabel; }
    juce::TextEditor& getPreview() const noexcept { return *preview; }
    juce::ListBox* getList() const noexcept { return list.get(); }
    StyledButton& getCopyButton() const noexcept { return *copyButton; }
    StyledButton& getCloseButton() const noexcept { return *closeButton; }

private:
    void showPrompt (const juce::String& prompt);
    void copyCurrent();
    void close();
    // Scaled as the window is and covering all of it.
    void coverParent();

    const juce::String title;
    const juce::String subtitle;
    const juce::String singlePrompt;
    const juce::String copyText;
    const bool listForm;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::Label> subtitleLabel;
    std::unique_ptr<juce::TextEditor> preview;
    std::unique_ptr<juce::ListBox> list;
    std::unique_ptr<StyledButton> copyButton;
    std::unique_ptr<StyledButton> closeButton;
    float displayScale = 1.0f;
};

// The small pill of one "Other apps" client. Message thread only.
class McpPromptChip : public juce::Button
{
public:
    McpPromptChip (const juce::String& label, int promptKind);
    ~McpPromptChip() override;

    const int promptKind;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
} // namespace quillo::ui
