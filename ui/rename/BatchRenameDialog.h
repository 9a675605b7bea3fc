#pragma once

#include "core/rename/RenamePreview.h"
#include "library/rename/BatchRenameRunner.h"
#include "library/rename/RenameInputs.h"
#include "ui/rename/BatchRenameCards.h"
#include "ui/rename/BatchRenameDivider.h"
#include "ui/rename/BatchRenamePreviewList.h"
#include "ui/rename/BatchRenameResultBanner.h"
#include "ui/rename/BatchRenameRules.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// The modal batch-rename dialog: naming cards or custom rules on the left, the live
// preview on the right, then confirmation, progress and the result. It never touches
// the disk or the library: its opener delivers the inputs, the progress and the result
// and runs the batch through onRename and onStop. Message thread only.
namespace quillo::ui
{
class BatchRenameDialog : public juce::Component, public juce::Timer
{
public:
    enum class State { loading = 0, previewing = 1, renaming = 2, finished = 3 };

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
    const std::vector<QuilloRename::RuleName>& currentRuleNames();
    juce::String titleText() const;

    std::function<void (std::vector<BatchRenameRunner::Item>)> onRename;
    std::function<void()> onStop;
    int fileCount = 0;
    juce::String folderText;
    State state = State::loading;
    RenameInputs inputs;
    QuilloRename::Preview preview;
    // The rules' names of the inputs, with the settings they were made under: a preview
    // under the same settings on the same inputs makes none again.
    std::vector<QuilloRename::RuleName> ruleNames;
    std::optional<QuilloRename::RenameSettings> ruleNamesSettings;
    QuilloRename::RenameCard plainCard = QuilloRename::RenameCard::fileInfo;
    std::vector<QuilloRename::InfoPart> infoOrder;
    bool rulesTouched = false;
    int leftWidth = 0;
    int dragStartWidth = 0;
    int renameTotal = 0;
    int renameDone = 0;
    std::vector<size_t> sentRows;
    juce::String summaryText, detailText;
    juce::Colour detailColour { 0xff8a8a8a };
    BatchRenameCards cards;
    juce::Viewport cardsViewport;
    BatchRenameRules rules;
    BatchRenamePreviewList previewList;
    BatchRenameDivider divider;
    BatchRenameResultBanner resultBanner;
    StyledButton cancelButton, renameButton, stopButton, closeButton;
    StyledButton selectAllButton, selectNoneButton, selectSureButton, invertButton;
    juce::Rectangle<int> selectBarBounds;
    int sureCount = 0;
    int notesCount = 0;

private:
    struct Panel
    {
        int wClamped, hClamped, pw, ph, x0, y0;
    };
    Panel panel() const;
    bool finishedView() const;
    void recomputePreview();
    BatchRenamePreviewList::Row describeRow (size_t row) const;
    void updateSelectBar();
    void updateButtons();
    void applySelection (QuilloRename::SelectMode mode);
    void resetRules();
    void reorderInfo (const std::vector<QuilloRename::InfoPart>& visibleOrder);
    void confirmRename();
    void startRename();
    void schedulePreview();
    void openCustomRules();
    void editName (int row, const juce::String& text);
    void layoutSelectBar (int x, int y, int rw, int& r);
    void layoutFooterButtons();
    std::vector<StyledButton*> visibleFooterButtons() const;
    void paintFooterStatus (juce::Graphics&, int yf, int hf) const;
    void paintLegend (juce::Graphics&, int x, int yl, int hl) const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BatchRenameDialog)
};

// The remark of a rename note, and of a conflict status; empty for other values.
juce::String remarkForNote (QuilloRename::RenameNote note);
juce::String remarkForStatus (QuilloRename::PlanStatus status);
} // namespace quillo::ui
