#pragma once

#include "core/rename/RenamePreview.h"
#include "library/rename/BatchRenameRunner.h"
#include "library/rename/RenameInputs.h"
#include "ui/rename/BatchRenameCards.h"
#include "ui/rename/BatchRenameDivider.h"
#include "ui/rename/BatchRenameModel.h"
#include "ui/rename/BatchRenamePreviewList.h"
#include "ui/rename/BatchRenameResultBanner.h"
#include "ui/rename/BatchRenameRules.h"
#include "ui/toolkit/OneLineText.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// The modal batch-rename dialog: naming cards or custom rules on the left, the live
// preview on the right, then confirmation, progress and the result. It draws a
// BatchRenameModel and hands it the settings its cards and rules show. It never touches
// the disk or the library: its opener delivers the inputs, the progress and the result
// and runs the batch through onRename and onStop. Message thread only.
namespace quillo::ui
{
class BatchRenameDialog : public juce::Component, public juce::Timer
{
public:
    using State = BatchRenameModel::State;

    explicit BatchRenameDialog (int fileCount);
    ~BatchRenameDialog() override;

    void restore (const juce::var& saved);
    void setInputs (RenameInputs loaded);
    void showProgress (int done, int total);
    void showFinished (const BatchRenameRunner::Result& result);
    juce::var saveState() const;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;

    // The left pane's width: the chosen one or the default, kept within the dialog.
    int effectiveLeftWidth() const;
    QuilloRename::RenameSettings currentSettings() const;
    juce::String titleText() const { return state.titleText(); }

    //==== What the dialog shows ==================================================
    BatchRenameModel& model() noexcept { return state; }
    const BatchRenameModel& model() const noexcept { return state; }
    juce::Colour detailColour() const;
    BatchRenameCards& getCards() noexcept { return cards; }
    BatchRenamePreviewList& getPreviewList() noexcept { return previewList; }
    BatchRenameDivider& getDivider() noexcept { return divider; }
    BatchRenameResultBanner& getResultBanner() noexcept { return resultBanner; }
    StyledButton& getCancelButton() noexcept { return cancelButton; }
    StyledButton& getRenameButton() noexcept { return renameButton; }
    StyledButton& getStopButton() noexcept { return stopButton; }
    StyledButton& getCloseButton() noexcept { return closeButton; }
    StyledButton& getSelectAllButton() noexcept { return selectAllButton; }
    StyledButton& getSelectNoneButton() noexcept { return selectNoneButton; }
    StyledButton& getSelectSureButton() noexcept { return selectSureButton; }
    StyledButton& getInvertButton() noexcept { return invertButton; }
    juce::Rectangle<int> getSelectBarBounds() const noexcept { return selectBarBounds; }
    // The header's title and folder, the pane heading and the hint beside it (while previewing),
    // the legend's entries, the select bar's "Select:" and remarks count (when shown) and the
    // footer's summary and detail: each drawn on one line.
    struct DrawnTexts
    {
        OneLineText title, folder, heading;
        std::optional<OneLineText> hint;
        std::vector<OneLineText> legend; // in the order of legendEntries
        OneLineText select;
        std::optional<OneLineText> remarks;
        OneLineText summary, detail;
        juce::Rectangle<int> progressTrack; // empty unless renaming
    };
    DrawnTexts drawnTexts() const;

    std::function<void (std::vector<BatchRenameRunner::Item>)> onRename;
    std::function<void()> onStop;

private:
    struct Panel
    {
        int wClamped, hClamped, pw, ph, x0, y0;
    };
    Panel panel() const;
    void recomputePreview();
    void updateSelectBar();
    void updateButtons();
    void applySelection (QuilloRename::SelectMode mode);
    void resetRules();
    void reorderInfo (const std::vector<QuilloRename::InfoPart>& visibleOrder);
    void showInfoOrder();
    void confirmRename();
    void startRename();
    void schedulePreview();
    void openCustomRules();
    void layoutSelectBar (int x, int y, int rw, int& r);
    void layoutFooterButtons();
    std::vector<StyledButton*> visibleFooterButtons() const;
    std::vector<std::pair<juce::Colour, juce::String>> legendEntries() const;

    BatchRenameModel state;
    int dragStartWidth = 0;
    BatchRenameCards cards;
    juce::Viewport cardsViewport;
    BatchRenameRules rules;
    BatchRenamePreviewList previewList;
    BatchRenameDivider divider;
    BatchRenameResultBanner resultBanner;
    StyledButton cancelButton, renameButton, stopButton, closeButton;
    StyledButton selectAllButton, selectNoneButton, selectSureButton, invertButton;
    juce::Rectangle<int> selectBarBounds;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BatchRenameDialog)
};
} // namespace quillo::ui
