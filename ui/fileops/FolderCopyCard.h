#pragma once

#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quillo::ui
{
// The progress card of a folder copy in the window's lower right corner: the counts,
// a bar and a Stop button. It copies nothing; its owner sets the counts, repaints it
// and decides what stopping means. Message thread only.
class FolderCopyCard : public juce::Component
{
public:
    FolderCopyCard();
    ~FolderCopyCard() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // "Copying 3 of 12 files..." for the counts now.
    juce::String progressText() const;

    std::function<void()> onStop;
    int filesDone = 0;
    int filesTotal = 0;

    // Set first thing by the destructor, so a click already queued does nothing.
    const std::shared_ptr<std::atomic<bool>> cancelFlag = std::make_shared<std::atomic<bool>> (false);
    StyledButton stopButton;
};
} // namespace quillo::ui
