/*
 * Turns the full name a host reports into a short display name by searching it for known
 * fragments, and hands back any name without a match as it came.
 */
#include "ui/header/DawName.h"

juce::String QuilloDaw::shortName (const juce::String& hostName)
{
    // Order matters: the first hit decides.
    static const std::pair<const char*, const char*> table[] = {
        { "bitwig", "Bitwig" },
        { "ableton", "Ableton" },
        { "logic", "Logic" },
        { "mainstage", "MainStage" },
        { "garageband", "GarageBand" },
        { "cubase", "Cubase" },
        { "nuendo", "Nuendo" },
        { "wavelab", "WaveLab" },
        { "studio one", "Studio One" },
        { "fruity", "FL Studio" },
        { "fl studio", "FL Studio" },
        { "reaper", "Reaper" },
        { "pro tools", "Pro Tools" },
        { "protools", "Pro Tools" },
        { "reason", "Reason" },
        { "renoise", "Renoise" },
        { "digital performer", "Digital Performer" },
        { "waveform", "Waveform" },
        { "tracktion", "Waveform" },
        { "ardour", "Ardour" },
        { "sonar", "Cakewalk" },
        { "cakewalk", "Cakewalk" },
    };
    // The needles are all lower case, so the name must be lowered before the search: "REAPER"
    // becomes "reaper" and gives "Reaper".
    const auto lower = hostName.toLowerCase();
    for (const auto& [needle, name] : table)
        if (lower.contains (needle))
            return name;
    // An empty name holds none of the needles, so it comes back empty.
    return hostName;
}
