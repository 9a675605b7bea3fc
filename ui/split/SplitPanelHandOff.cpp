// The Split panel's drag and send of result parts.
#include "ui/split/SplitPanel.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/split/SplitModeDetect.h"
#include "ui/fileops/ChangedCopyName.h"
#include "ui/split/SplitPreviewChain.h"

namespace
{
// Turns the result parts into files for a drag or into a proposal for the MidiStack. Both ways
// first run a pending extraction, because it can replace the cards the loops walk, then take the
// selected cards whose file exists and describe each part's render with the same spec. They differ
// on failure: a drag falls back to the part's raw file, while a send gives up all parts.
bool isRegularFile (const juce::File& f) { return f.getFullPathName().isNotEmpty() && f.existsAsFile(); }
} // namespace

// The timer is stopped first so that it does not fire again for the extraction done here. An
// extraction already under way is left alone, which keeps this from re-entering it.
void SplitPanel::runPendingExtractNow()
{
    if (model.isExtractPending() && ! model.isExtractRunning())
    {
        stopTimer();
        runExtractIfNeeded();
    }
}

// Builds the render description from the part's file, the transform chain for drums or for other
// parts, and the inspected file's tempo and time signature.
MidiDragExport::DragRenderSpec SplitPanel::dragSpecFor (const quillo::master::SplitPartDto& part) const
{
    MidiDragExport::DragRenderSpec spec;
    spec.sourcePath = part.file.getFullPathName();
    spec.dbId = -1;
    spec.chain = chainFor (model.isDrumPart (part));
    // False when the chain leaves the notes as they are; a send then passes on the part's own file
    // without rendering.
    spec.needsRender = chainChangesNotes (spec.chain);
    // A tempo of zero or below counts as unknown and becomes 120.
    spec.tempoBpm = model.file().tempo > 0 ? model.file().tempo : 120.0;
    // The record's "n/d" when usable, else the part file's own (4/4 without one).
    const auto recorded = timeSignatureOfText (model.file().timeSignature);
    const auto sig = recorded ? *recorded : midiFileTimeSignature (part.file);
    spec.timeSigNumerator = sig.first;
    spec.timeSigDenominator = sig.second;
    spec.displayName = quillo::ui::buildDragDisplayName (part.file.getFileNameWithoutExtension(), spec.chain,
                                                         toolSettings.getKeyShiftConfig().scaleType);
    return spec;
}

// After a failed render the result is not an existing file, so callers must check it before use.
juce::File SplitPanel::renderPartDragFile (const quillo::master::SplitPartDto& part) const
{
    const auto rendered = MidiDragExport::renderDragFile (dragSpecFor (part), juce::File());
    if (! isRegularFile (rendered))
        QuilloLog::write ("split: drag render failed, using raw file '" + part.file.getFullPathName() + "'");
    return rendered;
}

juce::StringArray SplitPanel::selectedDragFiles()
{
    runPendingExtractNow();
    juce::StringArray files;
    for (const auto& card : cards)
    {
        if (! card->isSelected() || ! card->getPart().file.existsAsFile())
            continue;
        const auto rendered = renderPartDragFile (card->getPart());
        files.add ((isRegularFile (rendered) ? rendered : card->getPart().file).getFullPathName());
    }
    return files;
}

// Every selected part must succeed, or nothing is sent. With three parts selected and the second
// failing, the loop stops with one part collected, the list is cleared and the status label shows
// the failure.
void SplitPanel::sendSelectedToStack()
{
    runPendingExtractNow();
    stopAudition();

    quillo::master::AutoSplitProposal proposal;
    bool abandoned = false;
    for (const auto& card : cards)
    {
        if (! card->isSelected() || ! card->getPart().file.existsAsFile())
            continue;
        auto part = card->getPart();
        auto spec = dragSpecFor (part);
        if (spec.needsRender)
        {
            // Read before the spec is moved into the render call, since its chain may not be used
            // afterwards.
            const bool keyShift = spec.chain.keyShift.enabled;
            const auto rendered = MidiDragExport::renderDragFile (std::move (spec), juce::File());
            juce::File baked;
            if (! isRegularFile (rendered))
                QuilloLog::write ("SplitStack: render failed for '" + part.file.getFullPathName() + "'");
            else
            {
                juce::MemoryBlock contents;
                rendered.loadFileAsData (contents);
                // The name is built from the part file and the rendered bytes, so a file already
                // there under that name is reused instead of written again.
                const auto target = quillo::platform::fileBelow (part.file.getParentDirectory(), bakedPartFileName (part.file, contents));
                // A temp file renamed over the target: never a half-written baked part.
                if (target.existsAsFile() || quillo::platform::replaceWithBytes (target, contents.getData(), contents.getSize()))
                    baked = target;
                else
                    QuilloLog::write ("SplitStack: could not copy to '" + target.getFullPathName() + "'");
            }
            if (! isRegularFile (baked))
            {
                abandoned = true;
                break;
            }
            part.file = baked;
            // One key-shifted part is enough to set the flag for the whole proposal.
            proposal.keyShiftBaked = proposal.keyShiftBaked || keyShift;
        }
        proposal.parts.push_back (part);
    }
    if (abandoned)
    {
        proposal.parts.clear();
        proposal.keyShiftBaked = false;
    }

    const double lengthBeats = grid.computeSplitCommonLengthBeats (juce::File (model.file().filePath));
    if (proposal.parts.empty() || lengthBeats <= 0.0)
    {
        QuilloLog::write ("SplitStack: send failed, parts=" + juce::String ((int) proposal.parts.size())
                                  + " lenBeats=" + juce::String (lengthBeats));
        statusLabel.setText (TRANS ("Split send failed"), juce::dontSendNotification);
        return;
    }

    // The pairs keep the order of the proposal's parts, which ties the row assignment back to
    // them.
    std::vector<std::pair<int, int>> lanes;
    for (const auto& part : proposal.parts)
        lanes.emplace_back (part.suggestedRow, part.noteCount);
    proposal.rows = SplitModeDetect::assignPartsToRows (lanes).rowOfPart;
    proposal.partsLeftOver = false;
    proposal.lengthBeats = lengthBeats;
    // Reading the first part relies on the return above for an empty list.
    QuilloLog::write ("SplitStack: picker for " + juce::String ((int) proposal.parts.size())
                              + " parts, keyShiftBaked=" + (proposal.keyShiftBaked ? "1" : "0") + " first='"
                              + proposal.parts.front().file.getFileName() + "'");
    if (hooks.onSendPartsToStack)
        hooks.onSendPartsToStack (model.file(), proposal);
}
