/*
 * Scans a MIDI file's program changes for one that suits the grid row and falls back to the row's
 * default instrument.
 */
#include "core/stack/QuilloInstrumentDetect.h"

#include "core/midi/MidiFileLoader.h"
#include "core/stack/MidiStackModel.h"

namespace
{
// Program numbers are zero-based, as in General MIDI: row 2 takes strings, ensembles and pads, row
// 3 anything below the percussive and effect sounds except basses.
bool fitsRow (int row, int program)
{
    const bool bassFamily = program >= 32 && program <= 39;
    switch (row)
    {
        case 1: return bassFamily;
        case 2: return (program >= 40 && program <= 55) || (program >= 88 && program <= 95);
        case 3: return program < 112 && ! bassFamily;
        default: return false;
    }
}
} // namespace

int QuilloInstrumentDetect::detectSystemSynthInstrumentForCell (int row, const juce::File& file)
{
    if (row == 0)
        return -2;
    const int fallback = MidiStackModel::getDefaultSystemSynthInstrumentForRow (row);
    if (row < 1 || row > 3)
        return fallback;

    juce::MidiFile midi;
    if (! MidiFileLoader::load (file, midi, true).ok)
        return fallback;
    // Tracks are searched one after the other, so a late change in track 0 wins over an earlier
    // one in track 1.
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            if (holder->message.isProgramChange())
                if (const int program = holder->message.getProgramChangeNumber(); program < 128 && fitsRow (row, program))
                    return program;
    return fallback;
}
