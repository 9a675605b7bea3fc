/*
 * Turns a grid snapshot into the 128 pad states of the controller and sends those that changed.
 * compute builds the states from the note mappings, isAvailable tells whether the link can show
 * them, and send compares them with the link's own cache, which it then overwrites.
 */
#include "ui/midistack/GridPadLights.h"

#include <algorithm>

namespace GridPadLights
{
std::array<GridControllerLink::PadState, 128> compute (const std::vector<GridControllerLink::NoteMapping>& mappings,
                                                        const quillo::master::MidiStackGridSnapshot& grid)
{
    static constexpr int rowColours[] = { 5, 9, 67, 21 };
    std::array<GridControllerLink::PadState, 128> pads {};
    for (const auto& m : mappings)
    {
        if (m.note < 0 || m.note > 127)
            continue;
        auto& pad = pads[(size_t) m.note];
        if (m.actionType == 0 && m.row >= 0 && m.row < 4 && m.column >= 0 && m.column < 4)
        {
            if (grid.cells[(size_t) m.row][(size_t) m.column].state == 0)
                continue;
            pad = { 6, rowColours[m.row] };
            if (grid.cellPlaying[(size_t) m.row][(size_t) m.column])
                pad = { 7, 3 };
            // Only the channel changes for a muted row, so a playing cell there ends as channel 0,
            // velocity 3.
            if (grid.rows[(size_t) m.row].effectivelyMuted)
                pad.channel = 0;
        }
        else if (m.actionType == 1)
        {
            if (grid.columnLaunch && grid.playingColumn == m.column)
                pad = { 7, 3 };
        }
    }
    return pads;
}

bool isAvailable (const GridControllerLink& link)
{
    return link.isPadOutputOpen() && ! link.isInputDisabled()
           && (link.presetId() == "apc_mini_mk2" || link.builtInPresetId() == "apc_mini_mk2");
}

int send (GridControllerLink& link, const std::array<GridControllerLink::PadState, 128>& pads)
{
    auto& cache = link.padCache();
    int sent = 0;
    for (size_t n = 0; n < pads.size(); ++n)
    {
        if (cache.valid && cache.pads[n] == pads[n])
            continue;
        // Channel 6 gives status 0x96; the limits 0 to 15 keep the byte within the note-on
        // statuses 0x90 to 0x9F.
        const int channel = pads[n].channel < 0 ? 0 : std::min (pads[n].channel, 15);
        link.sendPadMessage ((uint8_t) (0x90 + channel), (uint8_t) n, (uint8_t) std::clamp (pads[n].velocity, 0, 127));
        ++sent;
    }
    if (sent > 0)
    {
        // Skipped pads already equal their cache entries, so the whole array can be copied.
        cache.pads = pads;
        cache.valid = true;
    }
    return sent;
}
} // namespace GridPadLights
