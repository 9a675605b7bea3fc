/*
 * Puts the sidebar's folder questions to the user through message dialogs and a folder chooser.
 * makeWindowFolderQuestions returns the implementation as a FolderQuestions, so callers see only
 * that interface. The message methods pass their arguments straight on, while chooseFolder keeps
 * state: its chooser has to stay alive until the answer arrives.
 */
#include "ui/sidebar/FolderQuestions.h"

#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
namespace
{
class WindowFolderQuestions : public FolderQuestions
{
public:
    explicit WindowFolderQuestions (juce::Component& p) : parent (&p) {}

    void tell (const juce::String& title, const juce::String& text) override
    {
        QuilloMessageDialog::show (parent.getComponent(), title, text, nullptr);
    }

    void askOkCancel (const juce::String& title, const juce::String& text, const juce::String& okText, const juce::String& cancelText,
                      std::function<void (bool)> onResult) override
    {
        QuilloMessageDialog::showOkCancel (parent.getComponent(), title, text, okText, cancelText, std::move (onResult));
    }

    void askThree (const juce::String& title, const juce::String& text, const juce::String& first, const juce::String& second,
                   const juce::String& third, std::function<void (int)> onResult) override
    {
        QuilloMessageDialog::showThreeButton (parent.getComponent(), title, text, first, second, third, std::move (onResult));
    }

    void askWithCheckbox (const juce::String& title, const juce::String& text, const juce::String& okText, const juce::String& cancelText,
                          const juce::String& checkboxText, bool ticked, std::function<juce::String (bool)> okTextForState,
                          std::function<void (bool, bool)> onResult) override
    {
        QuilloMessageDialog::showOkCancelWithCheckbox (parent.getComponent(), title, text, okText, cancelText, checkboxText, ticked,
                                                       std::move (okTextForState), std::move (onResult));
    }

    void chooseFolder (const juce::String& title, const juce::File& start, std::function<void (juce::File)> onChosen) override
    {
        // Only one chooser is held at a time; one left from an earlier call is given up before the
        // next is made.
        retire (std::move (chooser));
        chooser = std::make_unique<juce::FileChooser> (title, start, juce::String());
        // Returns at once, with the dialog still open. The FileChooser must outlive it, which is
        // why it is a member and not a local.
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              [this, onChosen = std::move (onChosen)] (const juce::FileChooser& done)
                              {
                                  const auto result = done.getResult();
                                  // Copied to a local and called last, after the result is read
                                  // and the member is empty again, so the callback may itself call
                                  // chooseFolder.
                                  auto callback = onChosen;
                                  retire (std::move (chooser));
                                  if (callback)
                                      callback (result.isDirectory() ? result : juce::File());
                              });
    }

private:
    // Deleting a chooser inside its own callback pulls the ground from under it: it goes on a later turn.
    static void retire (std::unique_ptr<juce::FileChooser> old)
    {
        // The lambda does nothing itself; its capture keeps the chooser alive until the posted
        // call is destroyed. The shared_ptr keeps the lambda copyable, which a captured unique_ptr
        // would not.
        if (old != nullptr)
            WindowWorkers::postIfAlive ({}, [gone = std::shared_ptr<juce::FileChooser> (std::move (old))] {});
    }

    // Turns null when the component is deleted, so a late question does not use a dangling
    // pointer.
    juce::Component::SafePointer<juce::Component> parent;
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace

std::unique_ptr<FolderQuestions> makeWindowFolderQuestions (juce::Component& parent)
{
    return std::make_unique<WindowFolderQuestions> (parent);
}
} // namespace quillo::ui
