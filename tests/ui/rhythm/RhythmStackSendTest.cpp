// The status line of a companion part's send to the MidiStack.
#include "ui/rhythm/RhythmStackSend.h"

#include "tests/support/ScopedTranslation.h"

#include <gtest/gtest.h>

namespace
{
// The same cases run twice, first in English and then under a translation table, so the choice of
// sentence is checked apart from its wording.
TEST (RhythmStackSend, TheStatusNamesThePlacesInsideOneSentence)
{
    struct Case
    {
        // When both flags are set, the failure wins: the line says the rest could not be sent, not
        // that it did not fit.
        bool didNotFit, failed;
        const char* english;
        const char* translated;
    } cases[] = {
        { false, false, "Sent to Bass 1, Harmony 2", "Bass 1, Harmony 2: gesendet" },
        { true, false, "Sent to Bass 1, Harmony 2 - the rest did not fit", "Bass 1, Harmony 2: gesendet, Rest passte nicht" },
        { false, true, "Sent to Bass 1, Harmony 2 - the rest could not be sent", "Bass 1, Harmony 2: gesendet, Rest fehlgeschlagen" },
        { true, true, "Sent to Bass 1, Harmony 2 - the rest could not be sent", "Bass 1, Harmony 2: gesendet, Rest fehlgeschlagen" },
    };
    // The two names are joined with a comma first and then fill the single {place} slot.
    const juce::StringArray places { "Bass 1", "Harmony 2" };
    for (const auto& c : cases)
        EXPECT_EQ (RhythmStackSend::companionSendStatus (places, c.didNotFit, c.failed), c.english);

    // The table maps whole sentences with the slot inside, so a translation can put the places at
    // the front. It is created after the English loop, because from here on the lookups go through
    // it.
    const quillo::test::ScopedTranslation table ("language: Test\n"
                                                 "\"Sent to {place}\" = \"{place}: gesendet\"\n"
                                                 "\"Sent to {place} - the rest did not fit\" = \"{place}: gesendet, Rest passte nicht\"\n"
                                                 "\"Sent to {place} - the rest could not be sent\" = \"{place}: gesendet, Rest fehlgeschlagen\"\n");
    for (const auto& c : cases)
        EXPECT_EQ (RhythmStackSend::companionSendStatus (places, c.didNotFit, c.failed), c.translated);
    // Without a single place the "Sent to" sentence does not apply. The table has no entry for
    // this text, so it stays English.
    EXPECT_EQ (RhythmStackSend::companionSendStatus ({}, true, false), "That MidiStack row is full");
}
} // namespace
