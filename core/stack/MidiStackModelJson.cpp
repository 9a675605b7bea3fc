// The set document of MidiStackModel: toJson, fromJson and the set file.
#include "app/platform/FileSystem.h"
#include "app/text/Utf8Text.h"
#include "core/stack/MidiStackModel.h"

#include "app/json/FiniteNumber.h"
#include "app/json/JsonFile.h"
#include "app/json/JsonReader.h"
#include "app/log/QuilloLog.h"

#include <algorithm>
#include <limits>
#include <optional>

using MidiStack::Cell;

namespace
{
// Written by toJson and demanded by fromJson, so raising it makes every set saved with the old
// number unreadable unless fromJson learns to accept both.
constexpr int schemaVersion = 1;

juce::var cellToJson (const Cell& stored)
{
    // Suggestions are proposals, never part of a saved set.
    const auto cell = stored.state == Cell::Suggestion ? Cell() : stored;

    // Both objects are handed to a juce::var further down, which counts references and frees them;
    // they need no delete here.
    auto* metadata = new juce::DynamicObject();
    metadata->setProperty ("tempo", cell.tempo);
    metadata->setProperty ("key", cell.key);
    metadata->setProperty ("type", cell.type);
    metadata->setProperty ("bars", cell.bars);

    auto* object = new juce::DynamicObject();
    object->setProperty ("state", cell.state);
    object->setProperty ("filePath", cell.filePath);
    object->setProperty ("dbId", (juce::int64) cell.dbId);
    // The channel and the instrument are written for the record, but readCell does not read them
    // back: on loading, the row maps decide.
    object->setProperty ("assignedChannel", cell.assignedChannel);
    object->setProperty ("systemSynthInstrument", cell.systemSynthInstrument);
    object->setProperty ("octaveOffset", cell.octaveOffset);
    object->setProperty ("loopStartBeats", cell.loopStartBeats);
    object->setProperty ("loopLenBeats", cell.loopLenBeats);
    object->setProperty ("keyShiftEnabled", cell.keyShiftEnabled);
    object->setProperty ("fileMissing", cell.fileMissing);
    object->setProperty ("totalNotes", cell.totalNotes);
    object->setProperty ("metadata", juce::var (metadata));
    return juce::var (object);
}

// Serves the per-row settings and, with cellToJson, the four cells of a grid row. The position in
// the array is the only record of the row or column, so no entry may be skipped.
template <typename T, typename Convert>
juce::var rowArray (const std::array<T, 4>& values, Convert convert)
{
    juce::Array<juce::var> items;
    for (const auto& value : values)
        items.add (convert (value));
    return items;
}

// A missing key or a value that is no array leaves the target as it is. A short array changes just
// the rows it covers, and entries past the fourth are ignored: [5, 6] for the default channels
// gives 5, 6, 2, 3.
template <typename T, typename Convert>
void readRowArray (const juce::var& json, const char* key, std::array<T, 4>& target, Convert convert)
{
    const auto* items = json[key].getArray();
    if (items == nullptr)
        return;
    // Each entry converted with the row's default at hand, for a value it cannot take.
    for (int row = 0; row < std::min (items->size(), 4); ++row)
        target[(size_t) row] = convert (items->getReference (row), target[(size_t) row]);
}

// A whole number from the file; one no 64-bit integer holds (1e300) is the field's default.
juce::int64 wholeOr (const juce::var& value, juce::int64 fallback)
{
    return quillo::json::wholeNumberOr (value, fallback);
}

// Out-of-range numbers move to the nearer limit, while a value with no usable whole number gives
// the fallback. The clamp is done in 64 bits before the cast, so a huge number cannot wrap into
// the range: with limits 1..16, 40 gives 16 and 0 gives 1.
int32_t clampedInt (const juce::var& value, int lo, int hi, int32_t fallback)
{
    const auto number = quillo::json::wholeNumber<juce::int64> (value);
    return number ? (int32_t) std::clamp<juce::int64> (*number, lo, hi) : fallback;
}

// Into the empty cell of its row; the row, not the file, gives channel and instrument.
void readCell (const juce::var& json, Cell& cell)
{
    const auto* object = json.getDynamicObject();
    if (object == nullptr)
        return;

    const auto state = object->hasProperty ("state") ? wholeOr (json["state"], 0) : 0;
    // Compared before it is narrowed. A suggestion (3) or an unknown number such as 7 becomes
    // Empty, though the other fields are still read.
    cell.state = (state == Cell::Filled || state == Cell::FilledAlt) ? (int32_t) state : Cell::Empty;
    if (object->hasProperty ("filePath"))
        cell.filePath = json["filePath"].toString();
    cell.dbId = object->hasProperty ("dbId") ? (int64_t) wholeOr (json["dbId"], -1) : -1;
    cell.octaveOffset = object->hasProperty ("octaveOffset") ? clampedInt (json["octaveOffset"], -3, 3, 0) : 0;
    cell.loopStartBeats = quillo::json::finiteNumber (json["loopStartBeats"], 0.0);
    cell.loopLenBeats = quillo::json::finiteNumber (json["loopLenBeats"], 0.0);
    // The property test matters here: a missing value converts to false, but the default for this
    // setting is true.
    cell.keyShiftEnabled = object->hasProperty ("keyShiftEnabled") ? (bool) json["keyShiftEnabled"] : true;
    cell.fileMissing = object->hasProperty ("fileMissing") && (bool) json["fileMissing"];
    cell.totalNotes = object->hasProperty ("totalNotes") ? clampedInt (json["totalNotes"], 0, std::numeric_limits<int32_t>::max(), 0) : 0;

    const auto& metadata = json["metadata"];
    // Without a metadata object the cell keeps its defaults, zeros and empty strings.
    if (const auto* meta = metadata.getDynamicObject())
    {
        cell.tempo = meta->hasProperty ("tempo") ? quillo::json::wholeNumberOr (metadata["tempo"], 0) : 0;
        cell.key = meta->hasProperty ("key") ? metadata["key"].toString() : juce::String();
        cell.type = meta->hasProperty ("type") ? metadata["type"].toString() : juce::String();
        cell.bars = meta->hasProperty ("bars") ? quillo::json::wholeNumberOr (metadata["bars"], 0) : 0;
    }
}
} // namespace

// Writes the whole set except dirty, which describes the session and not the set. The keys must
// match those in fromJson, which quietly falls back to a default for a key it does not find.
juce::var MidiStackModel::toJson() const
{
    const auto asInt = [] (int32_t v) { return juce::var (v); };
    const auto asBool = [] (bool v) { return juce::var (v); };

    auto* object = new juce::DynamicObject();
    object->setProperty ("schemaVersion", schemaVersion);
    object->setProperty ("setName", setName);
    object->setProperty ("masterTempo", masterTempo);
    object->setProperty ("masterKey", masterKey);
    object->setProperty ("keyFitAnchorRow", keyFitAnchorRow);
    object->setProperty ("followEnabled", followEnabled);
    object->setProperty ("followMode", (int) followMode);
    object->setProperty ("followPeriodBars", followPeriodBars);
    object->setProperty ("channelMap", rowArray (channelMap, asInt));
    object->setProperty ("systemSynthInstrumentMap", rowArray (systemSynthInstrumentMap, asInt));
    object->setProperty ("systemSynthInstrumentManual", rowArray (systemSynthInstrumentManual, asBool));
    object->setProperty ("rowMuted", rowArray (rowMuted, asBool));
    object->setProperty ("rowSoloed", rowArray (rowSoloed, asBool));
    object->setProperty ("rowLabels", rowArray (rowLabels, [] (const juce::String& v) { return juce::var (v); }));
    object->setProperty ("activeVariation", rowArray (activeVariation, asInt));

    juce::Array<juce::var> rows;
    for (const auto& row : grid)
        rows.add (rowArray (row, cellToJson));
    // Nested as grid[row][column], the same order as the grid member; fromJson relies on it.
    object->setProperty ("grid", rows);
    return juce::var (object);
}

// Checks the root and the version first, then fills a separate model and moves it over this one at
// the end. A rejected document therefore leaves the current set untouched, and a key the document
// lacks gets the default of a new model, not the value of the set that was open.
bool MidiStackModel::fromJson (const juce::var& json)
{
    const auto* root = json.getDynamicObject();
    if (root == nullptr)
    {
        QuilloLog::write ("MidiStackModel::fromJson - root is not an object");
        return false;
    }

    // A version no int holds (1e300) is no version this reader knows.
    const auto version = root->hasProperty ("schemaVersion") ? quillo::json::wholeNumber<int> (json["schemaVersion"]) : std::optional<int> (0);
    // A document without a version counts as 0 and is rejected. An empty optional also differs
    // from 1, so an unreadable version ends here too.
    if (version != schemaVersion)
    {
        QuilloLog::write ("MidiStackModel::fromJson - unsupported schema version: "
                          + (version ? juce::String (*version) : json["schemaVersion"].toString()));
        return false;
    }

    MidiStackModel fresh;

    if (root->hasProperty ("setName"))
        fresh.setName = json["setName"].toString();
    if (root->hasProperty ("masterKey"))
        fresh.masterKey = json["masterKey"].toString();
    // Clamped to 20..999 rather than rejected: 5 loads as 20 and 2000 as 999. Without the key the
    // tempo stays at 120.
    if (root->hasProperty ("masterTempo"))
        fresh.masterTempo = std::clamp (quillo::json::finiteNumber (json["masterTempo"], fresh.masterTempo), 20.0, 999.0);
    if (root->hasProperty ("keyFitAnchorRow"))
    {
        const auto anchor = wholeOr (json["keyFitAnchorRow"], -1);
        // Row 0 is refused as in setKeyFitAnchorRow, but here a bad value becomes -1 instead of
        // being ignored.
        fresh.keyFitAnchorRow = anchor >= 1 && anchor <= 3 ? (int32_t) anchor : -1;
    }

    fresh.followEnabled = (bool) json["followEnabled"];
    // Every number but 1 means RoundRobin, so an unknown mode still loads.
    fresh.followMode = wholeOr (json["followMode"], 0) == 1 ? StackFollow::Mode::Random : StackFollow::Mode::RoundRobin;
    if (root->hasProperty ("followPeriodBars"))
    {
        const auto bars = wholeOr (json["followPeriodBars"], -1);
        // The range is tested on the 64-bit value before the cast to int; otherwise 4294967300
        // would wrap to 4 and pass as valid. A refused period leaves the default of 4 bars.
        if (bars >= 0 && bars <= 16 && StackFollow::isValidPeriod ((int) bars))
            fresh.followPeriodBars = (int32_t) bars;
    }

    readRowArray (json, "channelMap", fresh.channelMap, [] (const juce::var& v, int32_t row) { return clampedInt (v, 1, 16, row); });
    // The drum kit's -2 is picked out first because the clamp would turn it into program 0. Other
    // values are clamped, so -5 gives 0 and 200 gives 127.
    readRowArray (json, "systemSynthInstrumentMap", fresh.systemSynthInstrumentMap,
                  [] (const juce::var& v, int32_t row) { return wholeOr (v, row) == -2 ? -2 : clampedInt (v, 0, 127, row); });
    const auto flag = [] (const juce::var& v, bool) { return (bool) v; };
    readRowArray (json, "systemSynthInstrumentManual", fresh.systemSynthInstrumentManual, flag);
    readRowArray (json, "rowMuted", fresh.rowMuted, flag);
    readRowArray (json, "rowSoloed", fresh.rowSoloed, flag);
    // The setters keep a row from being both muted and soloed, but a file can hold both. Solo wins
    // here.
    for (size_t row = 0; row < 4; ++row)
        if (fresh.rowMuted[row] && fresh.rowSoloed[row])
            fresh.rowMuted[row] = false;
    readRowArray (json, "rowLabels", fresh.rowLabels, [] (const juce::var& v, const juce::String&) { return v.toString(); });
    // Labels from the file pass the same cleaning as typed ones, so a blank label comes back as
    // the row's default name.
    for (int row = 0; row < numRows; ++row)
        fresh.rowLabels[(size_t) row] = sanitizeRowLabel (fresh.rowLabels[(size_t) row], row);
    readRowArray (json, "activeVariation", fresh.activeVariation, [] (const juce::var& v, int32_t row) { return clampedInt (v, 0, 3, row); });

    // A cell the file leaves out, or gives as no object, is the empty cell of its
    // row, as a saved empty cell reads back.
    for (int row = 0; row < numRows; ++row)
        fresh.applyRowToCells (row);

    // Must come after the row maps are copied into the cells: readCell leaves channel and
    // instrument alone, so they keep the loaded row values. Extra rows and columns are ignored,
    // and a row that is no array leaves its four cells empty.
    if (const auto* rows = json["grid"].getArray())
    {
        for (int row = 0; row < std::min (rows->size(), numRows); ++row)
        {
            const auto* cells = rows->getReference (row).getArray();
            if (cells == nullptr)
                continue;
            for (int col = 0; col < std::min (cells->size(), numColumns); ++col)
                readCell (cells->getReference (col), fresh.grid[(size_t) row][(size_t) col]);
        }
    }

    // The model now matches its source, so it starts unchanged. The move replaces every member,
    // dirty included.
    fresh.dirty = false;
    *this = std::move (fresh);
    return true;
}

// Creates the folder if it is not there, and tries the write only once the folder exists. dirty is
// cleared after a successful write, so a failed save still counts as unsaved changes.
bool MidiStackModel::saveToFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto folder = file.getParentDirectory();
    if ((folder.isDirectory() || quillo::platform::createFolderTree (folder)) && quillo::JsonFile::write (file, toJson()))
    {
        QuilloLog::write ("MidiStackModel: Saved set to " + path);
        dirty = false;
        return true;
    }
    QuilloLog::write ("MidiStackModel: Failed to save set to " + path);
    return false;
}

// On false the current set is as it was, whether the file was absent or its content was rejected.
bool MidiStackModel::loadFromFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (! file.existsAsFile())
    {
        QuilloLog::write ("MidiStackModel: File not found: " + path);
        return false;
    }

    // Text that is not JSON parses to a non-object and is rejected by fromJson.
    if (! fromJson (quillo::json::parse (quillo::text::loadTextFile (file))))
    {
        QuilloLog::write ("MidiStackModel: Failed to parse set from " + path);
        return false;
    }
    QuilloLog::write ("MidiStackModel: Loaded set from " + path);
    dirty = false;
    return true;
}
