/*
 * Checks the tempo field and stores the option to change the tempo inside the MIDI file; an empty
 * error string means the text is accepted.
 */
#include "ui/fileops/FileTempoInput.h"

#include "app/settings/QuilloSettings.h"

namespace quillo::ui
{
namespace
{
const juce::Identifier changeTempoKey ("changeTempoInMidiFile");
}

juce::String tempoInputError (const juce::String& text)
{
    const auto t = text.trim();
    const auto refusal = TRANS ("Please enter a whole number between 20 and 1000.");
    // Digits only, so signs and decimals such as "120.5" are refused.
    if (t.isEmpty() || ! t.containsOnly ("0123456789"))
        return refusal;
    // Leading zeros are fine; a long digit string must not overflow into range.
    const auto digits = t.trimCharactersAtStart ("0");
    // Four digits are enough for 1000. "0120" is read as 120, while "000" is stripped to nothing,
    // reads as 0 and fails the range test.
    if (digits.length() > 4)
        return refusal;
    const int value = digits.getIntValue();
    return value >= 20 && value <= 1000 ? juce::String() : refusal;
}

bool loadChangeTempoInMidiFile()
{
    // Off until a value has been saved under the shared key.
    return (bool) QuilloSettings().getValue (changeTempoKey, false);
}

void saveChangeTempoInMidiFile (bool on)
{
    QuilloSettings().setValue (changeTempoKey, on);
}
} // namespace quillo::ui
