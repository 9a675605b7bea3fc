// Row and set-wide settings of MidiStackModel: channels, instruments, mute and
// solo, labels, anchor row, tempo, key, name and follow.
#include "core/stack/MidiStackModel.h"

#include <algorithm>

int MidiStackModel::getChannelForRow (int row) const
{
    return isValidIndex (row) ? channelMap[(size_t) row] : 1;
}

// The map is changed first and then copied to the row's four cells, suggestions and empty cells
// included.
void MidiStackModel::setChannelForRow (int row, int channel)
{
    if (! isValidIndex (row))
        return;
    channelMap[(size_t) row] = channel;
    applyRowToCells (row);
    dirty = true;
}

int MidiStackModel::getSystemSynthInstrumentForRow (int row) const
{
    return isValidIndex (row) ? systemSynthInstrumentMap[(size_t) row] : 0;
}

// Leaves the manual flag alone, so a later detection can still replace the value. Programs are
// clamped to 0..127, and -2 passes through as the drum kit.
void MidiStackModel::setSystemSynthInstrumentForRow (int row, int instrument)
{
    if (! isValidIndex (row))
        return;
    systemSynthInstrumentMap[(size_t) row] = instrument == -2 ? -2 : std::clamp (instrument, 0, 127);
    applyRowToCells (row);
    dirty = true;
}

// For a choice made by hand: it also sets the manual flag, which makes
// applyDetectedSystemSynthInstrumentForRow skip this row from then on. Choosing 40 stores -2 on
// row 0 and 40 on any other row.
void MidiStackModel::chooseSystemSynthInstrumentForRow (int row, int instrument)
{
    if (! isValidIndex (row))
        return;
    // On the drums row every real choice means the drum kit.
    const bool drumKit = instrument == -2 || (row == 0 && instrument >= 0);
    systemSynthInstrumentMap[(size_t) row] = drumKit ? -2 : std::clamp (instrument, 0, 127);
    applyRowToCells (row);
    systemSynthInstrumentManual[(size_t) row] = true;
    dirty = true;
}

// Gives way to a manual choice. It does not set the manual flag itself, so each new detection may
// replace the last one.
void MidiStackModel::applyDetectedSystemSynthInstrumentForRow (int row, int instrument)
{
    if (isValidIndex (row) && ! systemSynthInstrumentManual[(size_t) row])
        setSystemSynthInstrumentForRow (row, instrument);
}

bool MidiStackModel::isSystemSynthInstrumentManual (int row) const
{
    return isValidIndex (row) && systemSynthInstrumentManual[(size_t) row];
}

void MidiStackModel::setSystemSynthInstrumentManual (int row, bool manual)
{
    if (isValidIndex (row))
        systemSynthInstrumentManual[(size_t) row] = manual;
}

bool MidiStackModel::isRowMuted (int row) const
{
    return isValidIndex (row) && rowMuted[(size_t) row];
}

void MidiStackModel::setRowMuted (int row, bool muted)
{
    if (! isValidIndex (row))
        return;
    rowMuted[(size_t) row] = muted;
    // Muting drops the row's solo. Unmuting leaves solo as it is and does not bring back one
    // dropped earlier.
    if (muted)
        rowSoloed[(size_t) row] = false;
    dirty = true;
}

bool MidiStackModel::isRowSoloed (int row) const
{
    return isValidIndex (row) && rowSoloed[(size_t) row];
}

// The counterpart of setRowMuted: soloing drops the row's mute. Other rows keep their solo, so
// several can be soloed at once.
void MidiStackModel::setRowSoloed (int row, bool soloed)
{
    if (! isValidIndex (row))
        return;
    rowSoloed[(size_t) row] = soloed;
    if (soloed)
        rowMuted[(size_t) row] = false;
    dirty = true;
}

bool MidiStackModel::hasSoloedRows() const
{
    return std::find (rowSoloed.begin(), rowSoloed.end(), true) != rowSoloed.end();
}

// While any row is soloed, the mute flags do not count and every row without solo is silent. With
// row 1 soloed and row 2 muted, rows 0, 2 and 3 are silent; once the solo is off, only row 2 is.
bool MidiStackModel::isRowEffectivelyMuted (int row) const
{
    if (hasSoloedRows())
        return ! isRowSoloed (row);
    return isRowMuted (row);
}

int MidiStackModel::getKeyFitAnchorRow() const
{
    return keyFitAnchorRow;
}

// Any other row is ignored and the earlier anchor stays; -1 is accepted as well.
void MidiStackModel::setKeyFitAnchorRow (int row)
{
    // The drums row cannot anchor chord fit.
    if (row != -1 && row != 1 && row != 2 && row != 3)
        return;
    keyFitAnchorRow = row;
    dirty = true;
}

double MidiStackModel::getMasterTempo() const
{
    return masterTempo;
}

void MidiStackModel::setMasterTempo (double bpm)
{
    masterTempo = bpm;
    dirty = true;
}

juce::String MidiStackModel::getMasterKey() const
{
    return masterKey;
}

void MidiStackModel::setMasterKey (const juce::String& key)
{
    masterKey = key;
    dirty = true;
}

juce::String MidiStackModel::getSetName() const
{
    return setName;
}

void MidiStackModel::setSetName (const juce::String& name)
{
    setName = name;
    dirty = true;
}

void MidiStackModel::setFollowEnabled (bool enabled)
{
    // Setting the same value again must not mark the set as changed; the other follow setters do
    // the same.
    if (followEnabled == enabled)
        return;
    followEnabled = enabled;
    dirty = true;
}

void MidiStackModel::setFollowMode (StackFollow::Mode mode)
{
    if (followMode == mode)
        return;
    followMode = mode;
    dirty = true;
}

// A period that StackFollow does not accept is dropped without a sign to the caller, and the old
// one stays.
void MidiStackModel::setFollowPeriodBars (int bars)
{
    if (! StackFollow::isValidPeriod (bars) || followPeriodBars == bars)
        return;
    followPeriodBars = bars;
    dirty = true;
}

juce::String MidiStackModel::getRowLabel (int row) const
{
    return isValidIndex (row) ? rowLabels[(size_t) row] : juce::String ("Unknown");
}

// Blank text resets the label to the row's default name, through sanitizeRowLabel.
void MidiStackModel::setRowLabel (int row, const juce::String& text)
{
    if (! isValidIndex (row))
        return;
    rowLabels[(size_t) row] = sanitizeRowLabel (text, row);
    dirty = true;
}

// Static because fromJson cleans loaded labels with it too. Line breaks and tabs inside the text
// are removed, not replaced by spaces, so "Lead\tSynth" becomes "LeadSynth".
juce::String MidiStackModel::sanitizeRowLabel (const juce::String& text, int row)
{
    auto label = text.trim().removeCharacters ("\r\n\t");
    if (label.length() > 16)
        label = label.substring (0, 16);
    return label.isEmpty() ? rowName (row) : label;
}
