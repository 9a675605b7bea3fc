/*
 * Derives the header's output texts and the picker's choices from one OutputInputs value. The
 * signature tells a caller when these need rebuilding, so an input that starts to affect a text or
 * a choice must also go into it. The target list has a fixed order that the index selection relies
 * on, and the preview label is then read from that list and index. Logging the chosen mode is the
 * one step here with an effect outside its return value.
 */
#include "ui/header/HeaderOutputChoices.h"

#include "app/activity/QuilloActivity.h"
#include "app/text/CaseMapping.h"
#include "core/midi/GmNames.h"
#include "ui/header/DawName.h"

namespace quillo::ui::HeaderOutputChoices
{
namespace
{
// The host's short name as shown: the framework names a host it does not know "Unknown",
// a word of ours to translate.
juce::String shownHostName (const juce::String& host)
{
    // The short name passes "Unknown" through unchanged, which is what makes this comparison work.
    const auto name = QuilloDaw::shortName (host);
    return name == "Unknown" ? juce::translate ("Unknown") : name;
}

using Kind = Target::Kind;

char digit (bool b) { return b ? '1' : '0'; }

bool isLive (const OutputInputs& in, const juce::String& uuid)
{
    for (const auto& r : in.receivers)
        if (r.uuid == uuid)
            return true;
    return false;
}
} // namespace

juce::String signature (const OutputInputs& in)
{
    juce::String s;
    // Only a size estimate to save reallocations; longer names still fit.
    s.preallocateBytes (128 + in.receivers.size() * 64);
    // The mode is folded to three values just as the selection treats it. The device name counts
    // only while the sink is open, since the synthesiser's label uses it only then.
    s << (in.mode == 1 ? '1' : in.mode == 2 ? '2' : '0') << "|" << in.forcedProgram << "|" << digit (in.drums)
      << digit (in.clipDrums) << ":" << in.clipProgram << "|" << in.auditionUuid << "|" << digit (in.dawSync)
      << digit (in.autoFollow) << in.followTarget << "|" << in.sinkStatus << ":" << in.deviceId << ":"
      << (in.sinkStatus == 1 ? in.deviceName : juce::String());
    for (const auto& r : in.receivers)
        s << "|" << r.uuid << ":" << r.name << ":" << r.slot;
    return s;
}

std::vector<Target> targets (const OutputInputs& in)
{
    std::vector<Target> list;
    // Room for the two fixed entries and a possible offline Receiver.
    list.reserve (in.receivers.size() + 3);

    // The synthesiser must stay at index 0 and this track at index 1, because selectedIndex counts
    // on both positions.
    Target synth;
    synth.kind = Kind::internalSynth;
    synth.customLabel = in.sinkStatus == 1;
    synth.label = synth.customLabel ? in.deviceName : juce::String ("GM");
    list.push_back (synth);

    Target track;
    track.kind = Kind::thisTrack;
    list.push_back (track);

    for (const auto& r : in.receivers)
    {
        Target t;
        t.kind = Kind::receiver;
        t.uuid = r.uuid;
        t.label = r.name.isNotEmpty() ? r.name : juce::translate ("Receiver");
        t.slot = r.slot;
        list.push_back (t);
    }

    // A chosen Receiver that is gone stays selectable instead of vanishing.
    if (in.mode == 1 && ! isLive (in, in.auditionUuid))
    {
        Target t;
        t.kind = Kind::receiver;
        t.uuid = in.auditionUuid;
        // With no uuid nothing was chosen yet, so the entry is not called offline.
        t.label = in.auditionUuid.isEmpty() ? juce::translate ("Receiver") : juce::translate ("Receiver (offline)");
        t.live = false;
        list.push_back (t);
    }
    return list;
}

int selectedIndex (const OutputInputs& in, const std::vector<Target>& list)
{
    int index = 0;
    if (in.mode == 2)
        index = 1;
    else if (in.mode == 1)
    {
        // Starts from the last entry, which is the offline one that targets appends when the
        // chosen Receiver is not live. With two live Receivers and a third one chosen but gone,
        // the list has five entries and the index is 4.
        index = (int) list.size() - 1;
        // Receivers begin at 2, after the fixed entries.
        for (size_t i = 2; i < list.size(); ++i)
            if (list[i].live && list[i].uuid == in.auditionUuid)
            {
                index = (int) i;
                break;
            }
    }
    // An empty list gives 0, which is not a valid position in it, so whoever indexes the list must
    // still check its size.
    return juce::jlimit (0, juce::jmax (0, (int) list.size() - 1), index);
}

juce::String gmLabel (const OutputInputs& in)
{
    // Drums win over a forced program, and a forced program wins over what the clip asks for.
    if (in.drums)
        return juce::translate ("Drums");
    if (in.forcedProgram < 0)
    {
        if (in.clipDrums)
            return juce::translate ("Auto (Drums)");
        // Keeps the name lookup to the MIDI program range 0 to 127; a clip without a program (-1)
        // shows plain "Auto".
        if (in.clipProgram < 0 || in.clipProgram > 127)
            return juce::translate ("Auto");
        return juce::translate ("Auto ({instrument})").replace ("{instrument}", QuilloGM::gmInstrumentName (in.clipProgram));
    }
    return QuilloGM::gmInstrumentName (in.forcedProgram);
}

juce::String statusLine (const juce::String& host, const OutputInputs& in)
{
    const juce::String sep (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    const int n = (int) in.receivers.size();
    juce::String line;
    // A known host leads the line, so "REAPER" with two Receivers and no sync gives "Reaper · 2
    // Receivers · No sync". Without a host the count alone has to mention the DAW.
    if (host.isNotEmpty())
        line = shownHostName (host) + sep
             + (n == 1 ? juce::translate ("1 Receiver") : juce::translate ("%d Receivers").replace ("%d", juce::String (n)));
    else if (n == 0)
        line = juce::translate ("No Receivers detected");
    else if (n == 1)
        line = juce::translate ("1 Receiver detected in DAW");
    else
        line = juce::translate ("%d Receivers detected in DAW").replace ("%d", juce::String (n));

    // Following the transport is mentioned only while DAW sync is on; autoFollow alone still reads
    // "No sync".
    if (in.dawSync && in.autoFollow)
        line << sep << juce::translate ("DAW sync") << sep
             << (in.followTarget == 1 ? juce::translate ("MidiStack follows transport") : juce::translate ("Browser follows transport"));
    else if (in.dawSync)
        line << sep << juce::translate ("DAW sync");
    else
        line << sep << juce::translate ("No sync");
    return line;
}

juce::String setupCaption (const juce::String& host)
{
    if (host.isEmpty())
        return juce::translate ("DAW setup");
    // An unknown host has a phrase of its own, so that it can be translated whole instead of
    // having an English word put into "%s setup".
    if (QuilloDaw::shortName (host) == "Unknown")
        return juce::translate ("Unknown setup");
    return juce::translate ("%s setup").replace ("%s", QuilloDaw::shortName (host));
}

juce::String previewLabel (const std::vector<Target>& list, int index)
{
    // The target goes in last, so a Receiver name that happens to contain "{label}" is left as it
    // is.
    const auto headed = [] (const juce::String& target)
    {
        return juce::translate ("{label}: {value}")
            .replace ("{label}", quillo::text::toUpperCase (juce::translate ("File preview")))
            .replace ("{value}", target);
    };
    // Also covers an empty list, for which selectedIndex returns 0.
    if (index < 0 || index >= (int) list.size())
        return headed (juce::translate ("Internal Synth (GM)"));
    const auto& t = list[(size_t) index];
    if (t.kind == Kind::receiver)
        return headed (juce::translate (juce::CharPointer_UTF8 ("Receiver \xe2\x80\x9c{name}\xe2\x80\x9d"))
                           .replace ("{name}", t.label.isNotEmpty() ? t.label : juce::translate ("Receiver")));
    return headed (OutputPreviewPicker::targetLabel (t));
}
void dispatchOutputModeSet (const juce::String& mode, const juce::String& uuid)
{
    ActivityEvent event;
    event.category = ActivityCategory::Playback;
    event.name = "output.mode.set";
    event.message = "Set audition output target";
    event.details.set ("mode", mode);
    // A target without a uuid leaves the key out of the event instead of logging an empty value.
    if (uuid.isNotEmpty())
        event.details.set ("uuid", uuid);
    QuilloActivity::dispatch (event);
}
} // namespace quillo::ui::HeaderOutputChoices
