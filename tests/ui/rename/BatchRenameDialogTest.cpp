/*
 * Drives the batch rename dialog through its whole life: inputs arrive, a preview is computed, the
 * user edits or excludes rows, a rename starts and a result is shown. The model holds the state,
 * texts and preview; the dialog lays out the cards, the preview list and the footer and mirrors
 * the model in them. No file is renamed here: `onRename` hands out the items, and the tests feed
 * progress and results back by hand. A result is shown only after `startRename`, and large lists
 * recompute after a quiet period, so some tests pump messages. Only the tests with a window need a
 * display.
 */
#include "ui/rename/BatchRenameDialog.h"

#include "core/rename/RenameSettingsJson.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

using QuilloRename::RenameCard;
using quillo::test::mouseEventAt;
using quillo::test::TestWindow;
using quillo::ui::BatchRenameDialog;
using quillo::ui::BatchRenameResultBanner;
using Row = quillo::ui::BatchRenamePreviewList::Row;
using State = BatchRenameDialog::State;

namespace
{
// Makes files with complete facts, so no row has a remark unless a test removes something. Ids
// count from 1 while names count from 0: id 1 is "take0.mid". Each file's present name is also
// listed for its folder, as it would be on disk.
RenameInputs makeInputs (int count, const juce::String& folder = "/lib/loops")
{
    RenameInputs in;
    in.loaded = true;
    for (int i = 0; i < count; ++i)
    {
        QuilloRename::PreviewInput input;
        input.id = i + 1;
        input.facts.oldName = "take" + juce::String (i);
        input.facts.extension = ".mid";
        input.facts.type = "bass";
        input.facts.tempo = 124;
        input.facts.key = "F min";
        input.facts.bars = 4;
        input.path = folder + "/" + input.facts.oldName + ".mid";
        in.folderNames[folder].add (input.facts.oldName + ".mid");
        in.inputs.push_back (input);
    }
    return in;
}

juce::var plainRulesState()
{
    // Custom rules with every block off: each name stays as it is.
    QuilloRename::RenameSettings off;
    off.useInfo = false;
    auto state = new juce::DynamicObject();
    state->setProperty ("card", "custom");
    state->setProperty ("custom", QuilloRename::settingsToVar (off));
    return juce::var (state);
}

// The first `renamed` entries succeeded and the rest never ran, as after a stop: `resultOf (1, 3)`
// gives one renamed and two not run.
BatchRenameRunner::Result resultOf (int renamed, int total, const juce::String& error = {})
{
    BatchRenameRunner::Result r;
    for (int i = 0; i < total; ++i)
        r.entries.push_back ({ i < renamed ? BatchRenameRunner::EntryState::renamed : BatchRenameRunner::EntryState::notRun, {} });
    r.error = error;
    return r;
}

// Aims at the card's present bounds, so the dialog needs a size before this is called.
void clickCard (BatchRenameDialog& d, int card)
{
    d.getCards().mouseUp (mouseEventAt (d.getCards(), d.getCards().cardBounds[(size_t) card].getCentre().toFloat()));
}

} // namespace

TEST (BatchRenameDialog, LeftPaneWidthByDialogWidth)
{
    struct Case
    {
        int W, saved, expected;
    };
    // A saved width of 0 means none, and the dialog picks its own. A saved one is limited on both
    // sides: at 1200 the pane is 1160 wide and the preview keeps 420, so 900 becomes 740. At 700
    // even a saved 900 ends at 300, the smallest width.
    for (auto c : { Case { 789, 0, 300 }, Case { 790, 0, 300 }, Case { 1200, 0, 392 }, Case { 1200, 900, 740 },
                    Case { 700, 900, 300 }, Case { 1600, 2000, 980 } })
    {
        BatchRenameDialog d (3);
        d.model().setLeftWidth (c.saved);
        d.setSize (c.W, 700);
        EXPECT_EQ (d.effectiveLeftWidth(), c.expected) << c.W << " " << c.saved;
    }
}

TEST (BatchRenameDialog, DividerDragClampsAndSeamFollows)
{
    BatchRenameDialog d (3);
    d.setSize (1200, 700);
    d.getDivider().mouseDown (mouseEventAt (d.getDivider(), { 4.0f, 100.0f }));
    // A drag of 1000 to the right runs far past the limit and stops at 740; the one to the left,
    // from the same press point, stops at 300.
    d.getDivider().mouseDrag (quillo::test::mouseEventFrom (d.getDivider(), { 4.0f, 100.0f }, { 1004.0f, 100.0f }));
    EXPECT_EQ (d.model().getLeftWidth(), 1200 - 460);
    d.getDivider().mouseDrag (quillo::test::mouseEventFrom (d.getDivider(), { 4.0f, 100.0f }, { -996.0f, 100.0f }));
    EXPECT_EQ (d.model().getLeftWidth(), 300);

    const auto image = d.createComponentSnapshot (d.getLocalBounds());
    // The pane is centred in the dialog, so 20 pixels of dimmed background remain on each side,
    // and the pixel at (5, 5) lies there.
    const auto x0 = (1200 - 1160) / 2;
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0x99000000));
    EXPECT_EQ (image.getPixelAt (x0 + 300, 300), juce::Colour (0xff3a3a3a));
    // The divider is 8 wide and centred on the seam at 300, so it can be grabbed 4 pixels to
    // either side of the line.
    EXPECT_EQ (d.getDivider().getBounds(), juce::Rectangle<int> (x0 + 296, 16 + 44, 8, 700 - 132));
}

TEST (BatchRenameDialog, FooterButtonsSitTenPixelsApart)
{
    BatchRenameDialog d (3);
    d.setSize (1200, 700);
    ASSERT_TRUE (d.getRenameButton().isVisible() && d.getCancelButton().isVisible());
    EXPECT_FALSE (d.getStopButton().isVisible());
    // The pane ends at 1180 and keeps 16 inside its edge, so the button ends at 1164.
    EXPECT_EQ (d.getRenameButton().getRight(), 20 + 16 + (1200 - 72));
    EXPECT_EQ (d.getRenameButton().getX() - d.getCancelButton().getRight(), 10);
    EXPECT_GE (d.getCancelButton().getWidth(), 80);
    // The count comes from the constructor, before the inputs are there. The button stays disabled
    // until `setInputs` has delivered them.
    EXPECT_EQ (d.getRenameButton().getButtonText(), "Rename 3 files");
    EXPECT_FALSE (d.getRenameButton().isEnabled());
}

TEST (BatchRenameDialog, LoadOutcomesWithoutFiles)
{
    struct Case
    {
        bool loaded;
        juce::String summary, detail;
        juce::uint32 colour;
    };
    // Both cases bring an empty list; only `loaded` tells a folder without files from a library
    // that couldn't be read. Either way the dialog goes straight to the finished state with just
    // the Close button.
    for (const auto& c : { Case { true, "No library files in this folder.", "", 0xff8a8a8a },
                           Case { false, "Could not read the library.", "Details are in the log.", 0xffe04040 } })
    {
        BatchRenameDialog d (4);
        d.setSize (1000, 700);
        RenameInputs in;
        in.loaded = c.loaded;
        d.setInputs (in);
        EXPECT_EQ (d.model().getState(), State::finished);
        EXPECT_EQ (d.model().getSummaryText(), c.summary);
        EXPECT_EQ (d.model().getDetailText(), c.detail);
        EXPECT_EQ (d.detailColour(), juce::Colour (c.colour));
        EXPECT_TRUE (d.getCloseButton().isVisible());
        EXPECT_FALSE (d.getRenameButton().isVisible() || d.getCancelButton().isVisible() || d.getSelectAllButton().isVisible());
        EXPECT_FALSE (d.getResultBanner().isVisible());
        EXPECT_EQ (d.titleText(), "Rename Files");
    }
}

TEST (BatchRenameDialog, PreviewTextsAndConflicts)
{
    BatchRenameDialog d (3);
    d.setSize (1200, 700);
    d.setInputs (makeInputs (3));
    EXPECT_EQ (d.model().getState(), State::previewing);
    EXPECT_EQ (d.model().getSummaryText(), "3 of 3 files will be renamed");
    EXPECT_EQ (d.model().getDetailText(), "Files are renamed on disk.");
    EXPECT_TRUE (d.getRenameButton().isEnabled());
    EXPECT_EQ (d.model().getFolderText(), "Folder: loops");
    EXPECT_TRUE (d.getSelectAllButton().isVisible());

    // Names already present in the folder make one, then two conflicts.
    for (int conflicts : { 1, 2 })
    {
        auto in = makeInputs (3);
        // The first dialog's preview tells which names the rules produce. With those names already
        // in the folder, the second dialog computes the same names and runs into them.
        for (int i = 0; i < conflicts; ++i)
            in.folderNames["/lib/loops"].add (d.model().getPreview().rows[(size_t) i].newName);
        BatchRenameDialog c (3);
        c.setSize (1200, 700);
        c.setInputs (in);
        // Singular and plural are separate whole sentences, so each can be translated on its own.
        EXPECT_EQ (c.model().getDetailText(), conflicts == 1 ? juce::String ("1 conflict. Fix or exclude it to continue.")
                                                : juce::String ("2 conflicts. Fix or exclude them to continue."));
        EXPECT_EQ (c.detailColour(), juce::Colour (0xffe04040));
        // A single conflict blocks the whole rename, not only the row that has it.
        EXPECT_FALSE (c.getRenameButton().isEnabled());
        EXPECT_EQ (c.getPreviewList().rows[0].kind, Row::conflict);
        EXPECT_EQ (c.getPreviewList().rows[0].remark, "Name already exists");
    }
}

TEST (BatchRenameDialog, RemarksReadInTheWindowsLanguage)
{
    const quillo::test::UiLanguageScope language ("de", true);
    // Each row lacks something else: the first is drums, where the remark names the type, the
    // second has no tempo, and the third lacks both key and bars, which shows how two remarks are
    // joined.
    auto in = makeInputs (3);
    in.inputs[0].facts.type = "drums";
    in.inputs[1].facts.tempo = 0;
    in.inputs[2].facts.key = {};
    in.inputs[2].facts.bars = 0;
    BatchRenameDialog d (3);
    d.setSize (1200, 700);
    d.setInputs (in);
    const auto& rows = d.getPreviewList().rows;
    // Stops the test before the indexing below if the list has another length.
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].remark, "Drums: keine Tonart");
    EXPECT_EQ (rows[1].remark, "Kein BPM");
    EXPECT_EQ (rows[2].remark, "Keine Tonart, Keine Takte");
}

TEST (BatchRenameDialog, NothingToRenameAndSelections)
{
    BatchRenameDialog d (2);
    d.setSize (1200, 700);
    // Restored before the inputs arrive, so the first preview already uses rules that change
    // nothing. Unchanged rows don't count as renames, hence "Rename 0 files" and a disabled
    // button.
    d.restore (plainRulesState());
    d.setInputs (makeInputs (2));
    EXPECT_EQ (d.model().getDetailText(), "Nothing to rename.");
    EXPECT_EQ (d.getRenameButton().getButtonText(), "Rename 0 files");
    EXPECT_FALSE (d.getRenameButton().isEnabled());
    EXPECT_EQ (d.getPreviewList().rows[0].remark, "Unchanged");

    BatchRenameDialog s (3);
    s.setSize (1200, 700);
    auto in = makeInputs (3);
    in.inputs[1].facts.keyUnsure = true;
    in.inputs[2].folderReadOnly = true;
    // Left out beforehand, so an inversion that ignored the read-only flag would switch this row
    // on and be noticed.
    in.inputs[2].included = false;
    s.setInputs (in);
    EXPECT_EQ (s.getSelectSureButton().getButtonText(), "Only sure ones (" + juce::String (s.model().getSureCount()) + ")");
    s.getInvertButton().triggerClick();
    // `triggerClick` only posts the click, so nothing is inverted until the queue runs.
    TestWindow::pump();
    EXPECT_FALSE (s.model().getInputs().inputs[0].included);
    EXPECT_FALSE (s.model().getInputs().inputs[2].included); // read-only rows keep their flag
}

TEST (BatchRenameDialog, HandEditsAndTickClicks)
{
    BatchRenameDialog d (2);
    d.setSize (1200, 700);
    d.setInputs (makeInputs (2));
    const auto ruleMade = d.model().getPreview().rows[0].newName;
    d.getPreviewList().onNameEdited (0, "  Mine  ");
    // Blanks at both ends are dropped before the name is stored.
    EXPECT_EQ (d.model().getInputs().inputs[0].manualName, "Mine");
    EXPECT_EQ (d.getPreviewList().rows[0].remark, "Edited by hand");
    // Typing the name the rules would give counts as taking the edit back: the stored name is
    // emptied and the row follows the rules again.
    d.getPreviewList().onNameEdited (0, ruleMade);
    EXPECT_EQ (d.model().getInputs().inputs[0].manualName, "");
    EXPECT_NE (d.getPreviewList().rows[0].remark, "Edited by hand");

    d.getPreviewList().onToggleRow (1);
    EXPECT_FALSE (d.model().getInputs().inputs[1].included);
    EXPECT_EQ (d.getPreviewList().rows[1].kind, Row::excluded);
    // An excluded row shows the file's present name, because nothing will happen to it.
    EXPECT_EQ (d.getPreviewList().rows[1].newName, "take1.mid");
    EXPECT_EQ (d.model().getSummaryText(), "1 of 2 files will be renamed");
}

TEST (BatchRenameDialog, ManyInputsRecomputeAfterQuiet)
{
    // The two sides of the limit: up to 300 files the preview is computed at once, from 301 on it
    // waits until the changes pause.
    for (int count : { 300, 301 })
    {
        BatchRenameDialog d (count);
        d.setSize (1200, 700);
        d.setInputs (makeInputs (count));
        const auto before = d.model().getPreview().rows[0].newName;
        clickCard (d, 1); // one name + number
        if (count == 300)
            EXPECT_NE (d.model().getPreview().rows[0].newName, before);
        else
        {
            // The old name is still shown right after the click, which proves that the work was
            // put off. The pump then runs until the new name appears, for at most 20 seconds.
            EXPECT_EQ (d.model().getPreview().rows[0].newName, before);
            quillo::test::pumpMessagesUntil ([&] { return d.model().getPreview().rows[0].newName == "My Ideas 001.mid"; }, std::chrono::seconds (20));
            EXPECT_EQ (d.model().getPreview().rows[0].newName, "My Ideas 001.mid");
        }
    }
}

TEST (BatchRenameDialog, TranslationMovesPlaceholders)
{
    // The translations swap the placeholders, so values must be put in by name and not by
    // position. The second text proves it: 1 of 3 renamed becomes "3/1 stopped", while the first
    // has 3 in both places.
    quillo::test::ScopedTranslation t ("language: Test\n\"%r of %n files will be renamed\" = \"of %n: %r\"\n"
                         "\"Stopped. %d of %n files renamed.\" = \"%n/%d stopped\"\n");
    BatchRenameDialog d (3);
    d.setSize (1200, 700);
    d.setInputs (makeInputs (3));
    EXPECT_EQ (d.model().getSummaryText(), "of 3: 3");
    // A result only belongs to a running rename, so the model has to enter that state before
    // `showFinished`.
    ASSERT_TRUE (d.model().startRename()); // as after the confirmation
    d.showFinished (resultOf (1, 3));
    EXPECT_EQ (d.model().getSummaryText(), "3/1 stopped");
}

TEST (BatchRenameDialog, SaveAndRestoreRoundTrip)
{
    BatchRenameDialog d (1);
    d.setSize (1200, 700);
    clickCard (d, 1);
    d.getCards().nameEditor.setText ("Drums", false);
    d.model().setLeftWidth (420);
    d.getPreviewList().oldColumnWidth = 250;
    const auto saved = d.saveState();
    EXPECT_EQ (saved["card"].toString(), "oneName");
    EXPECT_EQ (saved["plainCard"].toString(), "oneName");
    EXPECT_EQ (saved["oneName"].toString(), "Drums");
    // A column width that was not set is written as -1.
    EXPECT_EQ ((int) saved["previewNoteWidth"], -1);

    BatchRenameDialog r (1);
    r.restore (saved);
    // Saving again after the restore must give the same JSON, so a value lost or changed on the
    // way in would show up here.
    EXPECT_EQ (juce::JSON::toString (r.saveState()), juce::JSON::toString (saved));

    struct Width
    {
        juce::var value;
        int expected;
    };
    // Only whole numbers up to 4000 are taken, as int or int64. Zero, negatives, 4001, fractions
    // and numbers written as text count as not set, which reads as 0 for the left pane and -1 for
    // the column.
    for (const auto& w : { Width { 0, 0 }, Width { -5, 0 }, Width { 4001, 0 }, Width { 250.5, 0 }, Width { "300", 0 },
                           Width { 4000, 4000 }, Width { (juce::int64) 320, 320 } })
    {
        // `juce::var` counts references to the object, so it takes over the plain `new` when the
        // object is wrapped for `restore`.
        auto* o = new juce::DynamicObject();
        o->setProperty ("leftWidth", w.value);
        o->setProperty ("previewOldWidth", w.value);
        o->setProperty ("plainCard", "custom");
        BatchRenameDialog x (1);
        x.restore (juce::var (o));
        EXPECT_EQ (x.model().getLeftWidth(), w.expected) << w.value.toString();
        EXPECT_EQ (x.getPreviewList().oldColumnWidth, w.expected == 0 ? -1 : w.expected) << w.value.toString();
        // "custom" isn't accepted as the plain card, which is the one to go back to from custom
        // mode, so the file info card is used.
        EXPECT_EQ (x.model().getPlainCard(), RenameCard::fileInfo);
    }
}

TEST (BatchRenameDialog, ResultStatesAndRowMarks)
{
    struct Case
    {
        int renamed;
        juce::String error;
        int kind;
        juce::String summary;
    };
    // Without an error the count decides between success and partial. With an error the banner
    // shows failure even if some files were renamed, and "busy" has its own sentence without
    // numbers.
    for (const auto& c : { Case { 3, {}, BatchRenameResultBanner::success, "3 of 3 files renamed." },
                           Case { 2, {}, BatchRenameResultBanner::partial, "Stopped. 2 of 3 files renamed." },
                           Case { 0, "busy", BatchRenameResultBanner::failure, "Quillo is busy right now (scan or maintenance)." },
                           Case { 1, "disk full", BatchRenameResultBanner::failure, "Renaming stopped with an error. 1 of 3 files renamed." } })
    {
        BatchRenameDialog d (3);
        d.setSize (1200, 700);
        d.setInputs (makeInputs (3));
        ASSERT_TRUE (d.model().startRename()); // as after the confirmation
        auto result = resultOf (c.renamed, 3, c.error);
        // The rows must cope with a result that has no entries: all three are then marked as not
        // renamed.
        if (c.error == "busy")
            result.entries.clear(); // a refusal has no entries
        d.showFinished (result);
        EXPECT_EQ (d.model().getSummaryText(), c.summary);
        EXPECT_EQ (d.getResultBanner().kind, c.kind);
        EXPECT_TRUE (d.getResultBanner().isVisible());
        EXPECT_TRUE (d.getCloseButton().isVisible());
        EXPECT_FALSE (d.getPreviewList().editable);
        EXPECT_TRUE (d.getPreviewList().showsResult);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (d.getPreviewList().rows[(size_t) i].kind, i < c.renamed ? Row::renamed : Row::failed);
            EXPECT_EQ (d.getPreviewList().rows[(size_t) i].remark, i < c.renamed ? "Renamed" : "Not renamed");
        }
        // Escape with Shift held isn't taken as a request to close, even when the dialog has
        // finished.
        EXPECT_FALSE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    }
}

TEST (BatchRenameDialogWindow, RenameFlowWithStopAndEscape)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    // 199 and 200 are the two sides of the limit from which the Stop button appears. 450 is also
    // used for stopping halfway.
    for (int count : { 199, 200, 450 })
    {
        BatchRenameDialog d (count);
        TestWindow window (d, 1200, 700);
        d.setInputs (makeInputs (count));
        std::vector<BatchRenameRunner::Item> sent;
        d.onRename = [&] (std::vector<BatchRenameRunner::Item> items) { sent = std::move (items); };
        d.getRenameButton().triggerClick();
        TestWindow::pump();
        // The click only opens a confirmation; nothing is sent until Return accepts it, so both
        // steps need their own pump.
        window.press (juce::KeyPress (juce::KeyPress::returnKey)); // confirms
        TestWindow::pump();
        ASSERT_EQ (d.model().getState(), State::renaming) << count;
        ASSERT_EQ ((int) sent.size(), count);
        EXPECT_EQ (sent[0].id, 1);
        EXPECT_EQ (sent[0].newName, d.model().getPreview().rows[0].newName);
        EXPECT_EQ (d.getStopButton().isVisible(), count >= 200) << count;
        // While files are being renamed, Escape is not handled, so the dialog can't be closed
        // under the running work.
        EXPECT_FALSE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

        d.showProgress (100, count);
        EXPECT_EQ (d.model().getSummaryText(), "Renaming... 100 of " + juce::String (count) + " files");
        // The progress fill is accent orange inside the track.
        const auto image = window.snapshot();
        bool orange = false;
        // Searches one pixel row through the footer, at y 656, until the first orange pixel, so
        // the check doesn't depend on where the track begins.
        for (int x = 0; x < 1200 && ! orange; ++x)
            orange = image.getPixelAt (x, 700 - 16 - 28) == juce::Colour (0xffff8c00);
        EXPECT_TRUE (orange) << count;

        if (count == 450)
        {
            d.getStopButton().triggerClick();
            TestWindow::pump();
            EXPECT_EQ (d.model().getDetailText(), "Stopping after the current block...");
            // Disabled at once, so a stop can be asked for only once; the dialog stays in this
            // state until a result arrives.
            EXPECT_FALSE (d.getStopButton().isEnabled());
            // The stop took effect after 200 files. The other 250 entries are `notRun`, and their
            // rows are marked as failed.
            d.showFinished (resultOf (200, 450));
            EXPECT_EQ (d.model().getSummaryText(), "Stopped. 200 of 450 files renamed.");
            EXPECT_EQ (d.model().getDetailText(), "The rest keep their old names.");
            EXPECT_EQ (d.getResultBanner().kind, BatchRenameResultBanner::partial);
            int renamed = 0, failed = 0;
            for (auto& row : d.getPreviewList().rows)
                (row.kind == Row::renamed ? renamed : failed) += 1;
            EXPECT_EQ (renamed, 200);
            EXPECT_EQ (failed, 250);
            EXPECT_EQ (d.titleText(), "200 files renamed");
            // With the work finished, Escape is handled again.
            EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        }
    }
}

TEST (BatchRenameDialogWindow, RenameWhileARecomputeWaitsUsesTheSettingsOnScreen)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    // 301 files are just over the limit, so changing the card starts the timer and leaves the old
    // names in the preview.
    BatchRenameDialog d (301);
    TestWindow window (d, 1200, 700);
    d.setInputs (makeInputs (301));
    std::vector<BatchRenameRunner::Item> sent;
    d.onRename = [&] (std::vector<BatchRenameRunner::Item> items) { sent = std::move (items); };
    clickCard (d, 1);
    // Makes sure the recompute is really still pending; otherwise the rest would prove nothing.
    ASSERT_TRUE (d.isTimerRunning());
    d.getRenameButton().triggerClick(); // before the quiet period ends
    TestWindow::pump();
    window.press (juce::KeyPress (juce::KeyPress::returnKey));
    TestWindow::pump();
    ASSERT_EQ (sent.size(), 301u);
    // Starting the rename must bring the preview up to date first. Sending the waiting preview
    // would rename files by the card chosen before.
    EXPECT_EQ (sent[0].newName, "My Ideas 001.mid");
}

TEST (BatchRenameDialog, SelectionBarWrapsInANarrowPane)
{
    BatchRenameDialog d (3);
    d.setSize (1200, 700);
    d.setInputs (makeInputs (3));
    // The pane's left edge and the top of its content below the 44 high title part.
    const auto x0 = 20, yc = 16 + 44;
    EXPECT_EQ (d.getSelectBarBounds(), juce::Rectangle<int> (x0 + 392, yc + 34, 1160 - 392, 32));
    EXPECT_EQ (d.getSelectAllButton().getY(), yc + 34 + 5);
    EXPECT_EQ (d.getInvertButton().getY(), d.getSelectAllButton().getY());
    EXPECT_EQ (d.getPreviewList().getY(), d.getSelectBarBounds().getBottom());

    d.model().setLeftWidth (1200 - 460); // the widest left pane leaves 420 for the preview
    // The width was set in the model, so the layout is run by hand before the bounds are read.
    d.resized();
    EXPECT_GT (d.getSelectBarBounds().getHeight(), 32);
    // The bar is 6 plus 26 for each line of buttons: 32 for one line, 58 for two.
    EXPECT_EQ ((d.getSelectBarBounds().getHeight() - 6) % 26, 0);
    EXPECT_GT (d.getInvertButton().getY(), d.getSelectAllButton().getY());
    for (auto* b : { &d.getSelectAllButton(), &d.getSelectNoneButton(), &d.getSelectSureButton(), &d.getInvertButton() })
        EXPECT_LE (b->getRight(), d.getSelectBarBounds().getRight() - 14);
}

TEST (BatchRenameDialog, NamesFollowNewInputsAndNewRulesAcrossTicks)
{
    BatchRenameDialog d (2);
    d.setSize (1200, 700);
    d.setInputs (makeInputs (2));
    const auto first = d.model().getPreview().rows[0].newName;
    ASSERT_TRUE (first.contains ("124BPM")) << first;
    d.getPreviewList().onToggleRow (1);
    // Excluding another row changes which files take part, but not the name the rules give this
    // one.
    EXPECT_EQ (d.model().getPreview().rows[0].newName, first);

    auto slower = makeInputs (2);
    for (auto& input : slower.inputs)
        input.facts.tempo = 90;
    // New inputs replace everything, including the ticks: row 1 was excluded above and is included
    // again, and names made from the former tempo must not be kept.
    d.setInputs (slower);
    EXPECT_TRUE (d.model().getPreview().rows[0].newName.contains ("90BPM")) << d.model().getPreview().rows[0].newName;
    EXPECT_TRUE (d.model().getInputs().inputs[1].included) << "the new inputs' own flags";

    clickCard (d, 1);
    // `true` sends the change notice, which the editor posts as a message, so the preview follows
    // only after the pump.
    d.getCards().nameEditor.setText ("Kit", true);
    TestWindow::pump();
    EXPECT_EQ (d.model().getPreview().rows[0].newName, "Kit 001.mid");
    d.getPreviewList().onToggleRow (0);
    d.getPreviewList().onToggleRow (0);
    // Taking the first row out and back in leaves the numbering as it was, so the second file is
    // still 002.
    EXPECT_EQ (d.model().getPreview().rows[1].newName, "Kit 002.mid");
    d.getPreviewList().onNameEdited (1, "Kit 002.mid");
    EXPECT_EQ (d.model().getInputs().inputs[1].manualName, "") << "the rules' name typed again is no hand edit";
}
