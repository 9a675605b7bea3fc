/*
 * Keeps the inspector's state as plain values and decides which changes count. The setters that
 * return bool answer true when the look has to follow, so the caller can skip needless work. A
 * pitch range goes through three steps: rangeKey names the wanted read, requestRange numbers it,
 * and rangeArrived takes the reply only while that number and the record's id still match. The
 * range text and the comment have their own resets, clearRange and showNotes; setFile and
 * clearFile leave both as they were.
 */
#include "ui/inspector/InspectorModel.h"

#include <cmath>

namespace quillo::ui
{
void InspectorModel::setFile (const FileRecord& newRecord, int newRating, juce::int64 newFileStamp)
{
    record = newRecord;
    rating = newRating;
    fileStamp = newFileStamp;
    // A record that was not found is still kept, but hasFile then answers false.
    fileShown = record.found;
}

void InspectorModel::clearFile()
{
    record = FileRecord {};
    rating = 0;
    fileStamp = 0;
    fileShown = false;
}

juce::String InspectorModel::fileTitle() const
{
    return juce::File (record.filePath).getFileNameWithoutExtension();
}

juce::String InspectorModel::collapsedMetaText() const
{
    juce::StringArray parts;
    if (record.key.isNotEmpty())
        parts.add (record.key);
    // The bar count is truncated, not rounded: a duration of 4.7 gives "4 bar".
    if (record.duration > 0.0)
        parts.add (juce::translate ("{count} bar").replace ("{count}", juce::String ((int) record.duration)));
    if (record.tempo > 0)
        parts.add (juce::translate ("{tempo} bpm").replace ("{tempo}", juce::String (record.tempo)));
    if (rangeText.isNotEmpty() && rangeText != "-")
        parts.add (rangeText);
    return parts.joinIntoString ("   ");
}

//==============================================================================
const juce::String& InspectorModel::showNotes (const juce::String& text)
{
    savedNotes = cutComment (text);
    return savedNotes;
}

bool InspectorModel::takeNotesEdit (const juce::String& typed)
{
    // Cutting before comparing keeps text beyond the limit from counting as a change.
    const auto text = cutComment (typed);
    if (text == savedNotes || ! record.found || record.id <= 0)
        return false;
    savedNotes = text;
    return true;
}

//==============================================================================
juce::String InspectorModel::rangeKey (int revision) const
{
    return record.filePath + "|" + juce::String (fileStamp) + "|" + juce::String (revision);
}

int InspectorModel::requestRange (const juce::String& key)
{
    rangeKeyRequested = key;
    return ++rangeGeneration;
}

void InspectorModel::forgetRangeRequest() noexcept
{
    // The range text stays, so the old range remains on show until a new reply arrives.
    rangeKeyShown.clear();
    rangeKeyRequested.clear();
}

bool InspectorModel::rangeArrived (int generation, const juce::String& key, const juce::String& text, juce::int64 recordId)
{
    // forgetRangeRequest leaves the generation alone, so a reply for the previous file can still
    // carry the current number; the record id turns it away.
    if (generation != rangeGeneration || recordId != record.id)
        return false;
    rangeText = text;
    rangeKeyShown = key;
    return true;
}

bool InspectorModel::clearRange()
{
    rangeKeyRequested.clear();
    if (rangeText == "-" && rangeKeyShown.isEmpty())
        return false;
    rangeText = "-";
    rangeKeyShown.clear();
    return true;
}

//==============================================================================
bool InspectorModel::setBpmFieldShown (bool shown) noexcept
{
    if (bpmFieldShown == shown)
        return false;
    bpmFieldShown = shown;
    return true;
}

bool InspectorModel::setEffectiveBpm (double bpm) noexcept
{
    if (bpm <= 0.0)
        bpm = 120.0;
    // The distance is taken from the stored value, which a refused call leaves alone, so slow
    // drift adds up: from 120.0, 120.3 is refused but 120.6 is then accepted.
    if (std::abs (bpm - effectiveBpm) < 0.5)
        return false;
    effectiveBpm = bpm;
    return true;
}

bool InspectorModel::setCustomTempo (bool custom) noexcept
{
    // customTempoKnown starts false, so the first call answers true even when it passes false, the
    // value already held.
    if (customTempoKnown && custom == customTempoActive)
        return false;
    customTempoKnown = true;
    customTempoActive = custom;
    return true;
}

bool InspectorModel::setTempoHint (int source, bool known) noexcept
{
    if (tempoHintKnown == known && tempoHintSource == source)
        return false;
    tempoHintKnown = known;
    tempoHintSource = source;
    return true;
}

bool InspectorModel::fileTagShown() const noexcept
{
    return tempoHintKnown && tempoHintSource == 1 && bpmFieldShown && ! customTempoActive && record.tempo >= 1;
}

const char* InspectorModel::bpmHint() const noexcept
{
    // The host source is settled first, so its text is the same whether or not a custom tempo is
    // active.
    if (tempoHintSource == 0)
        return NEEDS_TRANS ("Playback tempo in BPM. Clear the field to follow the host tempo.");
    if (customTempoActive)
        return tempoHintSource == 1 ? NEEDS_TRANS ("Playback tempo in BPM. Clear the field to use the tempo of the file.")
                                    : NEEDS_TRANS ("Playback tempo in BPM. Clear the field to play at 120 BPM.");
    if (tempoHintSource == 1 && tempoHintKnown && bpmFieldShown && record.tempo > 0)
        return NEEDS_TRANS ("Playback tempo in BPM. The tempo comes from the selected file. Type a value to use a fixed tempo instead.");
    return NEEDS_TRANS ("Playback tempo in BPM. Type a value to use a fixed tempo.");
}

//==============================================================================
bool InspectorModel::setCollapsed (bool shouldCollapse) noexcept
{
    if (collapsed == shouldCollapse)
        return false;
    collapsed = shouldCollapse;
    return true;
}
} // namespace quillo::ui
