/*
 * Builds what a row's output controls show: labels, popup menus and one activity event. The
 * functions keep no state and change nothing in the grid; a caller passes in the routing and the
 * live Receivers and acts on the item id the menu returns. Those ids are the contract between a
 * menu builder and its handler, so both sides must change together.
 */
#include "ui/midistack/GridRowRouting.h"

#include "app/activity/QuilloActivity.h"
#include "core/midi/GmNames.h"
#include "ui/midistack/GridPalette.h"
#include "ui/toolkit/FeatureIcons.h"

namespace GridRowRouting
{
juce::String shortUuid (const juce::String& uuid)
{
    // Braces and dashes go first, so the eight characters are all id: "{12ab34cd-56ef..." gives
    // "12ab34cd". The result is for display only, since two uuids may share it.
    return uuid.removeCharacters ("{}-").substring (0, 8);
}

juce::String receiverChoiceLabel (const ReceiverChoice& choice)
{
    if (choice.name.isNotEmpty())
        return choice.name;
    return TRANS ("Receiver {id}").replace ("{id}", shortUuid (choice.uuid));
}

juce::String offlineReceiverLabel (const juce::String& uuid)
{
    return TRANS ("Receiver {id} (offline)").replace ("{id}", shortUuid (uuid));
}

juce::String routedReceiver (const std::map<juce::String, int>& routing, int row)
{
    // A map iterates in key order, so with several uuids on one row the smallest wins, however
    // they were added. GridSync::computeSignature picks a row's Receiver by the same rule.
    for (const auto& [uuid, routedRow] : routing)
        if (routedRow == row && uuid.isNotEmpty())
            return uuid;
    return {};
}

juce::String matchReceiverForRow (const juce::Array<ReceiverChoice>& choices, int row, const juce::String& label)
{
    static const char* const typeNames[] = { "drums", "bass", "chord", "melody" };
    // This also protects the index into typeNames. A row outside 0 to 3 matches nothing, even when
    // its label equals a Receiver's name.
    if (row < 0 || row >= 4)
        return {};
    juce::StringArray names { typeNames[row] };
    if (row == 2)
        names.addArray ({ "harmony", "chords" });

    const auto wanted = label.trim();
    if (wanted.isNotEmpty())
        for (const auto& choice : choices)
            if (choice.name.trim().equalsIgnoreCase (wanted))
                return choice.uuid;
    // Choices are the outer loop, so slot order beats name order: for row 2, "chords" in an
    // earlier slot wins over "chord" in a later one.
    for (const auto& choice : choices)
        for (const auto& name : names)
            if (choice.name.trim().equalsIgnoreCase (name))
                return choice.uuid;
    return {};
}

juce::String instrumentItemText (int program)
{
    if (program < 0 || program > 127)
        return {};
    return QuilloGM::gmInstrumentName (program);
}

juce::String instrumentBoxText (int program)
{
    // Must come before the range check, which would turn -2 into an empty text.
    if (program == -2)
        return TRANS ("Drum Kit");
    if (program < 0 || program > 127)
        return {};
    static const std::pair<const char*, const char*> shortenings[] = {
        { "Acoustic", "A. " }, { "Electric", "E. " }, { "Synth", "S. " },        { "Guitar", "Gtr" },
        { "Piano", "Pno" },    { "Ensemble", "Ens." }, { "Orchestra", "Orch." }, { "Harmonics", "Harm." },
        { "Percussive", "Perc." }, { "Tremolo", "Trem." }, { "Pizzicato", "Pizz." },
    };
    juce::String name (quillo::kGMInstrumentNames[(size_t) program]);
    // Replacements run in table order. Those that end in a blank meet the blank already in the
    // name, so "Acoustic Grand Piano" becomes "A.  Grand Pno" with two blanks.
    for (const auto& [from, to] : shortenings)
        name = name.replace (from, to);
    return juce::String (program + 1).paddedLeft ('0', 3) + " - " + name;
}

void fireRowTargetActivity (int row, const juce::String& target, const juce::String& uuid)
{
    ActivityEvent event;
    event.category = ActivityCategory::MidiStack;
    event.name = "output.row.target.set";
    event.message = "Set MIDI stack row output target";
    event.details.set ("row", juce::String (row));
    event.details.set ("target", target);
    // Without a uuid the key is left out of the details rather than sent empty.
    if (uuid.isNotEmpty())
        event.details.set ("uuid", uuid);
    QuilloActivity::dispatch (event);
}

juce::PopupMenu buildReceiverPickMenu (const juce::Array<ReceiverChoice>& choices, const juce::String& routed, bool onSynth)
{
    juce::PopupMenu menu;
    juce::PopupMenu::Item assign (TRANS ("Assign all rows by Receiver name"));
    assign.itemID = 2;
    assign.isEnabled = ! choices.isEmpty();
    auto icon = std::make_unique<juce::DrawablePath>();
    icon->setPath (FeatureIcons::autoAssign ({ 0.0f, 0.0f, 16.0f, 16.0f }));
    icon->setFill (GridPalette::kAccent);
    assign.image = std::move (icon);
    menu.addItem (std::move (assign));
    menu.addSectionHeader (TRANS ("Receiver Plugins"));
    bool matched = false;
    for (int i = 0; i < choices.size(); ++i)
    {
        const bool ticked = ! onSynth && choices[i].uuid == routed;
        matched = matched || choices[i].uuid == routed;
        // The id carries the index into this choices array, so the handler must look it up in the
        // same list. Starting at 1000 keeps it clear of ids 1 and 2.
        menu.addItem (1000 + i, receiverChoiceLabel (choices[i]), true, ticked);
    }
    // A routed Receiver that is not among the live ones still shows as a ticked, disabled line, so
    // the row's present target stays visible.
    if (! onSynth && routed.isNotEmpty() && ! matched)
        menu.addItem (1, offlineReceiverLabel (routed), false, true);
    return menu;
}

juce::PopupMenu buildChannelMenu (int currentChannel)
{
    juce::PopupMenu menu;
    for (int n = 1; n <= 16; ++n)
    {
        menu.addItem (n, TRANS ("Channel %d").replace ("%d", juce::String (n)), true, n == currentChannel);
        if (n == 8)
            menu.addColumnBreak();
    }
    return menu;
}

juce::PopupMenu buildInstrumentMenu (int row, int currentInstrument)
{
    juce::PopupMenu menu;
    if (row == 0)
    {
        // 129 lies just past the highest program id, 127 + 1 = 128, so the two kinds of item
        // cannot be confused.
        menu.addItem (129, TRANS ("Drum Kit"), true, currentInstrument == -2);
        return menu;
    }
    for (int family = 0; family < 16; ++family)
    {
        juce::PopupMenu programs;
        // Ids are program + 1 because JUCE reports a dismissed menu as 0, which program 0 would
        // otherwise share.
        for (int p = family * 8; p < family * 8 + 8; ++p)
            programs.addItem (p + 1, instrumentItemText (p), true, p == currentInstrument);
        // Program 33 ticks family 33 / 8 = 4, which holds programs 32 to 39. The test for >= 0 is
        // needed because integer division gives -2 / 8 = 0 and would tick the first family.
        menu.addSubMenu (quillo::kGmCategories[(size_t) family], programs, true, nullptr,
                         currentInstrument >= 0 && currentInstrument / 8 == family);
    }
    return menu;
}
} // namespace GridRowRouting
