/*
 * Checks, dispatches and answers the loopback commands that return objects of their own.
 * carryOutObjectCommand wraps the request and picks a handler by name; the handler validates the
 * arguments first and refuses before anything is dispatched. generate_variations and rename_status
 * call their dispatcher directly on the current thread, while the others go through handOffValue
 * and wait for its result. The add...Reply helpers then merge the returned object into the reply
 * and make sure that "ok" is present.
 */
#include "master/loopback/LoopbackObjectCommands.h"

#include "master/loopback/LoopbackArguments.h"

namespace quillo::loopback
{
namespace
{
using namespace arguments;

// The checks run in a fixed order and the first failure decides the error text. Optional members
// that are absent leave the defaults of GenerateRequest untouched.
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
        // Integer literals are kept apart from doubles so that a large 64-bit seed is not rounded
        // on its way through a double. The literal -1 is refused: it fails the sign test here and
        // is not a double either. A double passes only when integralValue yields a value within
        // the range below.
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
        // Both number forms are accepted, so the literal 1 becomes 1.0 and passes while 2 is
        // refused. The finite test is needed because NaN would slip through both range
        // comparisons.
        const double t = isIntegerLiteral (v) ? (double) (juce::int64) v : (double) v;
        if ((! isIntegerLiteral (v) && ! v.isDouble()) || ! std::isfinite (t) || t < 0.5 || t > 1.5)
            return refuse (reply, "temperature must be a number 0.5-1.5");
        request.temperature = t;
    }
    request.seedFile = juce::File (seedPath);
    request.algorithmId = algorithmId;
    request.outDir = juce::File (outDir);

    Server::GenerateResult result;
    // An empty std::function throws when called, so a dispatcher that was not installed is turned
    // into an ordinary error result.
    if (d.generateVariations)
        result = d.generateVariations (request);
    else
    {
        result.status = "error";
        result.error = "no generate dispatcher";
    }

    // The status alone decides "ok". An error text that comes with "generated" is not sent, and
    // "variants" is present even when it is an empty array.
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

// The length is tested as well because containsOnly accepts an empty string.
bool isHexPlanId (const juce::var& v)
{
    return v.isString() && lengthOf (v.toString()) == 16 && v.toString().containsOnly ("0123456789abcdefABCDEF");
}

// Accepts 1 to 50 rows, and the whole request fails if one row is bad, so no partial list reaches
// the dispatcher.
bool isValidRenameApply (const Request& rq)
{
    const auto* rows = rq["rows"].getArray();
    if (rows == nullptr || rows->isEmpty() || rows->size() > 50 || ! isHexPlanId (rq["plan_id"]))
        return false;
    // The sender states how many rows it meant to send: three rows with an expected_count of 2 are
    // refused.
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
    // This must come after the merge, so that an "ok" from the handler wins. Without one, success
    // is derived from the absence of "error".
    if (! reply.hasProperty ("ok"))
        reply.setProperty ("ok", ! reply.hasProperty ("error"));
}

// On failure a void value is passed on, which keeps the error set here. A successful result
// without an object still ends as "rename unavailable".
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
    // Unlike the rename reply, a handler's object that lacks "ok" counts as a failure here, even
    // if it has no "error".
    if (! reply.hasProperty ("ok"))
        reply.setProperty ("ok", false);
}

void renameStatus (const Request& rq, const Server::Dispatches& d, juce::DynamicObject& reply)
{
    const auto v = rq["job_id"];
    // The dispatcher is tested in the same condition, so a missing one gets the same answer as a
    // bad id and is not called while empty.
    if (! isIntegerLiteral (v) || (juce::int64) v <= 0 || ! d.renameStatus)
    {
        reply.setProperty ("error", "invalid job_id");
        return addRenameReply (reply, {});
    }
    addRenameReply (reply, d.renameStatus ((juce::int64) v));
}

// Serves both apply commands. Every name other than "genre_apply" selects the collection
// dispatcher, so the caller must pass only those two.
void definitionApply (const juce::String& cmd, const Request& rq, const Server::Dispatches& d, Server& server,
                      juce::DynamicObject& reply)
{
    const auto* changes = rq["changes"].getArray();
    const auto planId = rq["plan_id"];
    if (changes == nullptr || changes->isEmpty() || changes->size() > 50 || ! planId.isString()
        || lengthOf (planId.toString()) != 16)
        return refuse (reply, "invalid " + cmd + " request");
    const auto& dispatcher = cmd == "genre_apply" ? d.genreApply : d.collectionApply;
    // The request goes through copyOf because copying a juce::var that holds an object only shares
    // that object with the other thread.
    addDefinitionReply (reply, handOffValue (server, dispatcher, "no definition dispatcher", copyOf (rq.object)));
}

void showBrowse (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    const auto kind = rq.textOf ("kind");
    const auto value = rq.textOf ("value");
    // The kind is compared exactly, case included, and the value must have 1 to 200 characters.
    if ((kind != "genre" && kind != "collection") || value.isEmpty() || lengthOf (value) > 200)
        return refuse (reply, "invalid show_browse request");
    addDefinitionReply (reply, handOffValue (server, d.showBrowse, "no show dispatcher", copyOf (rq.object)));
}
void renameApply (const Request& rq, const Server::Dispatches& d, Server& server, juce::DynamicObject& reply)
{
    if (! isValidRenameApply (rq))
    {
        reply.setProperty ("error", "invalid rename_apply request");
        return addRenameReply (reply, {});
    }
    // Only a request that passed every check is handed off; the refusal above uses the same reply
    // helper, so it carries "ok" false as well.
    addHandOffRenameReply (reply, handOffValue (server, d.renameApply, "no rename dispatcher", copyOf (rq.object)));
}
} // namespace

// Returns true for a refused request too: the result says that the name was recognised, not that
// the command succeeded.
bool carryOutObjectCommand (const juce::String& cmd, const juce::var& request, const LoopbackCommandServer::Dispatches& d,
                            LoopbackCommandServer& server, juce::DynamicObject& reply)
{
    const Request rq { request };
    if (cmd == "generate_variations")
        generateVariations (rq, d, reply);
    else if (cmd == "rename_apply")
        renameApply (rq, d, server, reply);
    else if (cmd == "rename_undo")
        addHandOffRenameReply (reply, handOffValue (server, d.renameUndo, "no rename dispatcher"));
    else if (cmd == "rename_status")
        renameStatus (rq, d, reply);
    else if (cmd == "genre_apply" || cmd == "collection_apply")
        definitionApply (cmd, rq, d, server, reply);
    else if (cmd == "show_browse")
        showBrowse (rq, d, server, reply);
    else
        return false;
    return true;
}
} // namespace quillo::loopback
