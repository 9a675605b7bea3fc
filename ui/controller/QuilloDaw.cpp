/*
 * Maps a host description to a short DAW name by scanning a fixed table of lower-case needles.
 */
#include "ui/controller/QuilloDaw.h"

#include <initializer_list>
#include <utility>

namespace quillo::ui::QuilloDaw
{
juce::String shortName (const juce::String& hostDescription)
{
    // The first match wins, so the order is part of the mapping.
    static const std::initializer_list<std::pair<const char*, const char*>> table {
        { "bitwig", "Bitwig" },        { "ableton", "Ableton" },       { "logic", "Logic" },
        { "mainstage", "MainStage" },  { "garageband", "GarageBand" }, { "cubase", "Cubase" },
        { "nuendo", "Nuendo" },        { "wavelab", "WaveLab" },       { "studio one", "Studio One" },
        { "fruity", "FL Studio" },     { "fl studio", "FL Studio" },   { "reaper", "Reaper" },
        { "pro tools", "Pro Tools" },  { "protools", "Pro Tools" },    { "reason", "Reason" },
        { "renoise", "Renoise" },      { "digital performer", "Digital Performer" },
        { "waveform", "Waveform" },    { "tracktion", "Waveform" },    { "ardour", "Ardour" },
        { "sonar", "Cakewalk" },       { "cakewalk", "Cakewalk" },
    };
    // "Ableton Live" gives "Ableton", and both "fruity" and "fl studio" lead to "FL Studio". A
    // needle also matches inside a longer word, so a very short new one could catch unrelated
    // hosts. An empty description matches no needle and comes back empty.
    for (const auto& [needle, name] : table)
        if (hostDescription.containsIgnoreCase (needle))
            return name;
    return hostDescription;
}
} // namespace quillo::ui::QuilloDaw
