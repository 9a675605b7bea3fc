#pragma once

#include "master/playback/SplitColumnSend.h"
#include "master/transforms/SplitParts.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace quillo::ui
{
// What the file menu's automatic split does with a proposal.
struct AutoSplitDecision
{
    enum Kind
    {
        WholeFile,    // at most one part has notes: the source file goes to `row`
        Unreadable,   // several parts but no common length
        AskForRows,   // the proposal conflicts: the overlay asks
        SendDirectly  // the proposal's rows are sent at once
    };
    Kind kind = WholeFile;
    int row = 3;
};

AutoSplitDecision decideAutoSplit (const quillo::master::AutoSplitProposal& proposal);

// The parts a row choice list sends (a row in range and notes), in part order,
// with their summary entries ("<row label> <- Ch <n>").
struct AutoSplitChoice
{
    std::vector<std::pair<juce::File, int>> parts;
    juce::StringArray summary;
};

AutoSplitChoice chooseAutoSplitParts (const std::vector<quillo::master::SplitPartDto>& parts,
                                      const std::vector<int>& rows, const juce::StringArray& rowLabels);

// The receipt of a send: its text and whether it takes the whole width.
struct AutoSplitReceipt
{
    juce::String text;
    bool wide = false;
};

AutoSplitReceipt autoSplitReceipt (const quillo::master::SplitColumnSendResult& result, const AutoSplitChoice& choice);
} // namespace quillo::ui
