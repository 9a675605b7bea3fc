/*
 * Turns menu picks into changes of the model's per-channel programs and per-part output channels,
 * then brings labels, settings and sound into line with them. A menu result goes to the matching
 * apply method, and the panel reacts only when the model accepts it. Program changes reach a
 * running audition directly, whereas a remap may schedule a new extraction because it changes the
 * part files. Channels count from 1 to 16 with 0 for none, so program lookups subtract 1. The last
 * method sends a part to the grid and reports where it landed.
 */
#include "ui/split/SplitPanel.h"

#include "core/midi/GmNames.h"
#include "master/playback/GridCellLoads.h"

#include <algorithm>

// The instrument menus and the channel buttons of each part: the General MIDI
// programs and the remap themselves live in the model. Message thread only.

namespace
{
// Any negative program reads as Auto. Others are clamped to 0..127 before indexing, so a bad
// stored value can't read past the name table.
juce::String programCaption (int program)
{
    return program < 0 ? TRANS ("Auto") : juce::String (quillo::kGMInstrumentNames[(size_t) juce::jlimit (0, 127, program)]);
}
} // namespace

// The model falls back to the part's own source channel when the index has no remap. A stale index
// gives 0, which refreshChannelControlsUi shows as "Inst".
int SplitPanel::outputChannelOf (size_t cardIndex) const
{
    if (cardIndex >= cards.size())
        return 0;
    return model.outputChannelOf (cardIndex, cards[cardIndex]->getPart().sourceChannel);
}

int SplitPanel::chosenSourceChannel() const
{
    return model.sourceChannelOf (sourcePartBox.getSelectedId());
}

// clampedPrograms also corrects the model's own table, so what is stored and what is later played
// agree.
void SplitPanel::persistInstruments()
{
    settings.setBrowseSplitInstruments (model.clampedPrograms());
}

void SplitPanel::programsChanged()
{
    persistInstruments();
    refreshChannelControlsUi();
    // A running audition changes sound at once; a new one takes the programs itself.
    if (originalPlaying || playingCard != nullptr || model.isMixPlaying())
        output.setChannelProgramOverrides (model.channelPrograms());
}

void SplitPanel::showInstrumentMenu (int channel, juce::Component& target)
{
    if (channel < 1 || channel > 16)
        return;
    const int program = model.channelPrograms()[(size_t) channel - 1];
    juce::PopupMenu menu;
    // A negative program ticks this entry; otherwise the tick falls on one program and on its
    // family.
    menu.addItem (SplitPanelModel::autoFileId, TRANS ("Auto (File)"), true, program < 0);
    for (int family = 0; family < 16; ++family)
    {
        juce::PopupMenu sub;
        // Item ids are program + 1 because JUCE reports 0 for a dismissed menu. Program 33 has id
        // 34 and sits in family 33 / 8 = 4.
        for (int q = family * 8; q < family * 8 + 8; ++q)
            sub.addItem (q + 1, juce::String (q + 1) + " - " + quillo::kGMInstrumentNames[(size_t) q], true, q == program);
        menu.addSubMenu (TRANS (quillo::kGmCategories[(size_t) family]), sub, true, nullptr, program >= 0 && program / 8 == family);
    }
    // The menu answers later, when the panel may be gone or cancelled. The callback therefore
    // holds a safe pointer and its own copy of the flag, and tests both before touching the panel.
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
    if (model.applyInstrumentChoice (channel, menuResult))
        programsChanged();
}

void SplitPanel::autoAssign()
{
    model.autoAssign();
    programsChanged();
}

void SplitPanel::showRemapMenu (SplitChannelCard& card)
{
    const int found = cardIndex (&card);
    if (found < 0 || (size_t) found >= model.channelRemap().size())
        return;
    const auto index = (size_t) found;
    // The index and own channel are taken now and captured by value, so the callback never needs
    // the card itself.
    const int own = card.getPart().sourceChannel;
    // A remap entry of 0 means the part keeps its own channel, so that channel gets the tick.
    const int current = model.channelRemap()[index] != 0 ? model.channelRemap()[index] : own;
    juce::PopupMenu menu;
    for (int c = 1; c <= 16; ++c)
        menu.addItem (c, c == 10 ? TRANS ("Ch 10 (Drums)") : TRANS ("Ch {channel}").replace ("{channel}", juce::String (c)), true, c == current);
    juce::Component::SafePointer<SplitPanel> safe (this);
    auto flag = cancelFlag;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&card.getChannelButton()),
                        [safe, flag, index, own] (int result)
    {
        if (result <= 0 || flag->load() || safe == nullptr)
            return;
        safe->applyRemapChoice (index, own, result);
    });
}

void SplitPanel::applyRemapChoice (size_t index, int ownChannel, int chosenChannel)
{
    if (! model.applyRemapChoice (index, ownChannel, chosenChannel))
        return;
    // The buttons show the new channel at once, without waiting for the extraction requested next.
    refreshChannelControlsUi();
    maybeScheduleExtract();
}

void SplitPanel::refreshChannelControlsUi()
{
    // Out-of-range channels must be caught before the subtraction: channel 0 would otherwise index
    // far outside the 16 programs.
    const auto instrumentText = [this] (int channel)
    { return channel >= 1 && channel <= 16 ? programCaption (model.channelPrograms()[(size_t) channel - 1]) : TRANS ("Inst"); };

    for (size_t i = 0; i < cards.size(); ++i)
    {
        const int channel = outputChannelOf (i);
        cards[i]->showChannel (channel, instrumentText (channel), model.isRemapped (i));
    }

    const int channel = chosenSourceChannel();
    instrumentRowLabel.setText (TRANS ("Instrument for all parts (Ch {channel})").replace ("{channel}", juce::String (channel)),
                                juce::dontSendNotification);
    // The text is compared first so that an unchanged caption causes no repaint.
    if (instrumentMenuButton.getButtonText() != instrumentText (channel))
    {
        instrumentMenuButton.setButtonText (instrumentText (channel));
        instrumentMenuButton.repaint();
    }
    instrumentMenuButton.setEnabled (channel >= 1 && channel <= 16);
}

//==============================================================================
void SplitPanel::sendCardToStack (SplitChannelCard& card)
{
    const auto placement = grid.loadMidiFileToFirstAvailableCell (card.getPart().suggestedRow, card.getPart().file, -1, 0, {});
    using Status = quillo::master::StackCellPlacement::Status;
    if (placement.status != Status::Placed)
    {
        statusLabel.setText (placement.status == Status::GridFull ? TRANS ("Stack is full") : TRANS ("Split send failed"),
                             juce::dontSendNotification);
        return;
    }
    const auto labels = grid.getMidiStackRowLabels();
    // A row outside the label list gets a generic name instead of an invalid lookup.
    const auto rowLabel = placement.row >= 0 && placement.row < labels.size() ? labels[placement.row]
                                                                              : TRANS ("Row {number}").replace ("{number}", juce::String (placement.row));
    // Columns count from 0 in the placement and from 1 on screen.
    const auto where = rowLabel + " " + juce::String (placement.column + 1);
    card.getSendButton().showSentConfirmation ("-> " + where);
    statusLabel.setText (TRANS ("Sent to {place}").replace ("{place}", where), juce::dontSendNotification);
    if (hooks.onStackChanged)
        hooks.onStackChanged();
}
