#include "master/loopback/LoopbackCommandTable.h"

#include "app/net/LoopbackFrame.h"

#include <cmath>
#include <limits>

namespace quillo::loopback
{
namespace
{
using Server = LoopbackCommandServer;

constexpr double maxSafeInteger = 9007199254740991.0; // 2^53 - 1
constexpr int maxPathLength = 4096;

const char* const commandNames[] = { "play",          "set_output",     "get_state",          "midi_trigger",
                                     "stack_launch",  "stack_clear",    "stack_load",         "set_receiver",
                                     "audition_stop", "audition_seek",  "set_groove",         "set_keyshift",
                                     "set_tempo",     "drummap_select", "groove_from_file",   "stack_chordfit",
                                     "generate_variations", "rename_apply", "rename_undo",    "rename_status",
                                     "genre_apply",   "collection_apply", "show_browse" };

bool isAbsent (const juce::var& v)
{
    return v.isVoid() || v.isUndefined();
}

bool isIntegerLiteral (const juce::var& v)
{
    return (v.isInt() || v.isInt64()) && ! v.isBool();
}

// The value of an integer literal or of a finite floating value without fraction.
std::optional<double> integralValue (const juce::var& v)
{
    if (isIntegerLiteral (v))
        return (double) (juce::int64) v;
    if (v.isDouble())
    {
        const double d = (double) v;
        if (std::isfinite (d) && std::floor (d) == d)
            return d;
    }
    return std::nullopt;
}

bool readBoundedInt (const juce::var& v, int lo, int hi, int& out)
{
    const auto value = integralValue (v);
    if (! value || *value < lo || *value > hi)
        return false;
    out = (int) *value;
    return true;
}

bool readNonNegInt (const juce::var& v, int& out)
{
    return readBoundedInt (v, 0, std::numeric_limits<int>::max(), out);
}

bool readNormalizedPos (const juce::var& v, double& out)
{
    if (! isIntegerLiteral (v) && ! v.isDouble())
        return false;
    const double d = isIntegerLiteral (v) ? (double) (juce::int64) v : (double) v;
    if (! std::isfinite (d) || d < 0.0 || d > 1.0)
        return false;
    out = d == 0.0 ? 0.0 : d;
    return true;
}

// Characters, not bytes.
int lengthOf (const juce::String& text)
{
    return text.length();
}

bool isUsablePath (const juce::String& path)
{
    return path.isNotEmpty() && lengthOf (path) <= maxPathLength;
}

// Reads one member of the request object.
struct Request
{
    const juce::var& object;

    juce::var operator[] (const char* name) const { return object.getProperty (name, {}); }
    juce::String textOf (const char* name) const { return (*this)[name].toString(); }
    bool has (const char* name) const { return ! isAbsent ((*this)[name]); }

    bool readGridIndex (const char* name, int& out) const { return readBoundedInt ((*this)[name], 0, 3, out); }
    bool readInt32Field (const char* name, int& out) const
    {
        return readBoundedInt ((*this)[name], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), out);
    }
    // Records the first failure only.
    void readOptionalAmount (const char* name, std::optional<int>& slot, int hi, juce::String& error) const
    {
        if (error.isNotEmpty() || ! has (name))
            return;
        int value = 0;
        if (readBoundedInt ((*this)[name], 0, hi, value))
            slot = value;
        else
            error = juce::String (name) + " must be an integer 0-" + juce::String (hi);
    }
};

// The deep copy the var dispatchers receive.
juce::var copyOf (const juce::var& object)
{
    if (auto* o = object.getDynamicObject())
        return juce::var (o->clone().get());
    return object;
}

template <typename Dispatcher, typename... Args>
RemoteAuditionResult handOff (Server& server, const Dispatcher& dispatcher, const char* emptyText, Args... args)
{
    return server.runOnMessageThread ([dispatcher, emptyText, args...]() -> RemoteAuditionResult {
        if (! dispatcher)
            return RemoteAuditionResult::failure (emptyText);
        return dispatcher (args...);
    });
}

// Var dispatchers: their value becomes a successful result's state.
template <typename Dispatcher, typename... Args>
RemoteAuditionResult handOffValue (Server& server, const Dispatcher& dispatcher, const char* emptyText, Args... args)
{
    return server.runOnMessageThread ([dispatcher, emptyText, args...]() -> RemoteAuditionResult {
        if (! dispatcher)
            return RemoteAuditionResult::failure (emptyText);
        RemoteAuditionResult r;
        r.ok = true;
        r.state = dispatcher (args...);
        return r;
    });
}

void addResult (juce::DynamicObject& reply, const RemoteAuditionResult& result)
{
    reply.setProperty ("ok", result.ok);
    if (result.ok)
    {
        if (result.route.isNotEmpty())
            reply.setProperty ("route", result.route);
        if (isJsonObject (result.state))
            reply.setProperty ("state", result.state);
    }
    else
        reply.setProperty ("error", result.error);
}

void refuse (juce::DynamicObject& reply, const juce::String& error)
{
    addResult (reply, RemoteAuditionResult::failure (error));
}

// A success that carries no object state is a failure the client can see.
void requireObjectState (RemoteAuditionResult& result, const char* error)
{
    if (result.ok && ! isJsonObject (result.state))
        result = RemoteAuditionResult::failure (error);
}

void mergeMembers (juce::DynamicObject& reply, const juce::var& value)
{
    if (auto* object = value.getDynamicObject())
        for (const auto& member : object->getProperties())
            reply.setProperty (member.name, member.value);
}

//==== Commands with RemoteAuditionResult dispatchers =========================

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

//==== Generation, rename and definition commands =============================

void generateVariations (const Request& rq, const Server::Dispatches& d, juce::DynamicObject& reply)
{
    const auto seedPath = rq.textOf ("seed_path");
    const auto algorithmId = rq.textOf ("algorithm_id");
    const auto outDir = rq.textOf ("out_dir");
    Server::GenerateRequest request;
    if (! isUsablePath (seedPath))
        return refuse (reply, "empty or over-long seed_path");
    if (algorithmId.isEmpty())
        return refuse (reply, "missing algorithm_id");
    if (! isUsablePath (outDir))
        return refuse (reply, "empty or over-long out_dir");
    if (rq.has ("rng_seed"))
    {
        const auto v = rq["rng_seed"];
        const bool literal = isIntegerLiteral (v) && (juce::int64) v >= 0;
        const auto value = integralValue (v);
        if (! literal && ! (v.isDouble() && value && *value >= 0.0 && *value <= maxSafeInteger + 1.0))
            return refuse (reply, "rng_seed must be a non-negative integer");
        request.rngSeed = literal ? (juce::int64) v : (juce::int64) *value;
    }
    if (rq.has ("count"))
    {
        int count = 0;
        if (! readBoundedInt (rq["count"], 1, 8, count))
            return refuse (reply, "count must be an integer 1-8");
        request.count = count;
    }
    if (rq.has ("temperature"))
    {
        const auto v = rq["temperature"];
        const double t = isIntegerLiteral (v) ? (double) (juce::int64) v : (double) v;
        if ((! isIntegerLiteral (v) && ! v.isDouble()) || ! std::isfinite (t) || t < 0.5 || t > 1.5)
            return refuse (reply, "temperature must be a number 0.5-1.5");
        request.temperature = t;
    }
    request.seedFile = juce::File (seedPath);
    request.algorithmId = algorithmId;
    request.outDir = juce::File (outDir);

    Server::GenerateResult result;
    if (d.generateVariations)
        result = d.generateVariations (request);
    else
    {
        result.status = "error";
        result.error = "no generate dispatcher";
    }

    const bool generated = result.status == "generated";
    reply.setProperty ("ok", generated);
    reply.setProperty ("status", result.status);
    if (result.algorithmVersion.isNotEmpty())
        reply.setProperty ("algorithm_version", result.algorithmVersion);
    juce::Array<juce::var> variants;
    for (const auto& variant : result.variants)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("path", variant.path);
        entry->setProperty ("variant_label", variant.variantLabel);
        entry->setProperty ("variant_index", variant.variantIndex);
        entry->setProperty ("rng_seed", variant.rngSeed);
        entry->setProperty ("success", variant.success);
        entry->setProperty ("is_noop", variant.isNoop);
        if (variant.error.isNotEmpty())
            entry->setProperty ("error", variant.error);
        variants.add (juce::var (entry));
    }
    reply.setProperty ("variants", variants);
    if (! generated && result.error.isNotEmpty())
        reply.setProperty ("error", result.error);
}

bool isHexPlanId (const juce::var& v)
{
    return v.isString() && lengthOf (v.toString()) == 16 && v.toString().containsOnly ("0123456789abcdefABCDEF");
}

bool isValidRenameApply (const Request& rq)
{
    const auto* rows = rq["rows"].getArray();
    if (rows == nullptr || rows->isEmpty() || rows->size() > 50 || ! isHexPlanId (rq["plan_id"]))
        return false;
    const auto expected = rq["expected_count"];
    if (! isIntegerLiteral (expected) || (juce::int64) expected != rows->size())
        return false;
    for (const auto& row : *rows)
    {
        const auto path = row.getProperty ("path", {});
        const auto newName = row.getProperty ("new_name", {});
        if (! isJsonObject (row) || ! path.isString() || ! isUsablePath (path.toString()) || ! newName.isString()
            || newName.toString().isEmpty())
            return false;
    }
    return true;
}

// The rename commands' reply: the handler's object, else "rename unavailable".
void addRenameReply (juce::DynamicObject& reply, const juce::var& value)
{
    if (isJsonObject (value))
        mergeMembers (reply, value);
    else if (! reply.hasProperty ("error"))
        reply.setProperty ("error", "rename unavailable");
    if (! reply.hasProperty ("ok"))
        reply.setProperty ("ok", ! reply.hasProperty ("error"));
}

void addHandOffRenameReply (juce::DynamicObject& reply, const RemoteAuditionResult& result)
{
    if (! result.ok)
        reply.setProperty ("error", result.error);
    addRenameReply (reply, result.ok ? result.state : juce::var());
}

void addDefinitionReply (juce::DynamicObject& reply, const RemoteAuditionResult& result)
{
    if (result.ok)
        mergeMembers (reply, result.state);
    else
        reply.setProperty ("error", result.error);
    if (! reply.hasProperty ("ok"))
        reply.setProperty ("ok", false);
}

void renameStatus (const Request& rq, const Server::Dispatches& d, juce::DynamicObject& reply)
{
    const auto v = rq["job_id"];
    if (! isIntegerLiteral (v) || (juce::int64) v <= 0 || ! d.renameStatus)
    {
        reply.setProperty ("error", "invalid job_id");
        return addRenameReply (reply, {});
    }
    addRenameReply (reply, d.renameStatus ((juce::int64) v));
}

void definitionApply (const juce::String& cmd, const Request& rq, const Server::Dispatches& d, Server& server,
                      juce::DynamicObject& reply)
{
    const auto* changes = rq["changes"].getArray();
    const auto planId = rq["plan_id"];
    if (changes == nullptr || changes->isEmpty() || changes->size() > 50 || ! planId.isString()
        || lengthOf (planId.toString()) != 16)
        return refuse (reply, "invalid " + cmd + " request");
    const auto& dispatcher = cmd == "genre_apply" ? d.genreApply : d.collectionApply;
    addDefinitionReply (reply, handOffValue (server, dispatcher, "no definition dispatcher", copyOf (rq.object)));
}

void showBrowse (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    const auto kind = rq.textOf ("kind");
    const auto value = rq.textOf ("value");
    if ((kind != "genre" && kind != "collection") || value.isEmpty() || lengthOf (value) > 200)
        return refuse (reply, "invalid show_browse request");
    addDefinitionReply (reply, handOffValue (server, d.showBrowse, "no show dispatcher", copyOf (rq.object)));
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
    if (cmd == "generate_variations")
        return generateVariations (rq, d, reply);
    if (cmd == "rename_apply")
    {
        if (! isValidRenameApply (rq))
        {
            reply.setProperty ("error", "invalid rename_apply request");
            return addRenameReply (reply, {});
        }
        return addHandOffRenameReply (reply,
                                      handOffValue (server, d.renameApply, "no rename dispatcher", copyOf (request)));
    }
    if (cmd == "rename_undo")
        return addHandOffRenameReply (reply, handOffValue (server, d.renameUndo, "no rename dispatcher"));
    if (cmd == "rename_status")
        return renameStatus (rq, d, reply);
    if (cmd == "genre_apply" || cmd == "collection_apply")
        return definitionApply (cmd, rq, d, server, reply);
    if (cmd == "show_browse")
        return showBrowse (rq, d, server, reply);
}
} // namespace quillo::loopback
