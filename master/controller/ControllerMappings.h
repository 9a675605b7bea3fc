#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <tuple>

// The controller input's mapping records, the built-in presets, preset names and the
// JSON form of a mapping list. Plain functions and values: any thread.
namespace quillo::master::controller
{
enum class ActionType : int32_t
{
    cell = 0,
    column = 1,
    rowMute = 2,
    rowSolo = 3,
    colFill = 4,
    stop = 5,
    prevFile = 6,
    nextFile = 7,
    randomFile = 8,
    playStop = 9,
    octaveDown = 10,
    octaveUp = 11,
    semitoneDown = 12,
    semitoneUp = 13
};
constexpr int numActionTypes = 14;

// What a control sends. Ordered field by field (the order of files and badge look-ups).
struct MappingKey
{
    enum Kind : int32_t
    {
        note = 0,
        ccButton = 1,
        ccDirection = 2
    };
    int32_t kind = note;
    int32_t noteOrCc = 0;
    int32_t channel = 0; // 1-16; 0 in a stored mapping answers every channel
    int32_t direction = 0; // cc_direction: 1 up, 2 down

    MappingKey withChannel (int32_t ch) const { return { kind, noteOrCc, ch, direction }; }
    bool operator< (const MappingKey& o) const
    {
        return std::tie (kind, noteOrCc, channel, direction) < std::tie (o.kind, o.noteOrCc, o.channel, o.direction);
    }
    bool operator== (const MappingKey& o) const
    {
        return std::tie (kind, noteOrCc, channel, direction) == std::tie (o.kind, o.noteOrCc, o.channel, o.direction);
    }
};

// What the control does; row and column -1 where the action needs none.
struct Mapping
{
    using ActionType = controller::ActionType;
    ActionType action = ActionType::cell;
    int32_t row = -1;
    int32_t col = -1;

    bool sameTarget (ActionType a, int32_t r, int32_t c) const { return action == a && row == r && col == c; }
    bool operator== (const Mapping& o) const { return sameTarget (o.action, o.row, o.col); }
};

using MappingMap = std::map<MappingKey, Mapping>;

// "Cell" ... "SemitoneUp"; empty outside 0-13.
juce::String actionTypeToString (ActionType type);
// "cell" ... "semitone_up" (the files' names); empty outside 0-13.
juce::String actionFileName (ActionType type);
// Sharps, middle C (60) as "C3"; empty outside 0-127.
juce::String noteName (int note);
// "CC21 left ch1", "C1": the binding as the learn targets show it.
juce::String badgeText (const MappingKey& key);

// The built-in layouts by identifier; any unknown name gives the generic one.
MappingMap builtInPreset (const juce::String& identifier);
bool isBuiltInPresetIdentifier (const juce::String& identifier);
bool isReservedPresetName (const juce::String& text);
// Letters and digits (any script), blanks, "-" and "_", trimmed, at most 64 characters.
juce::String sanitizePresetName (const juce::String& text);

// False (and the map untouched) when the value is not an array; bad entries are skipped.
bool parseMappingsArray (const juce::var& value, MappingMap& out);
juce::var mappingsToJsonArray (const MappingMap& mappings);
} // namespace quillo::master::controller

namespace quillo::master::controller
{
enum class WriteOutcome
{
    written,
    temporaryFailed,
    replaceFailed
};
// The JSON text (the system's one form, CR LF) into `temporary`, then moved over `target`.
WriteOutcome writeJsonThroughTemporary (const juce::File& target, const juce::File& temporary, const juce::var& value);
// The sibling named the target's file name followed by ".tmp".
juce::File temporarySibling (const juce::File& target);
} // namespace quillo::master::controller
