#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quillo::ui
{
// The dialogs and folder choosers of the sidebar's folder flows, behind one
// object so tests answer them. Every answer arrives later on the message thread;
// the texts come translated. Message thread only.
class FolderQuestions
{
public:
    virtual ~FolderQuestions() = default;

    virtual void tell (const juce::String& title, const juce::String& text) = 0;
    virtual void askOkCancel (const juce::String& title, const juce::String& text, const juce::String& okText,
                              const juce::String& cancelText, std::function<void (bool)> onResult) = 0;
    // Answers 1, 2 or 3 for the buttons, anything else when closed.
    virtual void askThree (const juce::String& title, const juce::String& text, const juce::String& first,
                           const juce::String& second, const juce::String& third, std::function<void (int)> onResult) = 0;
    // The confirm button's text follows the box; the answer is (confirmed, ticked).
    virtual void askWithCheckbox (const juce::String& title, const juce::String& text, const juce::String& okText,
                                  const juce::String& cancelText, const juce::String& checkboxText, bool ticked,
                                  std::function<juce::String (bool)> okTextForState,
                                  std::function<void (bool, bool)> onResult) = 0;
    // One existing directory, or a File() when cancelled.
    virtual void chooseFolder (const juce::String& title, const juce::File& start, std::function<void (juce::File)> onChosen) = 0;
};

// The window's own: the message dialog over the parent and the system's folder
// chooser, which lives until its callback has returned.
std::unique_ptr<FolderQuestions> makeWindowFolderQuestions (juce::Component& parent);
} // namespace quillo::ui
