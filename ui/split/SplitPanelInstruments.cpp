#include "ui/split/SplitPanel.h"

#include "core/midi/GmNames.h"

#include <algorithm>

// The General MIDI program of each output channel (stored in the settings), the
// guess from part names, and the output channel of each part in By Channels mode.
// Message thread only.

namespace
{
constexpr int autoFileId = 1000;

struct NameGroup
{
    std::vector<const char*> triggers;
    std::vector<std::pair<std::vector<const char*>, int>> refinements;
    int otherwise;
};

bool containsAny (const juce::String& text, const std::vector<const char*>& words)
{
    return std::any_of (words.begin(), words.end(), [&] (const char* w) { return text.contains (w); });
}

// Tried in order; the first group whose trigger matches decides. Plain substring
// tests, so "perc" in "Percussive Organ" makes a drum name.
const std::vector<NameGroup>& nameGroups()
{
    static const std::vector<NameGroup> groups {
        { { "drum", "perc", "kit", "beat", "groove", "rhythm", "808", "hi-hat", "hihat", "snare", "kick", "cymbal", "conga",
            "bongo", "shaker", "tambourine", "clap" },
          {},
          0 },
        { { "bass", "bass line", "bassline", "sub" },
          { { { "synth", "syn" }, 38 }, { { "slap" }, 36 }, { { "pick" }, 34 }, { { "fret" }, 35 }, { { "acoustic" }, 32 } },
          33 },
        { { "piano", "keys", "keyboard" }, { { { "electric", "rhodes", "ep" }, 4 }, { { "honky" }, 3 }, { { "bright" }, 1 } }, 0 },
        { { "guitar", "gtr" },
          { { { "distort", "dist", "overdrive", "rock" }, 30 },
            { { "mute", "muted" }, 28 },
            { { "clean" }, 27 },
            { { "jazz" }, 26 },
            { { "acoustic", "nylon" }, 24 },
            { { "steel" }, 25 } },
          27 },
        { { "organ" }, { { { "rock" }, 18 }, { { "church" }, 19 }, { { "reed" }, 20 } }, 16 },
        { { "string", "violin", "cello", "viola", "orchestr" },
          { { { "pizz" }, 45 }, { { "tremolo" }, 44 }, { { "synth" }, 50 }, { { "violin" }, 40 }, { { "cello" }, 42 } },
          48 },
        { { "brass", "trumpet", "trombone", "horn", "tuba" },
          { { { "trumpet" }, 56 }, { { "trombone" }, 57 }, { { "tuba" }, 58 }, { { "synth" }, 62 } },
          61 },
        { { "lead", "synth lead" }, { { { "saw", "sawtooth" }, 81 } }, 80 },
        { { "pad" }, { { { "warm" }, 89 }, { { "choir" }, 91 } }, 88 },
        { { "flute", "piccolo", "whistle" }, {}, 73 },
        { { "sax" }, { { { "alto" }, 65 }, { { "tenor" }, 66 }, { { "bari" }, 67 } }, 65 },
    };
    return groups;
}

juce::String programCaption (int program)
{
    return program < 0 ? TRANS ("Auto") : juce::String (quillo::kGMInstrumentNames[(size_t) juce::jlimit (0, 127, program)]);
}
} // namespace

int SplitPanel::guessInstrumentFromName (const juce::String& name)
{
    const auto text = name.toLowerCase();
    for (const auto& group : nameGroups())
    {
        if (! containsAny (text, group.triggers))
            continue;
        for (const auto& [words, program] : group.refinements)
            if (containsAny (text, words))
                return program;
        return group.otherwise;
    }
    return -1;
}

int SplitPanel::outputChannelOf (size_t cardIndex) const
{
    if (cardIndex >= cards.size())
        return 0;
    if (cardIndex < channelRemap.size() && channelRemap[cardIndex] != 0)
        return channelRemap[cardIndex];
    return cards[cardIndex]->part.sourceChannel;
}

int SplitPanel::chosenSourceChannel() const
{
    const int index = sourcePartBox.getSelectedId() - 1;
    return index >= 0 && (size_t) index < sourceParts.size() ? sourceParts[(size_t) index].channel : 0;
}

void SplitPanel::persistInstruments()
{
    for (auto& program : channelPrograms)
        program = juce::jlimit (-1, 127, program);
    settings.setBrowseSplitInstruments (channelPrograms);
}

void SplitPanel::programsChanged()
{
    persistInstruments();
    refreshChannelControlsUi();
    // A running audition changes sound at once; a new one takes the programs itself.
    if (originalPlaying || playingCard != nullptr || mixPlaying)
        output.setChannelProgramOverrides (channelPrograms);
}

void SplitPanel::showInstrumentMenu (int channel, juce::Component& target)
{
    if (channel < 1 || channel > 16)
        return;
    const int program = channelPrograms[(size_t) channel - 1];
    juce::PopupMenu menu;
    menu.addItem (autoFileId, TRANS ("Auto (File)"), true, program < 0);
    for (int family = 0; family < 16; ++family)
    {
        juce::PopupMenu sub;
        for (int q = family * 8; q < family * 8 + 8; ++q)
            sub.addItem (q + 1, juce::String (q + 1) + " - " + quillo::kGMInstrumentNames[(size_t) q], true, q == program);
        menu.addSubMenu (TRANS (quillo::kGmCategories[(size_t) family]), sub, true, nullptr, program >= 0 && program / 8 == family);
    }
    juce::Component::SafePointer<SplitPanel> safe (this);
    auto flag = cancelFlag;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target), [safe, flag, channel] (int result)
    {
        if (result <= 0 || flag->load() || safe == nullptr)
            return;
        safe->applyInstrumentChoice (channel, result);
    });
}

void SplitPanel::applyInstrumentChoice (int channel, int menuResult)
{
    if (channel < 1 || channel > 16 || menuResult <= 0)
        return;
    channelPrograms[(size_t) channel - 1] = menuResult == autoFileId ? -1 : juce::jlimit (0, 127, menuResult - 1);
    programsChanged();
}

void SplitPanel::autoAssign()
{
    for (size_t i = 0; i < sourceParts.size(); ++i)
    {
        const auto& source = sourceParts[i];
        const int channel = mode == SplitMode::ByChannel && i < channelRemap.size() && channelRemap[i] != 0 ? channelRemap[i]
                                                                                                            : source.channel;
        if (channel < 1 || channel > 16)
            continue;
        // A lone part is named after the file more often than by its track.
        int guess = sourceParts.size() == 1 ? guessInstrumentFromName (sourceStem) : -1;
        if (guess < 0)
            guess = guessInstrumentFromName (source.name);
        if (guess < 0)
            guess = source.program > 0 ? source.program : 0;
        channelPrograms[(size_t) channel - 1] = std::min (guess, 127);
    }
    programsChanged();
}

void SplitPanel::showRemapMenu (SplitChannelCard& card)
{
    const int found = cardIndex (&card);
    if (found < 0 || (size_t) found >= channelRemap.size())
        return;
    const auto index = (size_t) found;
    const int own = card.part.sourceChannel;
    const int current = channelRemap[index] != 0 ? channelRemap[index] : own;
    juce::PopupMenu menu;
    for (int c = 1; c <= 16; ++c)
        menu.addItem (c, c == 10 ? TRANS ("Ch 10 (Drums)") : TRANS ("Ch ") + juce::String (c), true, c == current);
    juce::Component::SafePointer<SplitPanel> safe (this);
    auto flag = cancelFlag;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&card.channelButton),
                        [safe, flag, index, own] (int result)
    {
        if (result <= 0 || flag->load() || safe == nullptr)
            return;
        safe->applyRemapChoice (index, own, result);
    });
}

void SplitPanel::applyRemapChoice (size_t index, int ownChannel, int chosenChannel)
{
    if (index >= channelRemap.size() || chosenChannel < 1 || chosenChannel > 16)
        return;
    channelRemap[index] = chosenChannel == ownChannel ? 0 : chosenChannel;
    refreshChannelControlsUi();
    extractPending = true;
    maybeScheduleExtract();
}

void SplitPanel::refreshChannelControlsUi()
{
    const auto setText = [] (juce::Button& button, const juce::String& text)
    {
        if (button.getButtonText() != text)
        {
            button.setButtonText (text);
            button.repaint();
        }
    };
    const auto instrumentText = [this] (int channel)
    { return channel >= 1 && channel <= 16 ? programCaption (channelPrograms[(size_t) channel - 1]) : TRANS ("Inst"); };

    for (size_t i = 0; i < cards.size(); ++i)
    {
        auto& card = *cards[i];
        const int channel = outputChannelOf (i);
        setText (card.instrumentButton, instrumentText (channel));
        setText (card.channelButton, TRANS ("Ch ") + juce::String (channel));
        const bool remapped = i < channelRemap.size() && channelRemap[i] != 0;
        const juce::Colour colour (remapped ? 0xffe0902au : 0xff8a8a8au);
        if (card.channelButton.findColour (juce::TextButton::textColourOffId) != colour)
        {
            card.channelButton.setColour (juce::TextButton::textColourOffId, colour);
            card.channelButton.repaint();
        }
    }

    const int channel = chosenSourceChannel();
    instrumentRowLabel.setText (TRANS ("Instrument for all parts") + " (" + TRANS ("Ch ") + juce::String (channel) + ")",
                                juce::dontSendNotification);
    setText (instrumentMenuButton, instrumentText (channel));
    instrumentMenuButton.setEnabled (channel >= 1 && channel <= 16);
}

//==============================================================================
void SplitPanel::sendCardToStack (SplitChannelCard& card)
{
    const auto placement = grid.loadMidiFileToFirstAvailableCell (card.part.suggestedRow, card.part.file, -1, 0, {});
    using Status = quillo::master::StackCellPlacement::Status;
    if (placement.status != Status::Placed)
    {
        statusLabel.setText (placement.status == Status::GridFull ? TRANS ("Stack is full") : TRANS ("Split send failed"),
                             juce::dontSendNotification);
        return;
    }
    const auto labels = grid.getMidiStackRowLabels();
    const auto rowLabel = placement.row >= 0 && placement.row < labels.size() ? labels[placement.row]
                                                                              : TRANS ("Row") + " " + juce::String (placement.row);
    const auto where = rowLabel + " " + juce::String (placement.column + 1);
    card.sendButton.showSentConfirmation ("-> " + where);
    statusLabel.setText (TRANS ("Sent to") + " " + where, juce::dontSendNotification);
    if (onStackChanged)
        onStackChanged();
}
