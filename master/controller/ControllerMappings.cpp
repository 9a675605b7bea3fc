/*
 * Converts controller mappings between the records in a MappingMap, the JSON kept on disk and the
 * text shown to the user. The name tables are indexed by enum value and serve both directions, so
 * parseMappingsArray reads back the names that mappingsToJsonArray writes. Built-in presets are
 * computed from a small layout table. JSON files are replaced by writing a sibling file and
 * renaming it, so a failed write leaves the old file in place.
 */
#include "master/controller/ControllerMappings.h"

#include "app/json/FiniteNumber.h"
#include "app/text/CaseMapping.h"

#include <array>
#include <optional>

namespace quillo::master::controller
{
namespace
{
// `file` is the spelling stored in JSON, so changing one makes entries in saved files unreadable;
// `word` is the form for logs and learn events.
struct ActionNames
{
    const char* file;
    const char* word;
};

// The order must follow ActionType, since both look-ups cast between index and enum value.
constexpr std::array<ActionNames, numActionTypes> actionNames { {
    { "cell", "Cell" },
    { "column", "Column" },
    { "row_mute", "RowMute" },
    { "row_solo", "RowSolo" },
    { "col_fill", "ColFill" },
    { "stop", "Stop" },
    { "prev_file", "PrevFile" },
    { "next_file", "NextFile" },
    { "random_file", "RandomFile" },
    { "play_stop", "PlayStop" },
    { "octave_down", "OctaveDown" },
    { "octave_up", "OctaveUp" },
    { "semitone_down", "SemitoneDown" },
    { "semitone_up", "SemitoneUp" },
} };

constexpr std::array<const char*, 3> kindNames { "note", "cc_button", "cc_direction" };

// Guards the table look-ups against a number cast to the enum from outside its range.
bool validAction (ActionType type) { return (int) type >= 0 && (int) type < numActionTypes; }

struct BuiltInLayout
{
    const char* identifier;
    std::array<int, 4> rowFirstNote; // grid row 0 (top) to 3; columns 0-3 count up from it
    int channel;
    MappingKey::Kind columnKind;
    std::array<int, 4> columnKeys; // -1: no column launch keys
};

constexpr std::array<BuiltInLayout, 5> builtInLayouts { {
    { "generic", { 36, 40, 44, 48 }, 0, MappingKey::note, { 52, 53, 54, 55 } },
    { "apc_mini_mk2", { 56, 48, 40, 32 }, 0, MappingKey::note, { 112, 113, 114, 115 } },
    { "launchpad", { 81, 71, 61, 51 }, 1, MappingKey::ccButton, { 89, 79, 69, 59 } },
    { "quneo", { 48, 44, 40, 36 }, 1, MappingKey::note, { -1, -1, -1, -1 } },
    { "mpd218", { 36, 40, 44, 48 }, 10, MappingKey::note, { -1, -1, -1, -1 } },
} };

const char* const reservedNames[] = { "generic", "apc_mini_mk2", "launchpad", "quneo", "mpd218",
                                      "Generic C1", "APC mini mk2", "Launchpad X", "QuNeo", "MPD218" };

// Text members are converted ("12" reads as 12); a missing member gives the
// fallback, a number no int holds (1e300) nothing.
std::optional<int> intMember (const juce::var& object, const char* name, int fallback)
{
    const auto& v = object[name];
    if (v.isVoid() || v.isUndefined())
        return fallback;
    // Text that does not start with a number reads as 0, not as nothing.
    if (v.isString())
        return v.toString().trim().getIntValue();
    return quillo::json::wholeNumber<int> (v);
}

int kindFromName (const juce::var& v)
{
    if (! v.isString())
        return -1;
    for (size_t i = 0; i < kindNames.size(); ++i)
        if (v.toString() == kindNames[i])
            return (int) i;
    return -1;
}

int actionFromName (const juce::var& v)
{
    if (! v.isString())
        return -1;
    for (size_t i = 0; i < actionNames.size(); ++i)
        if (v.toString() == actionNames[i].file)
            return (int) i;
    return -1;
}

bool inGrid (int v) { return v >= 0 && v <= 3; }

// The stored target under the read rules; false when the entry breaks one.
bool settleTarget (Mapping& m)
{
    // Each grid action checks only the index it uses. File, play and pitch actions get -1 for
    // both, whatever the entry held, so that one such action is one target for sameTarget.
    switch (m.action)
    {
        case ActionType::cell: return inGrid (m.row) && inGrid (m.col);
        case ActionType::column:
        case ActionType::colFill: return inGrid (m.col);
        case ActionType::rowMute:
        case ActionType::rowSolo: return inGrid (m.row);
        case ActionType::stop: return true;
        default:
            m.row = -1;
            m.col = -1;
            return true;
    }
}
} // namespace

juce::String actionTypeToString (ActionType type)
{
    return validAction (type) ? juce::String (actionNames[(size_t) type].word) : juce::String();
}

juce::String actionFileName (ActionType type)
{
    return validAction (type) ? juce::String (actionNames[(size_t) type].file) : juce::String();
}

juce::String noteName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (note < 0 || note > 127)
        return {};
    // Octaves count from -2: note 60 gives 60 % 12 = 0 and 60 / 12 - 2 = 3, hence C3, and note 0
    // is C-2.
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

juce::String badgeText (const MappingKey& key)
{
    juce::String text;
    // Whole phrases are translated and the number is put in afterwards, so a language can order
    // the words its own way. A direction other than 1 or 2 falls through to the plain CC text.
    if (key.kind == MappingKey::ccDirection && (key.direction == 1 || key.direction == 2))
        text = juce::translate (key.direction == 1 ? "CC{number} left" : "CC{number} right").replace ("{number}", juce::String (key.noteOrCc));
    else if (key.kind == MappingKey::ccDirection || key.kind == MappingKey::ccButton)
        text << "CC" << key.noteOrCc;
    else
        text = noteName (key.noteOrCc);
    // Channel 0 answers every channel, so the badge leaves it out.
    if (key.channel != 0)
        text = juce::translate ("{control} ch{channel}").replace ("{control}", text).replace ("{channel}", juce::String (key.channel));
    return text;
}

MappingMap builtInPreset (const juce::String& identifier)
{
    const auto* layout = &builtInLayouts[0];
    for (const auto& candidate : builtInLayouts)
        if (identifier == candidate.identifier)
            layout = &candidate;

    MappingMap map;
    // Each row starts at its own note: in "launchpad" row 1 starts at 71, so its column 2 is note
    // 73 on channel 1.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            map[{ MappingKey::note, layout->rowFirstNote[(size_t) row] + col, layout->channel, 0 }] = { ActionType::cell, row, col };
    for (int col = 0; col < 4; ++col)
        if (layout->columnKeys[(size_t) col] >= 0)
            map[{ layout->columnKind, layout->columnKeys[(size_t) col], layout->channel, 0 }] = { ActionType::column, -1, col };
    return map;
}

bool isBuiltInPresetIdentifier (const juce::String& identifier)
{
    for (const auto& layout : builtInLayouts)
        if (identifier == layout.identifier)
            return true;
    return false;
}

bool isReservedPresetName (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Outer blanks and case do not matter, so " quneo " is reserved too.
    for (const auto* name : reservedNames)
        if (quillo::text::equalsIgnoringCase (trimmed, name))
            return true;
    return false;
}

juce::String sanitizePresetName (const juce::String& text)
{
    juce::String kept;
    const auto trimmed = text.trim();
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (quillo::text::isLetterOrDigit (c) || c == ' ' || c == '-' || c == '_')
            kept += juce::String::charToString (c);
    }
    // The second trim is needed because dropping characters can bare a blank: "/ Live" leaves "
    // Live", which becomes "Live".
    return kept.trim().substring (0, 64);
}

bool parseMappingsArray (const juce::var& value, MappingMap& out)
{
    const auto* entries = value.getArray();
    if (entries == nullptr)
        return false;
    MappingMap parsed;
    for (const auto& entry : *entries)
    {
        if (! entry.isObject())
            continue;
        const int kind = kindFromName (entry["kind"]);
        const auto number = intMember (entry, "noteOrCc", 0);
        const auto channel = intMember (entry, "channel", 0);
        const int action = actionFromName (entry["action"]);
        if (kind < 0 || action < 0 || ! number || ! channel || *number < 0 || *number > 127 || *channel < 0 || *channel > 16)
            continue;
        int direction = 0;
        if (kind == MappingKey::ccDirection)
        {
            // A direction entry without "up" or "down" is dropped, since 0 means no direction. For
            // the other kinds the member is ignored, so a stray one cannot make a second key for
            // the same control.
            const auto& d = entry["direction"];
            direction = ! d.isString() ? 0 : d.toString() == "up" ? 1 : d.toString() == "down" ? 2 : 0;
            if (direction == 0)
                continue;
        }
        // Missing indices read as 0, so a cell entry without them targets the top left cell.
        const auto row = intMember (entry, "row", 0), col = intMember (entry, "col", 0);
        if (! row || ! col)
            continue;
        Mapping mapping { (ActionType) action, *row, *col };
        if (! settleTarget (mapping))
            continue;
        // A later entry with the same key overwrites the earlier one.
        parsed[{ kind, *number, *channel, direction }] = mapping;
    }
    out = std::move (parsed);
    return true;
}

juce::var mappingsToJsonArray (const MappingMap& mappings)
{
    juce::Array<juce::var> list;
    for (const auto& [key, mapping] : mappings)
    {
        // The var built from this raw pointer below takes ownership by reference counting.
        auto* object = new juce::DynamicObject();
        object->setProperty ("kind", key.kind >= 0 && key.kind < 3 ? juce::String (kindNames[(size_t) key.kind]) : juce::String());
        object->setProperty ("noteOrCc", key.noteOrCc);
        object->setProperty ("channel", key.channel);
        if (key.direction != 0)
            object->setProperty ("direction", key.direction == 1 ? "up" : "down");
        object->setProperty ("action", actionFileName (mapping.action));
        object->setProperty ("row", mapping.row);
        object->setProperty ("col", mapping.col);
        list.add (juce::var (object));
    }
    return list;
}
} // namespace quillo::master::controller

#include "app/json/JsonFile.h"
#include "app/platform/FileSystem.h"

namespace quillo::master::controller
{
juce::File temporarySibling (const juce::File& target)
{
    // A sibling lies in the target's own folder, so the later rename does not have to move data to
    // another volume.
    return target.getSiblingFile (target.getFileName() + ".tmp");
}

WriteOutcome writeJsonThroughTemporary (const juce::File& target, const juce::File& temporary, const juce::var& value)
{
    const auto text = quillo::JsonFile::toText (value).toStdString();
    if (! quillo::platform::replaceWithBytes (temporary, text.data(), text.size()))
        return WriteOutcome::temporaryFailed;
    if (! quillo::platform::renameReplacing (temporary, target))
    {
        // Without this a failed rename would leave a stray .tmp file beside the target.
        temporary.deleteFile();
        return WriteOutcome::replaceFailed;
    }
    return WriteOutcome::written;
}
} // namespace quillo::master::controller
