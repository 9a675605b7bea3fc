/*
 * Turns an automatic split proposal into one of four decisions, filters the parts a list of rows
 * can send, and words the receipt for a send's result. A part without notes neither counts towards
 * the decision nor gets into the choice. The summary gathered with the choice becomes the text of
 * the success receipt.
 */
#include "ui/fileops/AutoSplitSend.h"

namespace quillo::ui
{
AutoSplitDecision decideAutoSplit (const quillo::master::AutoSplitProposal& proposal)
{
    int withNotes = 0;
    int firstLane = -1;
    for (const auto& part : proposal.parts)
        if (part.noteCount > 0)
        {
            // The lane is taken at the first part with notes only; later ones just raise the
            // count.
            if (withNotes++ == 0)
                firstLane = part.suggestedRow;
        }

    // Tested before length and conflicts, so a single part with notes goes out whole even without
    // a usable length. With no notes at all the row is 3.
    if (withNotes <= 1)
        return { AutoSplitDecision::WholeFile, withNotes == 1 ? firstLane : 3 };
    // The negated test also catches NaN, which `<= 0.0` would let through.
    if (! (proposal.lengthBeats > 0.0))
        return { AutoSplitDecision::Unreadable, -1 };
    if (proposal.partsLeftOver)
        return { AutoSplitDecision::AskForRows, -1 };
    return { AutoSplitDecision::SendDirectly, -1 };
}

AutoSplitChoice chooseAutoSplitParts (const std::vector<quillo::master::SplitPartDto>& parts,
                                      const std::vector<int>& rows, const juce::StringArray& rowLabels)
{
    AutoSplitChoice choice;
    // Stops at the shorter list, so parts without a row entry are left out.
    for (size_t i = 0; i < parts.size() && i < rows.size(); ++i)
    {
        const int row = rows[i];
        if (row < 0 || row >= rowLabels.size() || parts[i].noteCount <= 0)
            continue;
        choice.parts.emplace_back (parts[i].file, row);
        choice.summary.add (rowLabels[row] + " <- " + juce::translate ("Ch %d").replace ("%d", juce::String (parts[i].channel)));
    }
    return choice;
}

AutoSplitReceipt autoSplitReceipt (const quillo::master::SplitColumnSendResult& result, const AutoSplitChoice& choice)
{
    using Result = quillo::master::SplitColumnSendResult;
    // The column is zero-based, so 2 reads as 3. `%d` is filled in before `%s`, otherwise a "%d"
    // inside a row label would be replaced too.
    if (result.status == Result::Sent)
        return { juce::translate ("Sent to column %d: %s")
                     .replace ("%d", juce::String (result.column + 1))
                     .replace ("%s", choice.summary.joinIntoString (" | ")),
                 true };
    if (result.status == Result::NoFreeColumn)
        return { juce::translate ("No free column for all %d tracks").replace ("%d", juce::String ((int) choice.parts.size())),
                 true };
    return { juce::translate ("Split send failed"), false };
}
} // namespace quillo::ui
