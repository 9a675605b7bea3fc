/*
 * Turns the JSON arguments of each tool into a command object, sends it to a running Doruvu and
 * hands back the reply. Bad input either throws or comes back as an object with "ok" false, and in
 * both cases nothing has been sent. Two tools leave the common path: toolMidiTrigger writes to a
 * MIDI sink itself, and toolStackLoad picks its target first so that the library lookup is made
 * only when there is one. No handler keeps state between calls; installForwardingToolHandlers ties
 * them to their tool names.
 */
#include "mcp/tools/ForwardingTools.h"

#include "app/platform/FileSystem.h"
#include "mcp/cores/BrowseShowTool.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/DrummapTools.h"
#include "mcp/tools/LibraryTempoKey.h"
#include "mcp/tools/MasterForwarding.h"

#include <cmath>
#include <thread>

namespace quillo::mcp
{
namespace
{
// A command object: "cmd" first, the command's members in the order they are added.
struct Command
{
    // A juce::var holds its object by reference count, so copies of value share one object and a
    // later set shows in them too.
    juce::var value { new juce::DynamicObject() };

    explicit Command (const char* name) { set ("cmd", name); }
    // Returns the command itself so that calls can be chained. A temporary Command lives until the
    // end of the full expression, which lets its value go straight into forwardToMaster.
    Command& set (const char* key, const juce::var& member)
    {
        value.getDynamicObject()->setProperty (key, member);
        return *this;
    }
};

juce::var refusal (const juce::String& text)
{
    auto* made = new juce::DynamicObject();
    made->setProperty ("ok", false);
    made->setProperty ("error", text);
    return juce::var (made);
}

// Callers test argPresent first, so an absent flag is left out of the command instead of being
// reported as a wrong type. Numbers and texts are not converted.
bool readBool (const juce::var& arguments, const char* key)
{
    const auto value = argValue (arguments, key);
    if (! value.isBool())
        throw RpcError (invalidParams, juce::String ("argument '") + key + "' must be a boolean");
    return (bool) value;
}

// The reply's "state" members, also on the reply itself.
juce::var liftState (juce::var reply)
{
    // The object is shared, not copied, so the members are added to the reply in place. A reply
    // that is no object goes back unchanged.
    auto* object = reply.getDynamicObject();
    if (object == nullptr)
        return reply;
    // On a name clash the state's member replaces the reply's own. The "state" member is not
    // removed, so callers can read the values in either place.
    if (auto* state = object->getProperty ("state").getDynamicObject())
        for (const auto& member : state->getProperties())
            object->setProperty (member.name, member.value);
    return reply;
}

bool inGrid (int index)
{
    return index >= 0 && index <= 3;
}

juce::String scopeOf (const juce::var& arguments)
{
    // The folded text is both compared and sent: " Cell " is matched and forwarded as "cell".
    return requireString (arguments, "scope").trim().toLowerCase();
}

// The grid index `key` that the scope needs: empty text when it is present and in range.
juce::String gridIndex (const juce::var& arguments, const char* key, const juce::String& scope, int& value)
{
    // Presence is tested apart from the value because 0 is a valid index and also the fallback
    // below. The callers send value only after an empty result.
    if (! argPresent (arguments, key))
        return "scope '" + scope + "' requires " + key + " (0-3)";
    value = optInt (arguments, key, 0);
    if (! inGrid (value))
        return juce::String (key) + " out of range (0-3)";
    return {};
}

// stack_launch and stack_clear: the scope, then row and col where the scope names them.
juce::var forwardStackScope (const juce::var& arguments, const char* cmd, const juce::StringArray& scopes,
                             const juce::StringArray& rowScopes, const juce::StringArray& colScopes)
{
    // The three lists describe the tool: scopes holds what is accepted, rowScopes and colScopes
    // name those that need an index. For stack_clear, "cell" needs both, "row" and "column" one
    // each and "all" none.
    const auto scope = scopeOf (arguments);
    if (! scopes.contains (scope))
        return refusal ("unknown scope '" + scope + "' (" + scopes.joinIntoString ("|") + ")");
    Command command (cmd);
    command.set ("scope", scope);
    int row = 0, col = 0;
    // A row or col given with a scope that does not use it is neither checked nor sent.
    if (rowScopes.contains (scope))
    {
        if (const auto error = gridIndex (arguments, "row", scope, row); error.isNotEmpty())
            return refusal (error);
        command.set ("row", row);
    }
    if (colScopes.contains (scope))
    {
        if (const auto error = gridIndex (arguments, "col", scope, col); error.isNotEmpty())
            return refusal (error);
        command.set ("col", col);
    }
    return forwardToMaster (arguments, command.value);
}

// The present integer fields of a patch, each checked against its range.
struct IntField
{
    const char* name;
    // Both ends are allowed: with 0 and 100, a value of 100 passes and 101 is refused.
    int low, high;
};
} // namespace

// Sends a note-on, blocks the thread for the duration and then sends the note-off, so the answer
// comes only once the note has ended.
juce::var toolMidiTrigger (const std::function<MidiNoteSink&()>& output, const juce::var& arguments)
{
    const int note = requireInt (arguments, "note");
    const int channel = optInt (arguments, "channel", 1);
    const int velocity = optInt (arguments, "velocity", 100);
    const int durationMs = optInt (arguments, "duration_ms", 150);
    // Each goes out as one data byte: past 127 it would read as a status byte.
    if (note < 0 || note > 127 || velocity < 0 || velocity > 127)
        return refusal ("note and velocity must be integers 0-127");
    // The wait holds the request thread: no longer than a forwarded call may hold it.
    if (durationMs > maxTriggerDurationMs)
        return refusal ("duration_ms must be at most " + juce::String (maxTriggerDurationMs));

    auto& sink = output();
    // A channel outside 1-16 is clamped, not refused: 0 plays on 1 and 20 on 16. MIDI stores
    // channels from 0, so channel 10 becomes 9 and the status bytes are 0x99 and 0x89.
    const int statusChannel = juce::jlimit (1, 16, channel) - 1;
    // Velocity 0 passes the check above, but by MIDI convention such a note-on counts as a
    // note-off, so no note starts.
    sink.sendMessageNow (juce::MidiMessage ((int) (0x90 + statusChannel), note, velocity));
    // A negative duration counts as 0, and the note-off then follows at once.
    std::this_thread::sleep_for (std::chrono::milliseconds (std::max (0, durationMs)));
    // Must carry the same channel and note as the note-on, or the note would keep sounding.
    sink.sendMessageNow (juce::MidiMessage ((int) (0x80 + statusChannel), note, 0));

    auto* sent = new juce::DynamicObject();
    sent->setProperty ("sent", true);
    sent->setProperty ("note", note);
    sent->setProperty ("channel", channel);
    sent->setProperty ("velocity", velocity);
    return juce::var (sent);
}

juce::var toolPlayFile (const juce::var& arguments)
{
    // The path goes out as given; whether the file exists is not tested here.
    const auto path = requireString (arguments, "path");
    return forwardToMaster (arguments, Command ("play").set ("path", path).value);
}

juce::var toolSetOutput (const juce::var& arguments)
{
    const auto mode = requireString (arguments, "mode");
    // Folded for the comparison only, so that the refusal can quote the mode as the caller wrote
    // it.
    const auto folded = mode.trim().toLowerCase();
    juce::String canonical;
    // Compared in lower case, so "internalGM" is matched as "internalgm". All four spellings are
    // sent as "systemSynth", while the other two modes are sent in their folded form.
    if (folded == "systemsynth" || folded == "master" || folded == "gm" || folded == "internalgm")
        canonical = "systemSynth";
    else if (folded == "receiver" || folded == "direct")
        canonical = folded;
    else
        return refusal ("unknown mode '" + mode + "' (systemSynth|receiver|direct; aliases: master, gm, internalGM)");
    return forwardToMaster (arguments, Command ("set_output").set ("mode", canonical).value);
}

juce::var toolGetState (const juce::var& arguments)
{
    return forwardToMaster (arguments, Command ("get_state").value);
}

juce::var toolSetReceiver (const juce::var& arguments)
{
    const auto uuid = requireString (arguments, "uuid");
    return forwardToMaster (arguments, Command ("set_receiver").set ("uuid", uuid).value);
}

// Works as a patch: only the fields present are sent. One value out of range refuses the whole
// call, since the command goes out after the last check.
juce::var toolSetGroove (const juce::var& arguments)
{
    Command command ("set_groove");
    bool any = false;
    if (argPresent (arguments, "enabled"))
    {
        command.set ("enabled", readBool (arguments, "enabled"));
        any = true;
    }
    // Each name serves as both the argument key and the command member. A field added here also
    // belongs in the refusal text below, which lists them by hand.
    static const IntField fields[] = { { "swing", 0, 100 },  { "timing", 0, 130 },  { "velocity", 0, 100 },
                                       { "random", 0, 100 }, { "quantize", 0, 100 } };
    for (const auto& field : fields)
    {
        if (! argPresent (arguments, field.name))
            continue;
        const int value = optInt (arguments, field.name, 0);
        if (value < field.low || value > field.high)
            return refusal (juce::String (field.name) + " out of range (" + juce::String (field.low) + "-"
                            + juce::String (field.high) + ")");
        command.set (field.name, value);
        any = true;
    }
    // Without this a call with no known field would send a command that holds nothing but "cmd".
    if (! any)
        return refusal ("set_groove requires at least one field (enabled/swing/timing/velocity/random/quantize)");
    return forwardToMaster (arguments, command.value);
}

juce::var toolDrummapSelect (const juce::File& mappingFolder, const juce::var& arguments)
{
    Command command ("drummap_select");
    const bool hasName = argPresent (arguments, "name");
    if (hasName)
    {
        auto name = requireString (arguments, "name").trim();
        const auto pathError = "name must be a mapping name without a path";
        // Both kinds of slash and ".." are refused on each platform, so the name cannot lead out
        // of the mapping folder when the file path is built from it.
        if (name.isEmpty() || name.containsChar ('/') || name.containsChar ('\\') || name.contains (".."))
            return refusal (pathError);
        // "Kit" and "Kit.csv" both become "Kit"; the ending is put back for the file test, and the
        // command carries the bare name.
        if (name.endsWithIgnoreCase (".csv"))
            name = name.dropLastCharacters (4);
        // A second test is needed because the name ".csv" is empty once its ending is cut.
        if (name.isEmpty())
            return refusal (pathError);
        // Looked up before anything is sent, so an unknown mapping is refused here even when
        // "enabled" is valid.
        if (! platform::plainChildFile (mappingFolder, name + ".csv").existsAsFile())
            return refusal ("unknown drum mapping '" + name + "'");
        command.set ("name", name);
    }
    const bool hasEnabled = argPresent (arguments, "enabled");
    if (hasEnabled)
        command.set ("enabled", readBool (arguments, "enabled"));
    // Either member is enough: name alone selects a mapping, enabled alone sends just the switch.
    if (! hasName && ! hasEnabled)
        return refusal ("drummap_select requires name or enabled");
    return liftState (forwardToMaster (arguments, command.value));
}

juce::var toolGrooveFromFile (const juce::var& arguments)
{
    const auto path = requireString (arguments, "source_path").trim();
    // juce::File expects an absolute path, so this test has to come before the File below is made.
    if (path.isEmpty() || path.length() > 4096 || ! juce::File::isAbsolutePath (path))
        throw ToolError ("source_path must be an absolute path no longer than 4096 characters");
    const juce::File file (path);
    // The extension comes with its dot, which is stripped before the comparison: "Beat.MID" gives
    // "mid".
    const auto extension = file.getFileExtension().trimCharactersAtStart (".").toLowerCase();
    if (extension != "mid" && extension != "midi" && extension != "agr")
        return refusal ("source_path must be a .mid, .midi, or .agr file");
    // A folder fails this test as well, even when its name ends in ".mid".
    if (! file.existsAsFile())
        return refusal ("source_path does not exist");
    return liftState (forwardToMaster (arguments, Command ("groove_from_file").set ("path", path).value));
}

// Sends only the fields present, like toolSetGroove, and refuses the whole call when one of them
// fails its check.
juce::var toolSetKeyshift (const juce::var& arguments)
{
    Command command ("set_keyshift");
    bool any = false;
    if (argPresent (arguments, "enabled"))
    {
        command.set ("enabled", readBool (arguments, "enabled"));
        any = true;
    }
    struct Choice
    {
        const char* name;
        juce::StringArray allowed;
        const char* error;
    };
    // These texts are matched exactly, case included, unlike the modes of toolSetOutput:
    // "Quantize" is refused. The name is used for the argument and for the command member.
    const Choice choices[] = {
        { "algorithm", { "quantize", "transpose" }, "algorithm must be 'quantize' or 'transpose'" },
        { "foreignNotesMode", { "filter", "constrain" }, "foreignNotesMode must be 'filter' or 'constrain'" },
        { "transposeScaleMode", { "keep", "filter", "constrain" },
          "transposeScaleMode must be 'keep', 'filter' or 'constrain'" },
    };
    for (const auto& choice : choices)
    {
        if (! argPresent (arguments, choice.name))
            continue;
        const auto value = requireString (arguments, choice.name);
        if (! choice.allowed.contains (value))
            return refusal (choice.error);
        command.set (choice.name, value);
        any = true;
    }
    if (argPresent (arguments, "targetRoot"))
    {
        const int root = optInt (arguments, "targetRoot", 0);
        if (root < 0 || root > 11)
            return refusal ("targetRoot out of range (0-11)");
        command.set ("targetRoot", root);
        any = true;
    }
    if (argPresent (arguments, "scaleType"))
    {
        // The type has to be text but is compared with no list here, so an unknown scale goes on
        // to the Doruvu.
        command.set ("scaleType", requireString (arguments, "scaleType"));
        any = true;
    }
    if (! any)
        return refusal ("set_keyshift requires at least one field "
                        "(enabled/algorithm/targetRoot/scaleType/foreignNotesMode/transposeScaleMode)");
    return forwardToMaster (arguments, command.value);
}

juce::var toolSetTempo (const juce::var& arguments)
{
    const int bpm = requireInt (arguments, "bpm");
    // 0 is let through ahead of the range test; 1 to 19 and negative values are refused.
    if (bpm != 0 && (bpm < 20 || bpm > 1000))
        return refusal ("bpm out of range (0 to clear, or 20-1000)");
    return forwardToMaster (arguments, Command ("set_tempo").set ("bpm", bpm).value);
}

juce::var toolStackLaunch (const juce::var& arguments)
{
    // "row" is no launch scope, so it is refused here although stack_clear takes it. "all" and
    // "stop" need no index.
    return forwardStackScope (arguments, "stack_launch", { "cell", "column", "all", "stop" }, { "cell" }, { "cell", "column" });
}

juce::var toolStackClear (const juce::var& arguments)
{
    return forwardStackScope (arguments, "stack_clear", { "cell", "row", "column", "all" }, { "cell", "row" },
                              { "cell", "column" });
}

juce::var toolStackChordfit (const juce::var& arguments)
{
    // Tested apart from readBool so that a missing flag gets its own message and not the one for a
    // wrong type.
    if (! argPresent (arguments, "enabled"))
        throw RpcError (invalidParams, "missing required argument 'enabled' (boolean)");
    Command command ("stack_chordfit");
    command.set ("enabled", readBool (arguments, "enabled"));
    const int anchorRow = optInt (arguments, "anchorRow", -1);
    // -1 is both the default and a value the caller may pass. 0 is refused, although the grid's
    // rows start at 0.
    if (anchorRow != -1 && (anchorRow < 1 || anchorRow > 3))
        throw RpcError (invalidParams, "argument 'anchorRow' must be -1, 1, 2, or 3");
    // An explicit -1 is sent, while an absent anchorRow is left out, so the Doruvu can tell the
    // two apart.
    if (argPresent (arguments, "anchorRow"))
        command.set ("anchorRow", anchorRow);
    return forwardToMaster (arguments, command.value);
}

juce::var toolStackLoad (const juce::var& arguments)
{
    const auto path = requireString (arguments, "path");
    const bool hasRow = argPresent (arguments, "row"), hasCol = argPresent (arguments, "col");
    const bool hasTempo = argPresent (arguments, "tempo"), hasKey = argPresent (arguments, "key");
    int row = 0, col = 0, tempo = 0;
    // The value is assigned inside the test, so row stays 0 when it was not given; hasRow decides
    // below whether it is sent.
    if (hasRow && ! inGrid (row = optInt (arguments, "row", 0)))
        return refusal ("row out of range (0-3)");
    if (hasCol)
    {
        if (! inGrid (col = optInt (arguments, "col", 0)))
            return refusal ("col out of range (0-3)");
        // Reached only when col is in range, so a call with col 7 and no row hears about the range
        // first.
        if (! hasRow)
            return refusal ("col requires row (use row alone for auto-placement)");
    }
    if (hasTempo && (tempo = optInt (arguments, "tempo", 0)) < 0)
        return refusal ("tempo must be >= 0");

    MasterRec chosen;
    juce::var failure;
    // On failure the object to answer with is in failure, and the library is not consulted.
    if (! findTargetMaster (arguments, chosen, failure))
        return failure;

    auto key = optString (arguments, "key");
    // The library fills only what the caller left out: with tempo 120 and no key, the tempo stays
    // 120 and the key comes from the record. With both given the lookup is skipped.
    if (! (hasTempo && hasKey))
    {
        const auto record = lookupLibraryTempoKey (path);
        if (record.found)
        {
            if (! hasTempo)
                tempo = record.tempo;
            if (! hasKey)
                key = record.key;
        }
    }

    Command command ("stack_load");
    command.set ("path", path);
    // A 0 that comes from the library or from no record is left out, but a 0 the caller passed is
    // sent. The key below follows the same rule with empty text.
    if (tempo > 0 || hasTempo)
        command.set ("tempo", tempo);
    if (key.isNotEmpty() || hasKey)
        command.set ("key", key);
    if (hasRow)
        command.set ("row", row);
    if (hasCol)
        command.set ("col", col);
    // Sent to the Doruvu chosen above, so the target is not picked a second time after the lookup.
    return sendAuthedCommand (command.value, chosen);
}

juce::var toolBrowseShow (const juce::var& arguments)
{
    const auto command = makeBrowseShowCommand (arguments);
    // Without "cmd" the object is no command but the answer itself, and goes straight back. The
    // builder has to return an object in both cases, since the pointer is used untested.
    if (! command.getDynamicObject()->hasProperty ("cmd"))
        return command;
    return forwardToMaster (arguments, command);
}

juce::var toolAuditionStop (const juce::var& arguments)
{
    return forwardToMaster (arguments, Command ("audition_stop").value);
}

juce::var toolAuditionSeek (const juce::var& arguments)
{
    if (! argPresent (arguments, "pos"))
        throw RpcError (invalidParams, "missing required argument 'pos'");
    const auto value = argValue (arguments, "pos");
    // Numbers written as text are refused, not converted.
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        throw RpcError (invalidParams, "non-numeric argument 'pos'");
    double pos = value.isInt64() ? (double) (juce::int64) value : (double) value;
    // The finite test is needed for NaN, which compares false with both bounds and would otherwise
    // pass.
    if (! std::isfinite (pos) || pos < 0.0 || pos > 1.0)
        return refusal ("pos out of range (finite number, 0.0-1.0)");
    // -0.0 equals 0.0 and so passes the range test; the comparison here replaces it with a plain
    // zero.
    pos = pos == 0.0 ? 0.0 : pos; // negative zero goes out as 0
    return forwardToMaster (arguments, Command ("audition_seek").set ("pos", pos).value);
}

void installForwardingToolHandlers (ToolHandlerTable& table)
{
    // The two lambdas supply the extra first argument their tools take. drummapWriteDir runs at
    // each call, not once at installation, while getMidiOut is handed over uncalled so that the
    // tool can check its arguments first.
    const ToolHandlerTable group {
        { "midi_trigger", [] (const juce::var& arguments) { return toolMidiTrigger (getMidiOut, arguments); } },
        { "play_file", toolPlayFile },
        { "set_output", toolSetOutput },
        { "get_state", toolGetState },
        { "set_receiver", toolSetReceiver },
        { "set_groove", toolSetGroove },
        { "drummap_select", [] (const juce::var& arguments) { return toolDrummapSelect (drummapWriteDir(), arguments); } },
        { "groove_from_file", toolGrooveFromFile },
        { "set_keyshift", toolSetKeyshift },
        { "set_tempo", toolSetTempo },
        { "stack_launch", toolStackLaunch },
        { "stack_clear", toolStackClear },
        { "stack_load", toolStackLoad },
        { "stack_chordfit", toolStackChordfit },
        { "browse_show", toolBrowseShow },
        { "audition_stop", toolAuditionStop },
        { "audition_seek", toolAuditionSeek },
    };
    replaceToolHandlers (table, group);
}
} // namespace quillo::mcp
