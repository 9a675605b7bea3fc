#pragma once

#include "ui/toolkit/OneLineText.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
// The card of "Export Folder with Transformations": choose a target, follow the
// export, read its result. Covers the window and takes every click. Message thread.
class FolderExportOverlay : public juce::Component
{
public:
    enum State { choosing = 0, running = 1, finished = 2 };

    FolderExportOverlay (int fileCount, juce::String changesSummary);

    void setTarget (const juce::File& target);
    void setTargetError (const juce::String& text);
    void showRunning (int total);
    void showFinished (int exported, int skipped, bool wasCancelled, const juce::File& target);
    void layoutButtons();

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // The card's bounds for the current state (the overlay's own coordinates).
    juce::Rectangle<int> cardBounds() const;

    // The texts of the current state drawn on one line each (titles, counts, the target),
    // with where paint draws them and in what colour.
    struct Line
    {
        OneLineText text;
        int top, height;
        juce::Colour colour;
    };
    std::vector<Line> oneLineTexts() const;

    std::function<void()> onChooseTarget;
    std::function<void (const juce::File&)> onStart;
    std::function<void()> onCancel;
    std::function<void (const juce::File&)> onShow;

    int state = choosing;
    int fileCount = 0;
    juce::String changesSummary, targetPath, errorText;
    int progressDone = 0, progressTotal = 0, exportedCount = 0, skippedCount = 0;
    bool cancelled = false;

    StyledButton choose { "folderExportChoose", StyledButton::Secondary };
    StyledButton cancel { "folderExportCancel", StyledButton::Secondary };
    StyledButton start { "folderExportStart", StyledButton::Primary };
    StyledButton show { "folderExportShow", StyledButton::Secondary };
    StyledButton close { "folderExportClose", StyledButton::Primary };
};
} // namespace quillo::ui
