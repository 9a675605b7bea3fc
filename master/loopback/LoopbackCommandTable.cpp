#include "master/loopback/LoopbackCommandTable.h"

#include "master/loopback/LoopbackArguments.h"
#include "master/loopback/LoopbackObjectCommands.h"

namespace quillo::loopback
{
namespace
{
using namespace arguments;

const char* const commandNames[] = { "play",          "set_output",     "get_state",          "midi_trigger",
                                     "stack_launch",  "stack_clear",    "stack_load",         "set_receiver",
                                     "audition_stop", "audition_seek",  "set_groove",         "set_keyshift",
                                     "set_tempo",     "drummap_select", "groove_from_file",   "stack_chordfit",
                                     "generate_variations", "rename_apply", "rename_undo",    "rename_status",
                                     "genre_apply",   "collection_apply", "show_browse" };

void stackLaunch (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    const auto scope = rq.textOf ("scope").trim().toLowerCase();
    int row = 0, col = 0;
    if (scope == "cell")
    {
        if (! rq.readGridIndex ("row", row))
            return refuse (reply, "cell scope requires integer row 0-3");
        if (! rq.readGridIndex ("col", col))
            return refuse (reply, "cell/column scope requires integer col 0-3");
    }
    else if (scope == "column")
    {
        if (! rq.readGridIndex ("col", col))
            return refuse (reply, "cell/column scope requires integer col 0-3");
    }
    else if (scope != "all" && scope != "stop")
        return refuse (reply, "unknown scope (cell|column|all|stop)");

    const auto result = handOff (server, d.stackLaunch, "no stack dispatcher", scope, row, col);
    if (result.ok)
    {
        reply.setProperty ("scope", scope);
        if (scope == "cell")
            reply.setProperty ("row", row);
        if (scope == "cell" || scope == "column")
            reply.setProperty ("col", col);
    }
    addResult (reply, result);
}

void stackClear (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    const auto scope = rq.textOf ("scope").trim().toLowerCase();
    if (scope != "cell" && scope != "row" && scope != "column" && scope != "all")
        return refuse (reply, "unknown scope (cell|row|column|all)");
    const bool needsRow = scope == "cell" || scope == "row";
    const bool needsCol = scope == "cell" || scope == "column";
    int row = 0, col = 0;
    if (needsRow && ! rq.readGridIndex ("row", row))
        return refuse (reply, "cell/row scope requires integer row 0-3");
    if (needsCol && ! rq.readGridIndex ("col", col))
        return refuse (reply, "cell/column scope requires integer col 0-3");

    const auto result = handOff (server, d.stackClear, "no stack-clear dispatcher", scope, row, col);
    if (result.ok)
    {
        reply.setProperty ("scope", scope);
        if (needsRow)
            reply.setProperty ("row", row);
        if (needsCol)
            reply.setProperty ("col", col);
    }
    addResult (reply, result);
}

void stackLoad (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    const auto path = rq.textOf ("path");
    const auto key = rq.textOf ("key");
    int tempo = 0, row = 0, col = 0;
    if (! isUsablePath (path))
        return refuse (reply, "empty or over-long path");
    if (rq.has ("tempo") && ! readNonNegInt (rq["tempo"], tempo))
        return refuse (reply, "tempo must be a non-negative integer");
    const bool hasRow = rq.has ("row"), hasCol = rq.has ("col");
    if (hasRow && ! rq.readGridIndex ("row", row))
        return refuse (reply, "row must be integer 0-3");
    if (hasCol && ! rq.readGridIndex ("col", col))
        return refuse (reply, "col must be integer 0-3");
    if (hasCol && ! hasRow)
        return refuse (reply, "col requires row (use row alone for auto-placement)");

    Server::StackLoadPlacement placement;
    if (hasRow && hasCol)
        placement = { Server::StackLoadPlacement::exactCell, row, col };
    else if (hasRow)
        placement = { Server::StackLoadPlacement::rowOnly, row, 0 };

    auto result = handOff (server, d.stackLoad, "no stack-load dispatcher", juce::File (path), tempo, key, placement);
    requireObjectState (result, "internal: stack_load payload missing");
    if (isJsonObject (result.state))
    {
        reply.setProperty ("status", result.state.getProperty ("status", {}));
        if (result.ok)
        {
            reply.setProperty ("row", result.state.getProperty ("row", {}));
            reply.setProperty ("col", result.state.getProperty ("col", {}));
        }
        result.state = juce::var();
    }
    addResult (reply, result);
}

void setGroove (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    Server::GroovePatch patch;
    juce::String error;
    if (rq.has ("enabled"))
    {
        if (rq["enabled"].isBool())
            patch.enabled = (bool) rq["enabled"];
        else
            error = "enabled must be a boolean";
    }
    rq.readOptionalAmount ("swing", patch.swing, 100, error);
    rq.readOptionalAmount ("timing", patch.timing, 130, error);
    rq.readOptionalAmount ("velocity", patch.velocity, 100, error);
    rq.readOptionalAmount ("random", patch.random, 100, error);
    rq.readOptionalAmount ("quantize", patch.quantize, 100, error);
    if (error.isNotEmpty())
        return refuse (reply, error);
    if (! patch.enabled && ! patch.swing && ! patch.timing && ! patch.velocity && ! patch.random && ! patch.quantize)
        return refuse (reply, "set_groove requires at least one field");
    addResult (reply, handOff (server, d.setGroove, "no groove dispatcher", patch));
}

// An optional string member that must be one of `allowed` (exact, case-sensitive).
bool readChoice (const Request& rq, const char* name, std::initializer_list<const char*> allowed,
                 std::optional<juce::String>& slot)
{
    if (! rq.has (name))
        return true;
    const auto v = rq[name];
    if (v.isString())
        for (const auto* choice : allowed)
            if (v.toString() == choice)
            {
                slot = v.toString();
                return true;
            }
    return false;
}

void setKeyShift (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    Server::KeyShiftPatch patch;
    if (rq.has ("enabled"))
    {
        if (! rq["enabled"].isBool())
            return refuse (reply, "enabled must be a boolean");
        patch.enabled = (bool) rq["enabled"];
    }
    if (! readChoice (rq, "algorithm", { "quantize", "transpose" }, patch.algorithm))
        return refuse (reply, "algorithm must be 'quantize' or 'transpose'");
    if (! readChoice (rq, "foreignNotesMode", { "filter", "constrain" }, patch.foreignNotesMode))
        return refuse (reply, "foreignNotesMode must be 'filter' or 'constrain'");
    if (! readChoice (rq, "transposeScaleMode", { "keep", "filter", "constrain" }, patch.transposeScaleMode))
        return refuse (reply, "transposeScaleMode must be 'keep', 'filter' or 'constrain'");
    if (rq.has ("targetRoot"))
    {
        int root = 0;
        if (! readBoundedInt (rq["targetRoot"], 0, 11, root))
            return refuse (reply, "targetRoot must be an integer 0-11");
        patch.targetRoot = root;
    }
    if (rq.has ("scaleType"))
    {
        if (! rq["scaleType"].isString())
            return refuse (reply, "scaleType must be a string");
        patch.scaleType = rq["scaleType"].toString();
    }
    if (! patch.enabled && ! patch.algorithm && ! patch.foreignNotesMode && ! patch.transposeScaleMode && ! patch.targetRoot
        && ! patch.scaleType)
        return refuse (reply, "set_keyshift requires at least one field");
    addResult (reply, handOff (server, d.setKeyShift, "no keyshift dispatcher", patch));
}

void drumMapSelect (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    Server::DrumMapSelectRequest request;
    if (rq.has ("name"))
    {
        const auto v = rq["name"];
        const auto name = v.toString();
        if (! v.isString() || name.isEmpty() || lengthOf (name) > 255 || name.containsChar ('/') || name.containsChar ('\\')
            || name.contains (".."))
            return refuse (reply, "name must be a mapping name without a path");
        request.name = name;
    }
    if (rq.has ("enabled"))
    {
        if (! rq["enabled"].isBool())
            return refuse (reply, "enabled must be a boolean");
        request.enabled = (bool) rq["enabled"];
    }
    if (! request.name && ! request.enabled)
        return refuse (reply, "drummap_select requires name or enabled");
    addResult (reply, handOff (server, d.drumMapSelect, "no DrumMap-select dispatcher", request));
}

void grooveFromFile (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    const auto v = rq["path"];
    const auto path = v.toString();
    if (! v.isString() || ! isUsablePath (path))
        return refuse (reply, "path must be a non-empty path no longer than 4096 characters");
    // The framework would also take "~" paths as absolute.
    if (! path.startsWithChar ('/'))
        return refuse (reply, "path must be absolute");
    const juce::File file (path);
    const auto extension = file.getFileExtension().removeCharacters (".").toLowerCase();
    if (extension != "mid" && extension != "midi" && extension != "agr")
        return refuse (reply, "path must name a .mid, .midi, or .agr file");
    if (! file.existsAsFile())
        return refuse (reply, "path does not exist");
    addResult (reply, handOff (server, d.grooveFromFile, "no groove-import dispatcher", file));
}

void stackChordFit (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    if (! rq["enabled"].isBool())
        return refuse (reply, "missing or non-boolean enabled");
    const bool enabled = (bool) rq["enabled"];
    std::optional<int> anchorRow;
    if (rq.has ("anchorRow"))
    {
        const auto v = rq["anchorRow"];
        const auto row = isIntegerLiteral (v) ? (juce::int64) v : 0;
        if (! isIntegerLiteral (v) || (row != -1 && row != 1 && row != 2 && row != 3))
            return refuse (reply, "anchorRow must be -1, 1, 2, or 3");
        anchorRow = (int) row;
    }
    addResult (reply, handOff (server, d.stackChordFit, "no stack-chordfit dispatcher", enabled, anchorRow));
}

} // namespace

bool isKnownCommand (const juce::String& cmd)
{
    for (const auto* name : commandNames)
        if (cmd == name)
            return true;
    return false;
}

bool readRequestId (const juce::var& value, juce::int64& id)
{
    if (isIntegerLiteral (value))
    {
        const auto n = (juce::int64) value;
        if (n > (juce::int64) maxSafeInteger || n < -(juce::int64) maxSafeInteger)
            return false;
        id = n;
        return true;
    }
    const auto integral = integralValue (value);
    if (! integral || std::abs (*integral) > maxSafeInteger)
        return false;
    id = (juce::int64) *integral;
    return true;
}

void carryOutCommand (const juce::String& cmd, const juce::var& request, const Server::Dispatches& d, Server& server,
                      juce::DynamicObject& reply)
{
    const Request rq { request };

    if (cmd == "play")
    {
        const auto path = rq.textOf ("path");
        if (! isUsablePath (path))
            return refuse (reply, "empty or over-long path");
        return addResult (reply, server.dispatchOnMessageThread (juce::File (path)));
    }
    if (cmd == "set_output")
    {
        const auto mode = rq.textOf ("mode");
        if (mode.trim().isEmpty())
            return refuse (reply, "missing mode (systemSynth|receiver|direct)");
        return addResult (reply, handOff (server, d.setOutput, "no output dispatcher", mode));
    }
    if (cmd == "get_state")
    {
        auto result = handOff (server, d.getState, "no state dispatcher");
        requireObjectState (result, "internal: state payload missing");
        return addResult (reply, result);
    }
    if (cmd == "midi_trigger")
    {
        int note = 0, channel = 0, velocity = 0;
        if (! rq.readInt32Field ("note", note) || ! rq.readInt32Field ("channel", channel)
            || ! rq.readInt32Field ("velocity", velocity) || ! rq["noteOn"].isBool())
            return refuse (reply, "missing or non-integer MIDI fields");
        // Sent as one data byte each: a value past 127 would reach the controller input as a status byte.
        if (note < 0 || note > 127 || velocity < 0 || velocity > 127)
            return refuse (reply, "note and velocity must be integers 0-127");
        const bool noteOn = (bool) rq["noteOn"];
        return addResult (reply, handOff (server, d.midiTrigger, "no MIDI dispatcher", note, channel, velocity, noteOn));
    }
    if (cmd == "stack_launch")
        return stackLaunch (rq, d, server, reply);
    if (cmd == "stack_clear")
        return stackClear (rq, d, server, reply);
    if (cmd == "stack_load")
        return stackLoad (rq, d, server, reply);
    if (cmd == "set_receiver")
    {
        if (! rq["uuid"].isString())
            return refuse (reply, "missing or non-string uuid (empty string clears)");
        return addResult (reply, handOff (server, d.setReceiver, "no receiver dispatcher", rq["uuid"].toString()));
    }
    if (cmd == "audition_stop")
        return addResult (reply, handOff (server, d.auditionStop, "no audition-stop dispatcher"));
    if (cmd == "audition_seek")
    {
        double pos = 0.0;
        if (! readNormalizedPos (rq["pos"], pos))
            return refuse (reply, "pos must be a finite number in [0,1]");
        return addResult (reply, handOff (server, d.auditionSeek, "no audition-seek dispatcher", pos));
    }
    if (cmd == "set_groove")
        return setGroove (rq, d, server, reply);
    if (cmd == "set_keyshift")
        return setKeyShift (rq, d, server, reply);
    if (cmd == "set_tempo")
    {
        int bpm = 0;
        if (! rq.has ("bpm") || ! readBoundedInt (rq["bpm"], 0, 1000, bpm) || (bpm >= 1 && bpm <= 19))
            return refuse (reply, "bpm must be an integer: 0 (clear) or 20-1000");
        return addResult (reply, handOff (server, d.setTempo, "no tempo dispatcher", bpm));
    }
    if (cmd == "drummap_select")
        return drumMapSelect (rq, d, server, reply);
    if (cmd == "groove_from_file")
        return grooveFromFile (rq, d, server, reply);
    if (cmd == "stack_chordfit")
        return stackChordFit (rq, d, server, reply);
    carryOutObjectCommand (cmd, request, d, server, reply);
}
} // namespace quillo::loopback
