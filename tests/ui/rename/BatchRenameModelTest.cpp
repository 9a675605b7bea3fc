/*
 * Walks the rename model through its states with plain data, touching no files and running no real
 * batch. Inputs go in through setInputs, recompute turns them and the settings into a preview,
 * startRename hands out the items to rename, and finish takes a result built by hand. The order
 * matters: ticks and edits are followed by a recompute before the preview is read, and a batch
 * must have been started before its result is given. The helpers build the inputs, a ready preview
 * and the results that the tests share.
 */
#include "ui/rename/BatchRenameModel.h"

#include <gtest/gtest.h>

namespace
{
using quillo::ui::BatchRenameModel;
using quillo::ui::BatchRenameRow;
using State = BatchRenameModel::State;
using Tone = BatchRenameModel::Tone;
using Outcome = BatchRenameModel::Outcome;

// Builds loaded inputs from paths alone. Ids start at 1, so row 0 has id 1 and row 2 has id 3,
// which keeps ids and row indexes from being mistaken for each other. Each file is also listed
// under its parent folder's full path, as the names already present there.
RenameInputs inputsAt (const std::vector<juce::String>& paths)
{
    RenameInputs in;
    in.loaded = true;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        QuilloRename::PreviewInput input;
        input.id = (int) i + 1;
        input.path = paths[i];
        const juce::File file (paths[i]);
        input.facts.oldName = file.getFileNameWithoutExtension();
        input.facts.extension = file.getFileExtension();
        in.folderNames[file.getParentDirectory().getFullPathName()].add (file.getFileName());
        in.inputs.push_back (input);
    }
    return in;
}

const auto kitSettings = QuilloRename::RenameSettings::oneNameDefaults ("Kit");

// Three files of one folder previewed as "Kit 001.mid" ...
BatchRenameModel previewedKit()
{
    // Until recompute has run, the summary still says that file info is loading, so both calls are
    // needed for a usable preview.
    BatchRenameModel model (3);
    model.setInputs (inputsAt ({ "/lib/a/x.mid", "/lib/a/y.mid", "/lib/a/z.mid" }));
    model.recompute (kitSettings);
    return model;
}

// The first entries up to the renamed count succeed and the rest never ran: (1, 2) gives renamed,
// notRun. Entries follow the order of the items sent, not the rows of the list.
BatchRenameRunner::Result batchResultOf (int renamed, int total, const juce::String& error = {})
{
    BatchRenameRunner::Result r;
    for (int i = 0; i < total; ++i)
        r.entries.push_back ({ i < renamed ? BatchRenameRunner::EntryState::renamed : BatchRenameRunner::EntryState::notRun, {} });
    r.error = error;
    return r;
}

TEST (BatchRenameModel, LoadedInputsPreviewAndTheFolderTextNamesWhereTheyAre)
{
    struct Case
    {
        const char* name;
        bool loaded;
        std::vector<juce::String> paths;
        bool previews;
        const char* folder;
        const char* summary;
        Tone tone;
    };
    // One folder is shown by its last path part, several by their number. With no files or an
    // unreadable library there is nothing to preview, so setInputs returns false and the model
    // goes straight to finished; only the unreadable case raises the alarm tone.
    const Case cases[] = {
        { "one folder", true, { "/lib/a/x.mid", "/lib/a/y.mid" }, true, "Folder: a", "Loading file info...", Tone::quiet },
        { "two folders", true, { "/lib/a/x.mid", "/lib/b/y.mid" }, true, "2 folders", "Loading file info...", Tone::quiet },
        { "no files", true, {}, false, "", "No library files in this folder.", Tone::quiet },
        { "unreadable", false, {}, false, "", "Could not read the library.", Tone::alarm },
    };
    for (const auto& c : cases)
    {
        BatchRenameModel model (5);
        auto in = inputsAt (c.paths);
        in.loaded = c.loaded;
        EXPECT_EQ (model.setInputs (in), c.previews) << c.name;
        EXPECT_EQ (model.getState(), c.previews ? State::previewing : State::finished) << c.name;
        EXPECT_EQ (model.getFolderText(), juce::String (c.folder)) << c.name;
        EXPECT_EQ (model.getSummaryText(), juce::String (c.summary)) << c.name;
        EXPECT_EQ (model.getDetailTone(), c.tone) << c.name;
        // The count given to the constructor, 5, yields to the number of inputs that arrived.
        EXPECT_EQ (model.getFileCount(), (int) c.paths.size()) << c.name;
        EXPECT_FALSE (model.finishedView()) << c.name << ": nothing ran";
    }
}

TEST (BatchRenameModel, TicksAndHandEditsChangeThePreviewAndOutOfRangeRowsAreIgnored)
{
    auto model = previewedKit();
    EXPECT_EQ (model.getPreview().rows[1].newName, "Kit 002.mid");
    EXPECT_EQ (model.renameButtonText(), "Rename 3 files");

    // With three rows the valid indexes are 0 to 2, so -1 and 3 are the nearest ones outside.
    EXPECT_FALSE (model.toggleIncluded (-1));
    EXPECT_FALSE (model.toggleIncluded (3));
    EXPECT_FALSE (model.editName (3, "x", kitSettings));
    ASSERT_TRUE (model.toggleIncluded (0));
    ASSERT_TRUE (model.editName (2, "  Snare  ", kitSettings));
    // The tick and the edit change the inputs; the preview rows and the summary are checked after
    // this call rebuilds them.
    model.recompute (kitSettings);
    EXPECT_EQ (model.describeRow (0).kind, BatchRenameRow::excluded);
    EXPECT_EQ (model.describeRow (0).newName, "x.mid");
    EXPECT_EQ (model.describeRow (2).remark, "Edited by hand");
    EXPECT_EQ (model.getSummaryText(), "2 of 3 files will be renamed");

    // Row 2 still holds the hand edit from above. Typing the name the rules would give is accepted
    // but clears that edit, so the row follows the rules again.
    const auto ruleMade = model.ruleNamesFor (kitSettings)[2].name;
    ASSERT_TRUE (model.editName (2, ruleMade, kitSettings));
    EXPECT_EQ (model.getInputs().inputs[2].manualName, juce::String()) << "the rules' own name is no hand edit";
}

TEST (BatchRenameModel, AConflictBlocksTheBatch)
{
    BatchRenameModel model (2);
    auto in = inputsAt ({ "/lib/a/x.mid", "/lib/a/y.mid" });
    // The folder already holds the name the rules give to x.mid, and no loaded file owns it, so
    // the first row collides with it.
    in.folderNames["/lib/a"].add ("Kit 001.mid");
    model.setInputs (in);
    model.recompute (kitSettings);
    EXPECT_EQ (model.getDetailTone(), Tone::alarm);
    EXPECT_FALSE (model.canApply());
    EXPECT_FALSE (model.startRename().has_value());
    EXPECT_EQ (model.getState(), State::previewing);
}

TEST (BatchRenameModel, TheBatchSendsTheRenamedRowsAndMarksOnlyThoseInTheResult)
{
    auto model = previewedKit();
    // Unticking the middle row makes batch positions and rows differ: item 1 of the batch is row 2
    // of the list.
    model.toggleIncluded (1);
    model.recompute (kitSettings);
    auto items = model.startRename();
    ASSERT_TRUE (items.has_value());
    ASSERT_EQ (items->size(), 2u);
    EXPECT_EQ ((*items)[0].id, 1);
    EXPECT_EQ ((*items)[1].id, 3);
    EXPECT_EQ ((*items)[1].newName, model.getPreview().rows[2].newName);
    EXPECT_EQ (model.getState(), State::renaming);
    EXPECT_EQ (model.getSummaryText(), "Renaming... 0 of 2 files");
    EXPECT_FALSE (model.startRename().has_value()) << "one batch at a time";

    model.showProgress (1, 2);
    EXPECT_EQ (model.getSummaryText(), "Renaming... 1 of 2 files");
    model.finish (batchResultOf (1, 2));
    EXPECT_EQ (model.getOutcome(), Outcome::someRenamed);
    EXPECT_TRUE (model.finishedView());
    EXPECT_EQ (model.titleText(), "1 file renamed");
    // Two entries have to be spread over three rows. Entry 0 belongs to row 0 and entry 1, which
    // never ran, to row 2, where it counts as failed; row 1 is skipped without using up an entry.
    const auto rows = model.resultRows (batchResultOf (1, 2));
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].kind, BatchRenameRow::renamed);
    EXPECT_EQ (rows[1].kind, BatchRenameRow::excluded) << "never sent";
    EXPECT_EQ (rows[2].kind, BatchRenameRow::failed);
}

TEST (BatchRenameModel, TheOutcomeAndTheDetailToneFollowTheResult)
{
    struct Case
    {
        const char* name;
        int renamed;
        const char* error;
        Outcome outcome;
        Tone tone;
    };
    // Without an error the count decides: 3 of 3 is all, 2 is some, 0 is failed. An error means
    // failed even when a file was renamed, and it raises the alarm tone unless its text is "busy".
    // The number done is kept in either case.
    const Case cases[] = {
        { "all", 3, "", Outcome::allRenamed, Tone::quiet },
        { "stopped", 2, "", Outcome::someRenamed, Tone::quiet },
        { "none", 0, "", Outcome::failed, Tone::quiet },
        { "busy", 0, "busy", Outcome::failed, Tone::quiet },
        { "error", 1, "disk full", Outcome::failed, Tone::alarm },
    };
    for (const auto& c : cases)
    {
        auto model = previewedKit();
        ASSERT_TRUE (model.startRename().has_value()) << c.name;
        model.finish (batchResultOf (c.renamed, 3, c.error));
        EXPECT_EQ (model.getState(), State::finished) << c.name;
        EXPECT_EQ (model.getOutcome(), c.outcome) << c.name;
        EXPECT_EQ (model.getDetailTone(), c.tone) << c.name;
        EXPECT_EQ (model.getRenameDone(), c.renamed) << c.name;
    }
}

TEST (BatchRenameModel, TitlesCountTheFiles)
{
    // No inputs have been set here, so the texts rest on the constructor's count: 0 leaves the
    // number out and 1 takes the singular.
    EXPECT_EQ (BatchRenameModel (0).titleText(), "Rename Files");
    EXPECT_EQ (BatchRenameModel (1).titleText(), "Rename 1 file");
    EXPECT_EQ (BatchRenameModel (4).titleText(), "Rename 4 files");
    EXPECT_EQ (BatchRenameModel (4).renameButtonText(), "Rename 4 files") << "while loading, the count asked for";
}
} // namespace
