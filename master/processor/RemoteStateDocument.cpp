/*
 * Builds one JSON snapshot of what the plug-in is doing, for remote clients to read. The builder
 * asks the processor for each area in turn, and small helpers turn the values into nested objects
 * with fixed text names for modes and states. The grid is fetched once and shared by the stack and
 * chord-fit parts, so these two agree with each other. Other areas are read one after another, so
 * they may reflect slightly different moments.
 */
#include "master/processor/RemoteStateDocument.h"

#include "core/stack/MidiStackModel.h"
#include "master/audition/AuditionController.h"
#include "master/processor/MasterProcessor.h"
#include "master/rename/McpRenameJobs.h"
#include "master/routing/AuditionReceiverLink.h"

namespace quillo::loopback
{
namespace
{
using Mode = QuilloMasterProcessor::UnifiedOutputMode;

// A chaining builder for JSON objects. Since set returns a reference, a chain begun on a temporary
// must end with var() in the same expression; the returned var then keeps the object alive.
struct Object
{
    juce::DynamicObject::Ptr made { new juce::DynamicObject() };

    Object& set (const char* name, const juce::var& value)
    {
        made->setProperty (name, value);
        return *this;
    }
    // Shares the object instead of copying it, so a later set on the same builder also shows in a
    // var handed out before.
    juce::var var() const { return juce::var (made.get()); }
};

const char* modeName (Mode mode)
{
    return mode == Mode::receiver ? "receiver" : mode == Mode::direct ? "direct" : "systemSynth";
}

// Must give the same names as the route in the answers to play and set_output, since clients see
// both.
const char* routeName (Mode mode)
{
    return mode == Mode::receiver ? "viaReceiver" : mode == Mode::direct ? "direct" : "internalGM";
}

// Filled and FilledAlt both hold a file; the second is reported as playing. Values not listed here
// read as empty.
const char* cellStateName (int32_t state)
{
    switch (state)
    {
        case MidiStack::Cell::Filled: return "loaded";
        case MidiStack::Cell::FilledAlt: return "playing";
        case MidiStack::Cell::Suggestion: return "suggestion";
        default: return "empty";
    }
}

// Value 1 and any unlisted value fall through to sixteenth.
const char* grooveBaseName (int32_t base)
{
    switch (base)
    {
        case 0: return "eighth";
        case 2: return "eighth_triplet";
        case 3: return "thirty_second";
        case 4: return "sixteenth_triplet";
        default: return "sixteenth";
    }
}

// The file name without its extension, from the stored path text.
juce::String cellName (const juce::String& path)
{
    // A path of "loops/kick.v2.mid" gives "kick.v2", as only the last extension goes. Text without
    // a slash is used whole, and a name without a dot stays as it is.
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

// Returns the selected Receiver and fills listOut with all live ones from the same pass, so both
// come from a single list.
juce::var receiverMembers (QuilloMasterProcessor& processor, juce::var& listOut)
{
    const auto uuid = processor.getAuditionReceiverUuid();
    juce::String name;
    bool live = false;
    juce::Array<juce::var> list;
    for (const auto& choice : processor.getLiveReceiverChoices())
    {
        // The first match wins. If the selected uuid is not among the live choices, it is still
        // reported, with an empty name and live = false.
        if (! live && choice.uuid == uuid)
        {
            name = choice.name;
            live = true;
        }
        list.add (Object().set ("uuid", choice.uuid.trim()).set ("name", choice.name.trim()).set ("slot", choice.slot).var());
    }
    listOut = list;
    return Object().set ("uuid", uuid).set ("name", name).set ("live", live).var();
}

juce::var auditionMembers (QuilloMasterProcessor& processor)
{
    // Read once, so playing, progress and path belong to the same state.
    const auto state = processor.getAuditionState();
    return Object()
        .set ("playing", state.playing)
        .set ("active", state.active)
        .set ("progress", (double) state.progress)
        .set ("sourcePath", state.filePath)
        .set ("status", state.receiverMissing == 1 ? "Receiver offline" : "")
        .var();
}

juce::var cellMembers (const MidiStack::Cell& cell, int col, bool playing)
{
    Object made;
    made.set ("col", col).set ("state", cellStateName (cell.state));
    // An empty cell reports only its column and state, so clients must not expect the other
    // members there.
    if (cell.state == MidiStack::Cell::Empty)
        return made.var();
    made.set ("name", cellName (cell.filePath))
        .set ("tempo", cell.tempo)
        .set ("key", cell.key)
        .set ("type", cell.type)
        .set ("bars", cell.bars);
    // The octave offset and the key shift switch appear only when they differ from their defaults:
    // a missing offset means 0 and a missing switch means true.
    if (cell.octaveOffset != 0)
        made.set ("octaveOffset", cell.octaveOffset);
    if (! cell.keyShiftEnabled)
        made.set ("keyShiftEnabled", false);
    return made.set ("playing", playing).set ("fileMissing", cell.fileMissing).var();
}

// Reports all 16 cells in row and column order, empty ones included, so a client can index the
// arrays directly.
juce::var stackMembers (const QuilloMasterProcessor::MidiStackGridSnapshot& grid)
{
    juce::Array<juce::var> rows;
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = grid.rows[(size_t) r];
        juce::Array<juce::var> cells;
        for (int c = 0; c < 4; ++c)
            cells.add (cellMembers (grid.cells[(size_t) r][(size_t) c], c, grid.cellPlaying[(size_t) r][(size_t) c]));
        // While a launch waits, the row reports what it will do once the launch lands.
        const bool pending = row.pendingScope != 0;
        rows.add (Object()
                      .set ("row", r)
                      .set ("label", row.label)
                      .set ("liveCol", row.liveColumn)
                      .set ("playing", pending ? row.playingAfterLaunch : row.playing)
                      .set ("activeVariation", row.activeVariation)
                      .set ("cells", cells)
                      .var());
    }
    return Object().set ("playingCol", grid.playingColumn).set ("rows", rows).var();
}

juce::var grooveMembers (const quillo::master::ToolConfigurations& tools)
{
    const auto groove = tools.getGrooveConfig();
    const auto presetName = tools.getGroovePresetName();
    const bool dirty = tools.isGroovePresetDirty();
    return Object()
        .set ("enabled", groove.enabled)
        .set ("swing", groove.swing)
        .set ("timing", groove.timing)
        .set ("velocity", groove.velocity)
        .set ("random", groove.random)
        .set ("quantize", groove.quantize)
        .set ("base", grooveBaseName (groove.base))
        .set ("presetName", presetName)
        .set ("dirty", dirty)
        .var();
}

juce::var keyShiftMembers (const quillo::master::KeyShiftConfig& keyShift)
{
    return Object()
        .set ("enabled", keyShift.enabled)
        .set ("algorithm", keyShift.algorithm)
        .set ("targetRoot", keyShift.targetRoot)
        .set ("targetRootChosen", keyShift.targetRootChosen)
        .set ("scaleType", keyShift.scaleType)
        .set ("foreignNotesMode", keyShift.foreignNotesMode)
        .set ("transposeScaleMode", keyShift.transposeScaleMode)
        .var();
}

// The selected row is the setting and the effective row is what the processor resolves from it. A
// negative selection means auto, and an effective row of -1 means no anchor was found.
juce::var chordFitMembers (QuilloMasterProcessor& processor, const QuilloMasterProcessor::MidiStackGridSnapshot& grid)
{
    const bool enabled = processor.isStackChordFitEnabled();
    const int selected = processor.getStackChordFitAnchorRow();
    // Column scope needs both a column launch and a column that is playing. With column 2 playing
    // that way the anchor is resolved for (true, 2); otherwise for (false, -1).
    const bool columnScope = grid.columnLaunch && grid.playingColumn >= 0;
    const auto anchor = processor.resolveStackChordFitAnchor (columnScope, columnScope ? grid.playingColumn : -1);
    return Object()
        .set ("enabled", enabled)
        .set ("selectedAnchorRow", selected)
        .set ("effectiveAnchorRow", anchor.found ? (int) anchor.row : -1)
        .set ("anchorMode", selected < 0 ? "auto" : "manual")
        .var();
}
} // namespace

RemoteAuditionResult buildRemoteStateDocument (QuilloMasterProcessor& processor)
{
    const auto mode = processor.getUnifiedOutputMode();
    Object root;
    root.set ("mode", modeName (mode)).set ("route", routeName (mode));

    juce::var receivers;
    // One call fills both values and must finish before receivers is stored below, or the list
    // would go in empty.
    const auto receiver = receiverMembers (processor, receivers);
    root.set ("receiver", receiver).set ("receivers", receivers);
    root.set ("audition", auditionMembers (processor));

    auto& audition = processor.getAuditionController();
    root.set ("gmInstrument", (int) audition.auditionGmInstrument)
        .set ("bpm", processor.getEffectiveAuditionBpm())
        .set ("tempoSource", audition.getAuditionTempoSource());

    // Kept for the chord-fit part further down; a second snapshot there could show another playing
    // column than the stack.
    const auto grid = processor.getMidiStackGridSnapshot();
    root.set ("stack", stackMembers (grid));

    auto& tools = processor.getToolConfigurations();
    root.set ("groove", grooveMembers (tools)).set ("keyShift", keyShiftMembers (tools.getKeyShiftConfig()));
    const auto drumMap = tools.getDrumMapConfig();
    root.set ("drumMap", Object().set ("enabled", drumMap.enabled).set ("mapping", drumMap.activeFile).var());

    // Left out when there is no rename record, so its absence tells the client that no job can be
    // shown.
    if (const auto rename = processor.getMcpRenameJobs().currentRecord(); rename.isObject())
        root.set ("rename", rename);
    root.set ("stackChordFit", chordFitMembers (processor, grid));

    // The document has no failure path: missing pieces show up as empty, false, -1 or absent
    // members, with ok staying true.
    RemoteAuditionResult result;
    result.ok = true;
    result.state = root.var();
    return result;
}
} // namespace quillo::loopback
