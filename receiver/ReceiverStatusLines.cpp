/*
 * Turns the atomics the heartbeat thread writes into the text and dot colour of the status card.
 * The values are first copied into a plain struct, which can be compared, and the text is then
 * chosen from that copy alone.
 */
#include "receiver/ReceiverStatusLines.h"

ReceiverShownStatus ReceiverShownStatus::of (const ReceiverStatus& status) noexcept
{
    return { status.statusKnown.load(), status.masterAlive.load(), status.assignedRow.load(),
             status.sessionReceiverCount.load() };
}

ReceiverStatusLines ReceiverStatusLines::forStatus (const ReceiverShownStatus& shown)
{
    const juce::Colour grey (0xff8a8a8a);
    const juce::Colour green (0xff4caf50);
    // Tested first because masterAlive also starts out false, which would otherwise show as a
    // missing Doruvu before any check was made.
    if (! shown.statusKnown)
        return { TRANS ("Checking Quillo connection..."), {}, grey };
    if (! shown.masterAlive)
        return { TRANS ("No Quillo Doruvu found"), TRANS ("Add Quillo Doruvu on another track"), grey };

    const auto connected = TRANS ("Connected %s ready").replace ("%s", juce::String::charToString (0x00b7));
    if (shown.assignedRow < 0)
        return { connected,
                 TRANS ("Receives from the Doruvu. No MidiStack row here yet - browser preview already works."), green };

    // Two whole sentences, so a translation can word singular and plural freely; 0 takes the
    // plural.
    const auto count = shown.receiverCount == 1 ? TRANS ("Quillo Doruvu, %d Receiver in this project")
                                                : TRANS ("Quillo Doruvu, %d Receivers in this project");
    return { connected, count.replace ("%d", juce::String (shown.receiverCount)), green };
}
