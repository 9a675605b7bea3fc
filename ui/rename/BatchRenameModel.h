#pragma once

#include "core/rename/RenamePreview.h"
#include "library/rename/BatchRenameRunner.h"
#include "library/rename/RenameInputs.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quillo::ui
{
// One row of the preview as the list shows it.
struct BatchRenameRow
{
    enum Kind { plain = 0, note = 1, conflict = 2, excluded = 3, renamed = 4, failed = 5 };

    juce::String oldName;
    juce::String newName;
    juce::String remark;
    int kind = plain;
    bool included = true;
};

// What the batch-rename dialog shows and runs, without a window: the inputs with
// their ticks and hand edits, the preview under the settings the dialog hands in,
// the step of the batch (loading, previewing, renaming, finished) with its texts,
// and what the dialog saves (the plain card, the information order, whether the
// custom rules were touched, the chosen left width). Message thread.
class BatchRenameModel
{
public:
    enum class State { loading = 0, previewing = 1, renaming = 2, finished = 3 };
    // How the footer's detail text is coloured.
    enum class Tone { quiet, good, alarm };
    // How a finished batch went.
    enum class Outcome { allRenamed, someRenamed, failed };

    explicit BatchRenameModel (int fileCount);

    //==== The inputs and the preview =============================================
    // Takes the loaded inputs; true when they can be previewed (the dialog then
    // recomputes), else the batch is finished with the reason in the texts.
    bool setInputs (RenameInputs loaded);
    // A fresh preview of the inputs under the settings, with its counts and texts.
    void recompute (const QuilloRename::RenameSettings& settings);
    // The rules' names of the inputs under the settings; made again only when the
    // settings or the inputs changed.
    const std::vector<QuilloRename::RuleName>& ruleNamesFor (const QuilloRename::RenameSettings& settings);
    // The preview's row as the list shows it.
    BatchRenameRow describeRow (size_t row) const;
    std::vector<BatchRenameRow> previewRows() const;
    // Flips a row's tick; false out of range.
    bool toggleIncluded (int row);
    // Sets every tick the mode gives; false unless previewing.
    bool applySelection (QuilloRename::SelectMode mode);
    // A hand edit; the rules' own name typed again clears it. False out of range.
    bool editName (int row, const juce::String& text, const QuilloRename::RenameSettings& settings);

    const RenameInputs& getInputs() const noexcept { return inputs; }
    const QuilloRename::Preview& getPreview() const noexcept { return preview; }
    int getFileCount() const noexcept { return fileCount; }
    int getSureCount() const noexcept { return sureCount; }
    int getNotesCount() const noexcept { return notesCount; }
    bool manyInputs() const noexcept;

    //==== The batch ==============================================================
    State getState() const noexcept { return state; }
    bool isPreviewing() const noexcept { return state == State::previewing; }
    bool canApply() const noexcept { return state == State::previewing && preview.canApply; }
    // The items to rename, the batch then running; none unless it can apply.
    std::optional<std::vector<BatchRenameRunner::Item>> startRename();
    void showProgress (int done, int total);
    void stopRequested();
    void finish (const BatchRenameRunner::Result& result);
    Outcome getOutcome() const noexcept { return outcome; }
    // The rows after the batch, each sent row marked renamed or not.
    std::vector<BatchRenameRow> resultRows (const BatchRenameRunner::Result& result) const;
    int getRenameTotal() const noexcept { return renameTotal; }
    int getRenameDone() const noexcept { return renameDone; }
    // A finished batch that ran shows its result instead of the preview.
    bool finishedView() const noexcept { return state == State::finished && renameTotal > 0; }

    //==== The texts ==============================================================
    juce::String titleText() const;
    juce::String renameButtonText() const;
    const juce::String& getFolderText() const noexcept { return folderText; }
    const juce::String& getSummaryText() const noexcept { return summaryText; }
    const juce::String& getDetailText() const noexcept { return detailText; }
    Tone getDetailTone() const noexcept { return detailTone; }

    //==== What the dialog saves ==================================================
    QuilloRename::RenameCard getPlainCard() const noexcept { return plainCard; }
    void setPlainCard (QuilloRename::RenameCard card) noexcept { plainCard = card; }
    const std::vector<QuilloRename::InfoPart>& getInfoOrder() const noexcept { return infoOrder; }
    void setInfoOrder (std::vector<QuilloRename::InfoPart> order) { infoOrder = std::move (order); }
    // The parts the chips show, in their new order, placed into the whole order.
    void reorderInfo (const std::vector<QuilloRename::InfoPart>& visibleOrder);
    bool areRulesTouched() const noexcept { return rulesTouched; }
    void setRulesTouched (bool touched) noexcept { rulesTouched = touched; }
    // 0: the default width.
    int getLeftWidth() const noexcept { return leftWidth; }
    void setLeftWidth (int width) noexcept { leftWidth = width; }

private:
    int fileCount = 0;
    juce::String folderText;
    State state = State::loading;
    RenameInputs inputs;
    QuilloRename::Preview preview;
    // The rules' names of the inputs, with the settings they were made under: a preview
    // under the same settings on the same inputs makes none again.
    std::vector<QuilloRename::RuleName> ruleNames;
    std::optional<QuilloRename::RenameSettings> ruleNamesSettings;
    int sureCount = 0;
    int notesCount = 0;

    int renameTotal = 0;
    int renameDone = 0;
    std::vector<size_t> sentRows;
    Outcome outcome = Outcome::allRenamed;

    juce::String summaryText, detailText;
    Tone detailTone = Tone::quiet;

    QuilloRename::RenameCard plainCard = QuilloRename::RenameCard::fileInfo;
    std::vector<QuilloRename::InfoPart> infoOrder;
    bool rulesTouched = false;
    int leftWidth = 0;
};

// The remark of a rename note, and of a conflict status; empty for other values.
juce::String remarkForNote (QuilloRename::RenameNote note);
juce::String remarkForStatus (QuilloRename::PlanStatus status);
} // namespace quillo::ui
