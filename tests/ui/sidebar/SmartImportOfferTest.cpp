/*
 * Drives SmartImportOffer through dropped folders, scan results, name checks and the dialog's
 * answer, with the test deciding when each outside step completes. OfferRig keeps the callbacks
 * the offer hands out, so a load or an answer can arrive late, in a chosen order, or after the
 * window or the offer has gone. A folder passes through noteDroppedFolder, onFolderScanFinished
 * and finishLoad in that order, and the dialog comes once nothing is outstanding.
 */
#include "ui/sidebar/SmartImportOffer.h"

#include <gtest/gtest.h>

#include <map>

using quillo::ui::SmartImportOffer;

namespace
{
// Builds the result of a finished load for one folder: a row per name, plus the same names listed
// under that folder in folderNames.
RenameInputs inputsOf (const juce::String& folder, const juce::StringArray& names)
{
    RenameInputs inputs;
    inputs.loaded = true;
    for (const auto& name : names)
    {
        QuilloRename::PreviewInput row;
        row.path = folder + "/" + name;
        inputs.inputs.push_back (row);
        inputs.folderNames[folder].add (name);
    }
    return inputs;
}

const juce::StringArray genericNames { "0001.mid", "0002.mid", "0003.mid", "0004.mid", "0005.mid" };
const juce::StringArray tellingNames { "Funk Bass Am 96bpm.mid", "Lead Synth C 120bpm.mid" };

// The offer with every outside step answered by the test.
struct OfferRig
{
    // The hooks capture this, so the rig has to stay where it was built. The offer is declared
    // last and is therefore destroyed first, while the members its hooks write to still exist.
    OfferRig()
    {
        SmartImportOffer::Hooks hooks;
        // Nothing is loaded here. The receiver is parked under its path until finishLoad, so a
        // test can look at the state while a check is still running.
        hooks.loadInputsUnderFolder = [this] (const juce::String& path, std::function<void (RenameInputs)> receiver)
        { loads[path] = std::move (receiver); };
        hooks.askOkCancel = [this] (const juce::String& title, const juce::String& message, const juce::String& ok, const juce::String& cancel,
                                    std::function<void (bool)> a)
        {
            asked.add (title + "|" + message + "|" + ok + "|" + cancel);
            answer = std::move (a);
        };
        hooks.openRename = [this] (int count, RenameInputs inputs)
        {
            opened.push_back ({ count, std::move (inputs) });
            return true;
        };
        offer = std::make_unique<SmartImportOffer> (std::move (hooks), gone);
    }

    void finishLoad (const juce::String& path, RenameInputs inputs)
    {
        // The entry is taken out before the receiver runs, so a load it starts for the same path
        // would not be erased. A path with no parked load makes at() throw, which fails the test.
        auto receiver = std::move (loads.at (path));
        loads.erase (path);
        receiver (std::move (inputs));
    }

    std::map<juce::String, std::function<void (RenameInputs)>> loads;
    juce::StringArray asked;
    std::function<void (bool)> answer;
    std::vector<std::pair<int, RenameInputs>> opened;
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<SmartImportOffer> offer;
};
} // namespace

TEST (SmartImportOfferTest, OneDialogAfterAllScansAndChecksCountingOnlyGenericNames)
{
    OfferRig rig;
    rig.offer->noteDroppedFolder (1, "/drop/Pack");
    rig.offer->noteDroppedFolder (2, "/drop/Named");
    rig.offer->onFolderScanFinished (99, true); // not a dropped folder
    EXPECT_TRUE (rig.loads.empty());

    rig.offer->onFolderScanFinished (1, true);
    ASSERT_EQ (rig.loads.count ("/drop/Pack"), 1u);
    // Generic files in two subfolders, inspected apart and counted together.
    auto pack = inputsOf ("/drop/Pack/First", genericNames);
    // Only the rows are merged. With the five from First this makes ten, and folderNames still
    // lists First alone.
    for (auto& row : inputsOf ("/drop/Pack/Second", { "17.mid", "18.mid", "19.mid", "20.mid", "21.mid" }).inputs)
        pack.inputs.push_back (row);
    rig.finishLoad ("/drop/Pack", std::move (pack));
    EXPECT_TRUE (rig.asked.isEmpty()) << "the second folder is still being scanned";

    rig.offer->onFolderScanFinished (2, true);
    rig.finishLoad ("/drop/Named", inputsOf ("/drop/Named", tellingNames));
    ASSERT_EQ (rig.asked.size(), 1);
    // 5 + 5 generic names make 10; the two telling names in Named add nothing to the count.
    EXPECT_EQ (rig.asked[0], "Rename Files|10 files have names that say nothing about their content. Rename them now?|Rename...|Later");

    rig.answer (true);
    ASSERT_EQ (rig.opened.size(), 1u);
    EXPECT_EQ (rig.opened[0].first, 10);
    ASSERT_EQ (rig.opened[0].second.inputs.size(), 10u);
    EXPECT_EQ (rig.opened[0].second.inputs[0].path, "/drop/Pack/First/0001.mid");
    EXPECT_EQ (rig.opened[0].second.inputs[9].path, "/drop/Pack/Second/21.mid");
    EXPECT_EQ (rig.opened[0].second.folderNames.count ("/drop/Named"), 1u) << "the folder-name map stays whole";
    EXPECT_TRUE (rig.opened[0].second.loaded);
}

TEST (SmartImportOfferTest, AnUnfinishedScanContributesNothingAndLaterDropsTheRows)
{
    OfferRig rig;
    rig.offer->noteDroppedFolder (1, "/drop/Pack");
    rig.offer->noteDroppedFolder (2, "/drop/Broken");
    // A failed scan takes its folder out of the wait, so the dialog further down appears after
    // Pack alone, with 5 files.
    rig.offer->onFolderScanFinished (2, false);
    EXPECT_TRUE (rig.loads.empty());
    rig.offer->onFolderScanFinished (1, true);
    rig.finishLoad ("/drop/Pack", inputsOf ("/drop/Pack", genericNames));
    ASSERT_EQ (rig.asked.size(), 1);
    EXPECT_TRUE (rig.asked[0].startsWith ("Rename Files|5 files"));
    rig.answer (false);
    EXPECT_TRUE (rig.opened.empty());

    // The next offer starts empty; a folder without generic names asks nothing.
    rig.offer->noteDroppedFolder (3, "/drop/Named");
    rig.offer->onFolderScanFinished (3, true);
    rig.finishLoad ("/drop/Named", inputsOf ("/drop/Named", tellingNames));
    // The total still holds the dialog from the first round, so 1 means no second one was shown.
    EXPECT_EQ (rig.asked.size(), 1);
    EXPECT_EQ (rig.offer->pendingChecks(), 0);
    EXPECT_TRUE (rig.offer->pendingFolders().empty());
}

TEST (SmartImportOfferTest, AClosedWindowDropsTheCheckAndTheAnswer)
{
    OfferRig rig;
    rig.offer->noteDroppedFolder (1, "/drop/Pack");
    rig.offer->onFolderScanFinished (1, true);
    // The flag is set while the load is outstanding. Its receiver still runs, but must end without
    // asking.
    rig.gone->store (true);
    rig.finishLoad ("/drop/Pack", inputsOf ("/drop/Pack", genericNames));
    EXPECT_TRUE (rig.asked.isEmpty());

    OfferRig second;
    second.offer->noteDroppedFolder (1, "/drop/Pack");
    second.offer->onFolderScanFinished (1, true);
    second.finishLoad ("/drop/Pack", inputsOf ("/drop/Pack", genericNames));
    ASSERT_EQ (second.asked.size(), 1);
    // The rig keeps the answer callback beyond the offer's life, as a dialog left open would. The
    // test does not touch gone here, so destroying the offer has to be enough to make the answer
    // do nothing.
    second.offer.reset();
    second.answer (true);
    EXPECT_TRUE (second.opened.empty());
}
