#pragma once

#include "tests/support/ComponentTree.h"
#include "tests/support/MessagePump.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

namespace quillo::test
{
// The newest message dialog over a window's top-level component, its texts and its
// answer buttons, as the window suites use them. Message thread.
inline ui::QuilloMessageDialog* newestDialog (juce::Component& window)
{
    auto dialogs = childrenOf<ui::QuilloMessageDialog> (*window.getTopLevelComponent());
    return dialogs.empty() ? nullptr : dialogs.back();
}

// The dialog's texts (title, message), joined by "|".
inline juce::String newestDialogText (juce::Component& window)
{
    juce::StringArray texts;
    if (auto* d = newestDialog (window))
        for (auto* label : childrenOf<juce::Label> (*d))
            texts.add (label->getText());
    return texts.joinIntoString ("|");
}

// Types the text into the dialog's fields when one is given, clicks its button with
// this text and lets the answer arrive.
inline void answerNewestDialog (juce::Component& window, const juce::String& buttonText, const juce::String& typed = {})
{
    auto* d = newestDialog (window);
    ASSERT_NE (d, nullptr) << "no dialog for " << buttonText;
    if (typed.isNotEmpty())
        for (auto* field : childrenOf<juce::TextEditor> (*d))
            field->setText (typed);
    for (auto* button : childrenOf<ui::StyledButton> (*d))
        if (button->getButtonText() == buttonText)
        {
            button->triggerClick();
            drainQueuedMessages();
            return;
        }
    FAIL() << "no button " << buttonText;
}
} // namespace quillo::test
