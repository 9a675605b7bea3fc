/*
 * Builds the DAW setup panel's whole state as a plain value from the inputs it is handed, without
 * keeping anything between calls. The Receiver list comes first, with routing and the grid
 * deciding which entries are active. The four rows follow, each naming where its notes go: the
 * synthesiser, a Receiver or this track.
 */
#include "ui/header/DawSetupState.h"

namespace quillo::ui
{
DawSetupPanel::PreviewKind previewKindForMode (int mode)
{
    // Modes other than 1 and 2 fall through to the synthesiser.
    if (mode == 1)
        return DawSetupPanel::PreviewKind::receiver;
    if (mode == 2)
        return DawSetupPanel::PreviewKind::thisTrack;
    return DawSetupPanel::PreviewKind::internalSynth;
}

DawSetupPanel::State dawSetupState (const OutputInputs& in, const std::map<juce::String, int>& routing,
                                    const quillo::master::MidiStackGridSnapshot& grid, const std::array<bool, 4>& rowOnSynth)
{
    DawSetupPanel::State state;
    state.showDawSync = true;
    state.showThisTrack = true;
    state.dawSyncEnabled = in.dawSync;
    state.dawTransportFollow = in.autoFollow;
    state.followMidiStack = in.followTarget == 1;
    state.launchQuantization = in.launchQuantization;
    state.previewKind = previewKindForMode (in.mode);

    // The pointer leads into in.receivers, so it holds only as long as that list is unchanged;
    // null means the uuid is not among the current Receivers.
    const auto nameOf = [&in] (const juce::String& uuid) -> const juce::String*
    {
        for (const auto& r : in.receivers)
            if (r.uuid == uuid)
                return &r.name;
        return nullptr;
    };

    for (const auto& r : in.receivers)
    {
        DawSetupPanel::Receiver entry;
        entry.uuid = r.uuid;
        entry.name = r.name;
        entry.live = true;
        entry.selected = in.mode == 1 && r.uuid == in.auditionUuid;
        const auto route = routing.find (r.uuid);
        // The range test must come before the index: a route of -1 or 4 leaves the entry inactive
        // instead of reading outside the four rows.
        entry.active = route != routing.end() && route->second >= 0 && route->second < 4 && grid.rows[(size_t) route->second].playing;
        state.receivers.push_back (entry);
    }

    for (int i = 0; i < 4; ++i)
    {
        auto& row = state.rows[(size_t) i];
        const auto& gridRow = grid.rows[(size_t) i];
        row.label = gridRow.label;
        // The synthesiser takes precedence over any routing, and the row's channel keeps its
        // default.
        if (rowOnSynth[(size_t) i])
        {
            row.target = juce::translate ("Internal Synth");
            continue;
        }
        // Several Receivers on one row: the last in key order wins.
        juce::String routed;
        for (const auto& [uuid, r] : routing)
            if (r == i)
                routed = uuid;
        // Only an unrouted row shows a channel; the Receiver rows below set the target alone.
        if (routed.isEmpty())
        {
            row.target = juce::translate ("This track");
            row.channel = juce::translate ("Ch %d").replace ("%d", juce::String (gridRow.channel));
        }
        else if (const auto* name = nameOf (routed))
            row.target = juce::translate ("Receiver: {name}").replace ("{name}", *name);
        else
            row.target = juce::translate ("Receiver gone");
    }
    return state;
}
} // namespace quillo::ui
