// The automatic split's decision, its part choice and its receipts.
#include "ui/fileops/AutoSplitSend.h"

#include "master/transforms/SplitParts.h"

#include <gtest/gtest.h>

namespace
{
using Proposal = quillo::master::AutoSplitProposal;
using Part = quillo::master::SplitPartDto;
using Decision = quillo::ui::AutoSplitDecision;

// The file is named after the channel, so a test can tell a chosen part by it: channel 4 gives
// p4.mid. Nothing here creates that file.
Part part (int channel, int notes, int lane)
{
    Part p;
    p.name = "Ch " + juce::String (channel);
    p.channel = channel;
    p.noteCount = notes;
    p.suggestedRow = lane;
    p.file = juce::File ("/parts/p" + juce::String (channel) + ".mid");
    return p;
}

TEST (AutoSplitSend, DecidesWholeFileOverlayOrDirectSend)
{
    struct Case
    {
        const char* what;
        std::vector<Part> parts;
        bool conflict;
        double length;
        Decision::Kind kind;
        int row;
    };
    // Parts with notes are counted before the length matters: "no parts" has length 0 and is still
    // a whole file. With exactly one such part the row is that part's suggested one, here 1 from
    // channel 2 and not 0 from the silent channel 1; with none it is 3.
    const std::vector<Case> cases {
        { "no parts", {}, false, 0.0, Decision::WholeFile, 3 },
        { "no notes", { part (1, 0, 1), part (2, 0, 2) }, false, 4.0, Decision::WholeFile, 3 },
        { "one part with notes", { part (1, 0, 0), part (2, 5, 1) }, false, 4.0, Decision::WholeFile, 1 },
        { "no length", { part (1, 3, 0), part (2, 5, 1) }, false, 0.0, Decision::Unreadable, -1 },
        { "conflict", { part (1, 3, 1), part (2, 5, 1) }, true, 4.0, Decision::AskForRows, -1 },
        { "clear", { part (1, 3, 0), part (2, 5, 1) }, false, 4.0, Decision::SendDirectly, -1 },
    };
    for (const auto& c : cases)
    {
        Proposal proposal;
        proposal.parts = c.parts;
        proposal.partsLeftOver = c.conflict;
        proposal.lengthBeats = c.length;
        const auto d = quillo::ui::decideAutoSplit (proposal);
        EXPECT_EQ (d.kind, c.kind) << c.what;
        // For the other kinds the table's -1 is a filler and the row is not compared.
        if (c.kind == Decision::WholeFile)
        {
            EXPECT_EQ (d.row, c.row) << c.what;
        }
    }
}

TEST (AutoSplitSend, LeavesOutPartsWithoutRowOrNotesAndNamesColumnThree)
{
    const std::vector<Part> parts { part (1, 4, 0), part (2, 0, 1), part (3, 6, 2), part (4, 2, 3), part (5, 2, 3) };
    const juce::StringArray labels { "Drums", "Bass", "Chords", "Lead" };
    // The row numbers pair with the parts by position: Ch 1 gets 1, Ch 4 gets 3, and Ch 5 has no
    // entry.
    const auto choice = quillo::ui::chooseAutoSplitParts (parts, { 1, 2, -1, 3 }, labels);
    ASSERT_EQ (choice.parts.size(), 2u) << "no notes, -1 and a part past the list are left out";
    EXPECT_EQ (choice.parts[0].second, 1);
    EXPECT_EQ (choice.parts[1].first.getFileName(), "p4.mid");

    // The column in the result counts from 0, so 2 reads as column 3. The labels come from the
    // chosen rows, 1 for Bass and 3 for Lead.
    const auto sent = quillo::ui::autoSplitReceipt ({ 0, 2 }, choice);
    EXPECT_EQ (sent.text, "Sent to column 3: Bass <- Ch 1 | Lead <- Ch 4");
    EXPECT_TRUE (sent.wide);
    const auto full = quillo::ui::autoSplitReceipt ({ 1, -1 }, choice);
    EXPECT_EQ (full.text, "No free column for all 2 tracks");
    EXPECT_TRUE (full.wide);
    const auto failed = quillo::ui::autoSplitReceipt ({ 2, -1 }, choice);
    EXPECT_EQ (failed.text, "Split send failed");
    EXPECT_FALSE (failed.wide);
    // Row 7 lies past the four labels and drops its part just as -1 does.
    EXPECT_TRUE (quillo::ui::chooseAutoSplitParts (parts, { 7, -1 }, labels).parts.empty());
}
} // namespace
