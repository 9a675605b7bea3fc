/*
 * Turns the plug-in's settings into a binary block and back: a four-byte magic number, then a
 * serialised value tree. Writing lays the current values over a copy of a base tree and rebuilds
 * the routing, rows and cells children, so root properties it does not know survive when the
 * caller passes in the tree it once read. Reading checks the magic, then takes many groups of
 * fields only from a minimum format version and leaves the rest at their defaults. Numbers that
 * cannot be used fall back to a default, so one damaged field does not cost the whole state. Row
 * targets are read before the routes, because a route can switch a row's synthesiser target off.
 */
#include "master/state/PluginStateBlock.h"

#include "app/json/FiniteNumber.h"
#include "app/json/JsonReader.h"
#include "core/grooves/GrooveLibrary.h"
#include "core/model/StateTreeReader.h"
#include "master/state/PluginStateIds.h"

#include <algorithm>

namespace quillo::master
{
using namespace PluginStateIds;

namespace
{
// The number a numeric field holds, read once: the framework's own reading of a
// text such as "0e2147483648" overflows its exponent. One that is no finite number
// (NaN, an infinity, a "nan" text) reads as missing: the field takes its default.
double numberProperty (const juce::ValueTree& tree, const juce::Identifier& id, double fallback)
{
    // The fallback is given twice: once for a property that is absent, once for one that is there
    // but holds no finite number.
    return quillo::json::finiteNumber (tree.getProperty (id, fallback), fallback);
}

// A whole-number field: a number its type cannot hold (1e300 for an int) reads as missing too.
template <typename Integer>
Integer wholeProperty (const juce::ValueTree& tree, const juce::Identifier& id, Integer fallback)
{
    return quillo::json::wholeNumberOr (tree.getProperty (id, fallback), fallback);
}

// Gives the output mode in the numbering of the older audition field: 1 stays 1, 2 becomes 0, and
// 0 becomes 2. readOutputMode reverses this for versions 4 to 8, so the two must change together.
int legacyAuditionOutputCode (int mode)
{
    return mode == 1 ? 1 : (mode == 2 ? 0 : 2);
}

const char* const modeChoices[] = { "keep", "filter", "constrain" };

// The comparison is exact, so "Keep" with a capital gives the fallback just as an unknown word
// does.
juce::String oneOfModes (const juce::String& text, const char* fallback)
{
    for (const auto* choice : modeChoices)
        if (text == choice)
            return text;
    return fallback;
}

// A cell neither filled nor holding a file: the block keeps nothing of it.
bool isEmptyCell (const MidiStack::Cell& cell)
{
    // Both conditions must hold: an unfilled cell that still names a file is saved, and so is a
    // filled one without a path.
    return cell.state == MidiStack::Cell::Empty && cell.filePath.isEmpty();
}

void appendCellTree (juce::ValueTree& cells, int row, int column, const MidiStack::Cell& source)
{
    // A suggestion is never saved.
    const auto cell = source.state == MidiStack::Cell::Suggestion ? MidiStack::Cell {} : source;
    // A suggestion has become a default cell by now and ends here too, so a missing child stands
    // for an empty cell in the block.
    if (isEmptyCell (cell))
        return;
    juce::ValueTree c (kCellTag);
    c.setProperty (kCellRowProp, row, nullptr);
    c.setProperty (kCellColProp, column, nullptr);
    c.setProperty (kCellStateProp, (int) cell.state, nullptr);
    c.setProperty (kCellPathProp, cell.filePath, nullptr);
    c.setProperty (kCellChannelProp, (int) cell.assignedChannel, nullptr);
    c.setProperty (kCellInstrumentProp, (int) cell.systemSynthInstrument, nullptr);
    c.setProperty (kCellOctaveProp, (int) cell.octaveOffset, nullptr);
    c.setProperty (kCellLoopStartBeatsProp, cell.loopStartBeats, nullptr);
    c.setProperty (kCellLoopLenBeatsProp, cell.loopLenBeats, nullptr);
    c.setProperty (kCellKeyShiftProp, cell.keyShiftEnabled, nullptr);
    c.setProperty (kCellTempoProp, (int) cell.tempo, nullptr);
    c.setProperty (kCellKeyProp, cell.key, nullptr);
    c.setProperty (kCellTypeProp, cell.type, nullptr);
    c.setProperty (kCellBarsProp, (int) cell.bars, nullptr);
    c.setProperty (kCellDbIdProp, (juce::int64) cell.dbId, nullptr);
    c.setProperty (kCellMissingProp, cell.fileMissing, nullptr);
    c.setProperty (kCellTotalNotesProp, (int) cell.totalNotes, nullptr);
    c.setProperty (kCellRawTicksProp, cell.rawTicks, nullptr);
    c.setProperty (kCellSnappedTicksProp, cell.snappedTicks, nullptr);
    c.setProperty (kCellSnappedBarsProp, (int) cell.snappedBars, nullptr);
    c.setProperty (kCellWasSnappedProp, cell.wasSnapped, nullptr);
    cells.appendChild (c, nullptr);
}

MidiStack::Cell readCellTree (const juce::ValueTree& c, int row)
{
    MidiStack::Cell cell;
    // A cell without the property reads as state 1. Numbers other than 1 and 2, such as 7, become
    // Empty.
    const int state = wholeProperty<int> (c, kCellStateProp, 1);
    cell.state = state == 1 || state == 2 ? state : MidiStack::Cell::Empty;
    cell.filePath = c.getProperty (kCellPathProp).toString();
    // Unfilled (state 0 or one no build writes) and without a file: the next save
    // leaves such a cell out, so it reads as the empty cell, keeping nothing else.
    if (isEmptyCell (cell))
        return {};
    // The default channel follows the row: row 0 gives 1 and row 15 gives 16, so the rows beyond
    // the grid stay inside the range as well.
    cell.assignedChannel = juce::jlimit (1, 16, wholeProperty<int> (c, kCellChannelProp, row + 1));
    cell.systemSynthInstrument = wholeProperty<int> (c, kCellInstrumentProp, MidiStackModel::getDefaultSystemSynthInstrumentForRow (row));
    // Out-of-range numbers move to the nearest limit rather than to the default: 5 becomes 3.
    cell.octaveOffset = juce::jlimit (-3, 3, wholeProperty<int> (c, kCellOctaveProp, 0));
    cell.loopStartBeats = numberProperty (c, kCellLoopStartBeatsProp, 0.0);
    cell.loopLenBeats = numberProperty (c, kCellLoopLenBeatsProp, 0.0);
    cell.keyShiftEnabled = c.getProperty (kCellKeyShiftProp, true);
    cell.tempo = wholeProperty<int> (c, kCellTempoProp, 0);
    cell.key = c.getProperty (kCellKeyProp).toString();
    cell.type = c.getProperty (kCellTypeProp).toString();
    cell.bars = wholeProperty<int> (c, kCellBarsProp, 0);
    cell.dbId = wholeProperty<juce::int64> (c, kCellDbIdProp, -1);
    cell.fileMissing = c.getProperty (kCellMissingProp, false);
    cell.totalNotes = std::max (0, wholeProperty<int> (c, kCellTotalNotesProp, 0));
    cell.rawTicks = numberProperty (c, kCellRawTicksProp, 0.0);
    cell.snappedTicks = numberProperty (c, kCellSnappedTicksProp, 0.0);
    cell.snappedBars = wholeProperty<int> (c, kCellSnappedBarsProp, 0);
    cell.wasSnapped = c.getProperty (kCellWasSnappedProp, false);
    return cell;
}

void removeChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type)
{
    // Runs backwards because removing a child moves the later ones down by one; a forward loop
    // would skip the child after each removal.
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType (type))
            tree.removeChild (i, nullptr);
}

// A piece counts only as digits, a colon, digits (blanks around them allowed).
bool readLanePiece (const juce::String& piece, int& lane, int& strength)
{
    const int colon = piece.indexOfChar (':');
    // The index is -1 without a colon and 0 when nothing stands before it; both are refused.
    if (colon < 1)
        return false;
    const auto digits = [] (const juce::String& text) {
        // Nine digits at most keep the value inside an int, as 999999999 is below 2147483647. The
        // test for an empty text is needed because containsOnly accepts one.
        return text.isNotEmpty() && text.length() <= 9 && text.containsOnly ("0123456789");
    };
    const auto before = piece.substring (0, colon).trim();
    const auto after = piece.substring (colon + 1).trim();
    // A second colon fails here too: "36:50:20" leaves "50:20" after the first colon, which is not
    // all digits.
    if (! digits (before) || ! digits (after) || before.getIntValue() > 127)
        return false;
    lane = before.getIntValue();
    // A lane above 127 loses the whole piece, while a strength is only limited: "130:50" is
    // skipped, but "36:250" sets lane 36 to 100.
    strength = juce::jlimit (0, 100, after.getIntValue());
    return true;
}

void readKeyShift (const juce::ValueTree& tree, KeyShiftConfig& keyShift)
{
    keyShift.enabled = tree.getProperty (kKeyShiftEnabledProp, false);
    // ToolConfigurations::restore turns any text it does not know into the default.
    keyShift.algorithm = tree.getProperty (kKeyShiftAlgorithmProp, "quantize").toString();
    // Limited, not wrapped round the octave: 14 becomes 11, not 2.
    keyShift.targetRoot = juce::jlimit (0, 11, wholeProperty<int> (tree, kKeyShiftTargetRootProp, 0));
    keyShift.targetRootChosen = tree.getProperty (kKeyShiftTargetRootChosenProp, false);
    keyShift.scaleType = tree.getProperty (kKeyShiftScaleProp, "major").toString();
    keyShift.foreignNotesMode = oneOfModes (tree.getProperty (kKeyShiftForeignProp, "constrain").toString(), "constrain");
    keyShift.transposeScaleMode = oneOfModes (tree.getProperty (kKeyShiftTransposeScaleProp, "keep").toString(), "keep");
}

void readGroove (const juce::ValueTree& tree, GrooveConfig& groove)
{
    groove.enabled = tree.getProperty (kGrooveEnabledProp, false);
    groove.swing = juce::jlimit (0, 100, wholeProperty<int> (tree, kGrooveSwingProp, 0));
    groove.base = juce::jlimit (0, 4, wholeProperty<int> (tree, kGrooveBaseProp, 1));
    // Timing may go above 100, up to 130, unlike the other amounts here.
    groove.timing = juce::jlimit (0, 130, wholeProperty<int> (tree, kGrooveTimingProp, 100));
    groove.velocity = juce::jlimit (0, 100, wholeProperty<int> (tree, kGrooveVelocityProp, 0));
    groove.random = juce::jlimit (0, 100, wholeProperty<int> (tree, kGrooveRandomProp, 0));
    groove.quantize = juce::jlimit (0, 100, wholeProperty<int> (tree, kGrooveQuantizeProp, 0));
    groove.seed = wholeProperty<juce::int64> (tree, kGrooveSeedProp, 0);
    // A missing property is an empty text, which gives full strength on every lane; the writer
    // removes the property in just that case.
    groove.laneStrength = parseGrooveLaneText (tree.getProperty (kGrooveLaneStrengthProp).toString());
    // Cleared first, so an empty text or one that is not a JSON object leaves no earlier template
    // behind.
    groove.grooveTemplate = {};
    const auto text = tree.getProperty (kGrooveTemplateProp).toString();
    if (text.isNotEmpty())
        if (const auto json = quillo::json::parse (text); json.isObject())
            groove.grooveTemplate = GrooveLibrary::templateFromVar (json);
}

// Uses the model's own current values as fallbacks for the name, tempo, key and most row settings,
// so a missing field leaves what the model started with.
void readModel (const juce::ValueTree& tree, const juce::ValueTree& rows, MidiStackModel& model)
{
    model.setSetName (tree.getProperty (kSetNameProp, model.getSetName()).toString());
    model.setMasterTempo (numberProperty (tree, kMasterTempoProp, model.getMasterTempo()));
    model.setMasterKey (tree.getProperty (kMasterKeyProp, model.getMasterKey()).toString());
    model.setKeyFitAnchorRow (wholeProperty<int> (tree, kKeyFitAnchorRowProp, -1));
    model.setFollowEnabled (tree.getProperty (kFollowEnabledProp, false));
    // Only 1 switches the mode; any other number leaves the model's own setting.
    if (wholeProperty<int> (tree, kFollowModeProp, 0) == 1)
        model.setFollowMode (StackFollow::Mode::Random);
    model.setFollowPeriodBars (wholeProperty<int> (tree, kFollowPeriodBarsProp, 4));

    for (const auto& r : rows)
    {
        const int row = wholeProperty<int> (r, kRowIdProp, -1);
        // A row without an id reads as -1 and is skipped like one outside the grid. Rows the block
        // does not list keep the model's settings, and of two with the same id the later one wins.
        if (! r.hasType (kRowTag) || row < 0 || row > 3)
            continue;
        model.setChannelForRow (row, juce::jlimit (1, 16, wholeProperty<int> (r, kRowChannelProp, model.getChannelForRow (row))));
        model.setSystemSynthInstrumentForRow (row, wholeProperty<int> (r, kRowInstrumentProp, model.getSystemSynthInstrumentForRow (row)));
        model.setSystemSynthInstrumentManual (row, r.getProperty (kRowInstrumentManualProp, false));
        model.setRowLabel (row, r.getProperty (kRowLabelProp, model.getRowLabel (row)).toString());
        model.setActiveVariation (row, juce::jlimit (0, 3, wholeProperty<int> (r, kRowActiveProp, 0)));
        // Muted before soloed: each clears the other, so both set comes back soloed.
        model.setRowMuted (row, r.getProperty (kRowMutedProp, false));
        model.setRowSoloed (row, r.getProperty (kRowSoloedProp, false));
    }
}

// Picks the field by version. From 9 on, the mode is stored directly. Versions 4 to 8 hold the
// older code, where 1 gives 1, 0 gives 2 and anything else gives 0; a missing code counts as 0 and
// so gives 2. Below 4 the result is 2, whatever the tree holds.
int readOutputMode (const juce::ValueTree& tree, int version)
{
    if (version >= 9)
        return juce::jlimit (0, 2, wholeProperty<int> (tree, kUnifiedOutputModeProp, 0));
    if (version >= 4)
    {
        const int code = wholeProperty<int> (tree, kAuditionOutputProp, 0);
        return code == 1 ? 1 : (code == 0 ? 2 : 0);
    }
    return 2;
}
} // namespace

// Lists only the lanes that differ from 100, in ascending order: lane 36 at 50 and lane 42 at 0
// give "36:50,42:0". With all lanes at 100 the text is empty.
juce::String grooveLaneText (const std::array<uint8_t, 128>& lanes)
{
    juce::StringArray entries;
    for (int lane = 0; lane < 128; ++lane)
        if (lanes[(size_t) lane] != 100)
            entries.add (juce::String (lane) + ":" + juce::String ((int) lanes[(size_t) lane]));
    return entries.joinIntoString (",");
}

// Starts with all lanes full, so lanes the text leaves out need no entry. A malformed piece is
// skipped without affecting the others, and a repeated lane takes its last value: "36:50,36:80"
// gives 80.
std::array<uint8_t, 128> parseGrooveLaneText (const juce::String& text)
{
    auto lanes = GrooveSettings::allLanesFull();
    juce::StringArray pieces;
    pieces.addTokens (text, ",", "");
    for (const auto& piece : pieces)
        if (int lane = 0, strength = 0; readLanePiece (piece, lane, strength))
            lanes[(size_t) lane] = (uint8_t) strength;
    return lanes;
}

void writePluginState (juce::MemoryBlock& destination, const PluginStateValues& v, const juce::ValueTree& base)
{
    // The copy is deep, so the caller's tree stays unchanged. An invalid base or one with another
    // root type is ignored, and the block starts from an empty root.
    auto tree = base.isValid() && base.hasType (kRootTag) ? base.createCopy() : juce::ValueTree (kRootTag);
    const auto set = [&tree] (const juce::Identifier& id, const juce::var& value) { tree.setProperty (id, value, nullptr); };

    set (kSessionIdProp, v.sessionId);
    set (kVersionProp, formatVersion);
    set (kUnifiedOutputModeProp, v.unifiedOutputMode);
    set (kCustomInternalGmBpmProp, v.customInternalGmBpm);
    // Derived from the mode just written, so the two fields agree. From version 9 on,
    // readOutputMode does not look at it.
    set (kAuditionOutputProp, legacyAuditionOutputCode (v.unifiedOutputMode));
    set (kAuditionReceiverProp, v.auditionReceiverUuid);
    set (kAuditionReceiverNameProp, v.auditionReceiverName);
    set (kAuditionLoopProp, v.auditionLoop);
    set (kAuditionGmInstrumentProp, v.auditionGmInstrument);
    set (kAuditionGmDrumsProp, v.auditionGmDrums);
    set (kKeyShiftEnabledProp, v.tools.keyShift.enabled);
    set (kKeyShiftAlgorithmProp, v.tools.keyShift.algorithm);
    set (kKeyShiftTargetRootProp, (int) v.tools.keyShift.targetRoot);
    set (kKeyShiftTargetRootChosenProp, v.tools.keyShift.targetRootChosen);
    set (kKeyShiftScaleProp, v.tools.keyShift.scaleType);
    set (kKeyShiftForeignProp, v.tools.keyShift.foreignNotesMode);
    set (kKeyShiftTransposeScaleProp, v.tools.keyShift.transposeScaleMode);
    set (kGrooveEnabledProp, v.tools.groove.enabled);
    set (kGrooveSwingProp, (int) v.tools.groove.swing);
    set (kGrooveBaseProp, (int) v.tools.groove.base);
    set (kGrooveTimingProp, (int) v.tools.groove.timing);
    set (kGrooveVelocityProp, (int) v.tools.groove.velocity);
    set (kGrooveRandomProp, (int) v.tools.groove.random);
    set (kGrooveQuantizeProp, (int) v.tools.groove.quantize);
    set (kGrooveSeedProp, (juce::int64) v.tools.groove.seed);
    // Skipping the write would not be enough: the copied base may still hold an older lane text,
    // which would come back on the next load.
    if (const auto lanes = grooveLaneText (v.tools.groove.laneStrength); lanes.isEmpty())
        tree.removeProperty (kGrooveLaneStrengthProp, nullptr);
    else
        set (kGrooveLaneStrengthProp, lanes);
    set (kGrooveTemplateProp, GrooveLibrary::templateToJsonString (v.tools.groove.grooveTemplate, {}, {}));
    set (kGroovePresetNameProp, v.tools.groovePresetName);
    set (kGroovePresetPathProp, v.tools.groovePresetPath);
    set (kGroovePresetDirtyProp, v.tools.groovePresetDirty);
    set (kChordFitEnabledProp, v.tools.chordFit.enabled);
    set (kStackChordFitEnabledProp, v.stackChordFitEnabled);
    set (kChordFitMappingModeProp, v.tools.chordFit.mappingMode);
    set (kChordFitReferenceFileProp, v.tools.chordFit.referenceFile);
    set (kDrumMapEnabledProp, v.tools.drumMap.enabled);
    set (kDrumMapActiveFileProp, v.tools.drumMap.activeFile);
    set (kDrumMapOctaveEquivProp, v.tools.drumMap.octaveEquivalence);

    // The base copy brings its own children of these types. If they stayed, the new ones would be
    // appended behind them, and the reader, which takes the first child of a type, would get the
    // old data. Child types not named here stay in the tree.
    removeChildrenOfType (tree, kRoutingTag);
    removeChildrenOfType (tree, kCellsTag);
    removeChildrenOfType (tree, kRowsTag);

    juce::ValueTree routing (kRoutingTag);
    for (const auto& [uuid, route] : v.routes) // a std::map: ascending uuid order
    {
        juce::ValueTree r (kRouteTag);
        r.setProperty (kRouteUuidProp, uuid, nullptr);
        r.setProperty (kRouteRowProp, route.row, nullptr);
        r.setProperty (kRouteNameProp, route.name, nullptr);
        routing.appendChild (r, nullptr);
    }
    tree.appendChild (routing, nullptr);

    const auto& model = v.model;
    set (kSetNameProp, model.getSetName());
    set (kMasterTempoProp, model.getMasterTempo());
    set (kMasterKeyProp, model.getMasterKey());
    set (kKeyFitAnchorRowProp, model.getKeyFitAnchorRow());
    set (kFollowEnabledProp, model.followEnabled);
    set (kFollowModeProp, (int) model.followMode);
    set (kFollowPeriodBarsProp, (int) model.followPeriodBars);

    juce::ValueTree rows (kRowsTag);
    // All four rows are written, even unchanged ones, whereas empty cells are left out.
    for (int row = 0; row < 4; ++row)
    {
        const auto& target = v.rowTargets[(size_t) row];
        juce::ValueTree r (kRowTag);
        r.setProperty (kRowIdProp, row, nullptr);
        r.setProperty (kRowActiveProp, model.getActiveVariation (row), nullptr);
        r.setProperty (kRowMutedProp, model.isRowMuted (row), nullptr);
        r.setProperty (kRowSoloedProp, model.isRowSoloed (row), nullptr);
        r.setProperty (kRowChannelProp, model.getChannelForRow (row), nullptr);
        r.setProperty (kRowInstrumentProp, model.getSystemSynthInstrumentForRow (row), nullptr);
        r.setProperty (kRowInstrumentManualProp, model.isSystemSynthInstrumentManual (row), nullptr);
        r.setProperty (kRowLabelProp, model.getRowLabel (row), nullptr);
        r.setProperty (kRowGmTargetProp, target.rowGmTarget, nullptr);
        r.setProperty (kRowRememberedTargetUuidProp, target.rememberedTargetUuid, nullptr);
        r.setProperty (kRowRememberedTargetNameProp, target.rememberedTargetName, nullptr);
        rows.appendChild (r, nullptr);
    }
    tree.appendChild (rows, nullptr);

    juce::ValueTree cells (kCellsTag);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            appendCellTree (cells, row, column, model.getCell (row, column));
    // Rows 4 to 15 have one cell each, saved in column 0. headroomCells is indexed by the row
    // itself, not by row minus 4, so its first four entries are not read here.
    for (int row = 4; row < 16; ++row)
        appendCellTree (cells, row, 0, v.headroomCells[(size_t) row]);
    tree.appendChild (cells, nullptr);

    // readPluginState takes the version from this property, and its version checks depend on it.
    set (QuilloState::formatVersionProp, formatVersion);

    destination.reset();
    {
        // The stream must be gone before the block is used: it may hold more memory than was
        // written, and its destructor trims the block to the real size.
        juce::MemoryOutputStream out (destination, false);
        // writeInt stores the low byte first on every platform, which matches the littleEndianInt
        // call in readPluginState.
        out.writeInt ((int) stateMagic);
        tree.writeToStream (out);
    }
}

std::optional<ParsedPluginState> readPluginState (const void* data, int sizeInBytes)
{
    // The size is tested before the first four bytes are read, so a null pointer or a shorter
    // block is refused without being touched.
    if (data == nullptr || sizeInBytes < 4 || juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return std::nullopt;
    auto tree = QuilloState::readTree (static_cast<const char*> (data) + 4, (size_t) sizeInBytes - 4);
    if (! tree.isValid())
        return std::nullopt;

    ParsedPluginState parsed;
    // Shares its data with the local tree rather than copying it. Nothing below changes the tree,
    // so the caller gets it as stored, ready to be the base of a later write.
    parsed.tree = tree;
    // A tree without a version counts as 0 and takes the oldest path through the checks below.
    const int version = wholeProperty<int> (tree, QuilloState::formatVersionProp, 0);
    parsed.formatVersion = version;
    auto& v = parsed.values;
    v.sessionId = tree.getProperty (kSessionIdProp).toString().trim();

    // An absent child gives an invalid tree, over which the loops below simply run zero times.
    const auto rows = tree.getChildWithName (kRowsTag);
    const auto cells = tree.getChildWithName (kCellsTag);
    if (version >= 6)
        readModel (tree, rows, v.model);

    for (const auto& c : cells)
    {
        const int row = wholeProperty<int> (c, kCellRowProp, -1);
        if (! c.hasType (kCellTag) || row < 0 || row > 3)
            continue;
        const auto cell = readCellTree (c, row);
        // Before version 6 the column is not read: a cell with a file goes to column 0 of its row,
        // which becomes the active variation. In a version 3 block a file in row 2 lands in cell
        // 2, 0; if several cells name row 2, the last one stays.
        if (version >= 6)
        {
            // A missing column reads as -1 and drops the cell, so it cannot overwrite column 0 by
            // accident.
            const int column = wholeProperty<int> (c, kCellColProp, -1);
            if (column >= 0 && column <= 3)
                v.model.setCell (row, column, cell);
        }
        else if (cell.filePath.isNotEmpty())
        {
            v.model.setCell (row, 0, cell);
            v.model.setActiveVariation (row, 0);
        }
    }

    for (const auto& r : rows)
    {
        const int row = wholeProperty<int> (r, kRowIdProp, -1);
        if (! r.hasType (kRowTag) || row < 0 || row > 3)
            continue;
        // Not tied to a version: where the properties are missing, the row gets no synthesiser
        // target and empty remembered texts.
        auto& target = v.rowTargets[(size_t) row];
        target.rowGmTarget = r.getProperty (kRowGmTargetProp, false);
        target.rememberedTargetUuid = r.getProperty (kRowRememberedTargetUuidProp).toString().trim();
        target.rememberedTargetName = r.getProperty (kRowRememberedTargetNameProp).toString().trim();
    }

    if (version >= 2)
        for (const auto& c : cells)
        {
            const int row = wholeProperty<int> (c, kCellRowProp, -1);
            // Rows above the grid have no place in the model, so their cells go into a separate
            // list together with the row number. writePluginState saves headroomCells instead, and
            // nothing here copies from the one to the other.
            if (c.hasType (kCellTag) && row >= 4 && row <= 15 && c.getProperty (kCellPathProp).toString().isNotEmpty())
                v.restoredHeadroom.push_back ({ row, readCellTree (c, row) });
        }

    if (version >= 4)
        v.auditionReceiverUuid = tree.getProperty (kAuditionReceiverProp).toString().trim();
    v.auditionReceiverName = tree.getProperty (kAuditionReceiverNameProp).toString().trim();
    v.unifiedOutputMode = readOutputMode (tree, version);
    const int program = wholeProperty<int> (tree, kAuditionGmInstrumentProp, -1);
    // Negative numbers all become -1, and large ones stop at 127: -5 gives -1 and 200 gives 127.
    v.auditionGmInstrument = program < 0 ? -1 : std::min (program, 127);
    v.auditionGmDrums = tree.getProperty (kAuditionGmDrumsProp, false);
    v.auditionLoop = tree.getProperty (kAuditionLoopProp, true);
    v.customInternalGmBpm = juce::jlimit (0.0, 1000.0, numberProperty (tree, kCustomInternalGmBpmProp, 0.0));

    // For older versions the helper is not called at all, so the key shift settings stay as they
    // were constructed, whatever properties the tree has.
    if (version >= 5)
        readKeyShift (tree, v.tools.keyShift);
    if (version >= 10)
        readGroove (tree, v.tools.groove);
    if (version >= 12)
    {
        v.tools.groovePresetName = tree.getProperty (kGroovePresetNameProp).toString();
        v.tools.groovePresetPath = tree.getProperty (kGroovePresetPathProp).toString();
        v.tools.groovePresetDirty = tree.getProperty (kGroovePresetDirtyProp, false);
    }
    if (version >= 7)
    {
        v.tools.chordFit.enabled = tree.getProperty (kChordFitEnabledProp, false);
        v.tools.chordFit.mappingMode = tree.getProperty (kChordFitMappingModeProp, "nearest").toString();
        v.tools.chordFit.referenceFile = tree.getProperty (kChordFitReferenceFileProp).toString();
    }
    v.stackChordFitEnabled = tree.getProperty (kStackChordFitEnabledProp, false);
    if (version >= 8)
    {
        v.tools.drumMap.enabled = tree.getProperty (kDrumMapEnabledProp, false);
        v.tools.drumMap.activeFile = tree.getProperty (kDrumMapActiveFileProp).toString();
        v.tools.drumMap.octaveEquivalence = tree.getProperty (kDrumMapOctaveEquivProp, true);
    }

    for (const auto& r : tree.getChildWithName (kRoutingTag))
    {
        // Trimmed because setRowForReceiver trims the uuid before its lookup; a key with blanks
        // would never be found again. Entries without a uuid are dropped.
        const auto uuid = r.getProperty (kRouteUuidProp).toString().trim();
        if (! r.hasType (kRouteTag) || uuid.isEmpty())
            continue;
        // Limited to the rows a route may have: 20 becomes 15 and -7 becomes -1, which means no
        // row. An entry without a usable row is kept as unrouted.
        const int row = juce::jlimit (-1, 15, wholeProperty<int> (r, kRouteRowProp, -1));
        // The name is trimmed because uniqueReceiverNamed trims only the listed names, not the one
        // it is given. If a uuid appears twice, the later entry replaces the route, but a
        // synthesiser target that the earlier one switched off stays off.
        v.routes[uuid] = Route { row, r.getProperty (kRouteNameProp).toString().trim() };
        // A Receiver on a grid row takes the row off the built-in synthesiser.
        if (row >= 0 && row <= 3)
            v.rowTargets[(size_t) row].rowGmTarget = false;
    }
    return parsed;
}
} // namespace quillo::master
