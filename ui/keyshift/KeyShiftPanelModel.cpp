/*
 * Derives the root distance, the status and the summary line from a private copy of the key-shift
 * settings. A file's key enters through takeFile, which sets the source root; followFileKey reads
 * that root, so it has to run after takeFile. The two policy strings are written as a pair here,
 * so a change of algorithm keeps the chosen policy.
 */
#include "ui/keyshift/KeyShiftPanelModel.h"

#include "core/analysis/KeyRootParser.h"
#include "ui/keyshift/KeyShiftTables.h"
#include "ui/keyshift/RootKeyStrip.h"

void KeyShiftPanelModel::load (const Config& stored)
{
    config = stored;
    config.foreignNotesMode = config.transposeScaleMode = (stored.algorithm == "transpose" ? stored.transposeScaleMode : stored.foreignNotesMode);
}

int KeyShiftPanelModel::selectedPolicy() const
{
    // A string other than these two counts as 0, so an unknown stored value shows as keep.
    return config.transposeScaleMode == "constrain" ? 2 : (config.transposeScaleMode == "filter" ? 1 : 0);
}

bool KeyShiftPanelModel::turnOnForEdit() noexcept
{
    if (config.enabled)
        return false;
    config.enabled = true;
    return true;
}

void KeyShiftPanelModel::pickTarget (int root) noexcept
{
    config.targetRoot = root;
    config.targetRootChosen = true;
}

void KeyShiftPanelModel::choosePolicy (int index)
{
    config.foreignNotesMode = config.transposeScaleMode = KeyShiftTables::kKsTransposeScaleKeys[(size_t) juce::jlimit (0, 2, index)];
}

bool KeyShiftPanelModel::takeFile (const LibraryBrowse::FileRecord& record)
{
    fileRecord = record;
    // A record that was not found is still stored and clears the status, but the source root keeps
    // its previous value.
    if (! record.found)
    {
        statusText = {};
        return false;
    }
    if (const auto root = KeyRootParser::parseKeyRoot (record.key))
    {
        config.sourceRoot = juce::jlimit (0, 11, *root);
        config.sourceRootKnown = true;
        statusText = {};
    }
    else
    {
        // Only the flag is cleared; the old root number stays, so test sourceRootKnown before
        // using it.
        config.sourceRootKnown = false;
        statusText = TRANS ("Source key could not be read - no shift");
    }
    return true;
}

bool KeyShiftPanelModel::followFileKey() noexcept
{
    if (config.targetRootChosen || config.enabled || ! config.sourceRootKnown || config.sourceRoot == config.targetRoot)
        return false;
    config.targetRoot = config.sourceRoot;
    return true;
}

void KeyShiftPanelModel::clearForEmptySelection()
{
    fileRecord = {};
    statusText = TRANS ("No file selected");
}

bool KeyShiftPanelModel::showPage (int newPage) noexcept
{
    if (page == newPage)
        return false;
    page = newPage;
    return true;
}

juce::String KeyShiftPanelModel::summaryText() const
{
    // Tested first, so a status such as an unreadable key does not show while the algorithm only
    // applies a scale.
    if (! isTransposing())
        return TRANS ("No shift - scale only");
    if (statusText.isNotEmpty())
        return statusText;
    // In C++ the first remainder can be negative, hence the added 12: from 9 to 0 gives -9, then
    // 3. The shift is thus shown upwards, as 0 to 11.
    const int distance = (((config.targetRoot - config.sourceRoot) % 12) + 12) % 12;
    return TRANS ("{from}  ->  +{distance} semitones")
        .replace ("{distance}", juce::String (distance))
        .replace ("{from}", RootKeyStrip::rootName (config.sourceRoot));
}
