/*
 * Checks the values of a loopback request strictly and builds the reply from a command's result. A
 * command reads its members through Request, passes the checked values to a dispatcher on the
 * message thread by handOff or handOffValue, and writes the RemoteAuditionResult into the reply
 * with addResult. The readers return false or set an error text instead of converting a value of
 * the wrong type, and leave their output untouched when they refuse.
 */
#pragma once

#include "app/net/LoopbackFrame.h"
#include "master/loopback/LoopbackCommandServer.h"

#include <cmath>
#include <limits>
#include <optional>

// The readers and reply pieces that every loopback command's checks share:
// what counts as absent, an integer or a usable path, and how a result becomes
// reply members. Server thread.
namespace quillo::loopback::arguments
{
using Server = LoopbackCommandServer;

constexpr double maxSafeInteger = 9007199254740991.0; // 2^53 - 1
// Counted in characters, and the limit itself is still allowed.
constexpr int maxPathLength = 4096;

inline bool isAbsent (const juce::var& v)
{
    return v.isVoid() || v.isUndefined();
}

inline bool isIntegerLiteral (const juce::var& v)
{
    // A bool is refused, so true does not pass as 1.
    return (v.isInt() || v.isInt64()) && ! v.isBool();
}

// The value of an integer literal or of a finite floating value without fraction.
inline std::optional<double> integralValue (const juce::var& v)
{
    if (isIntegerLiteral (v))
        return (double) (juce::int64) v;
    if (v.isDouble())
    {
        const double d = (double) v;
        // Accepts 3.0 as 3 and refuses 3.5, infinity and NaN; text is refused even if it spells a
        // number.
        if (std::isfinite (d) && std::floor (d) == d)
            return d;
    }
    return std::nullopt;
}

inline bool readBoundedInt (const juce::var& v, int lo, int hi, int& out)
{
    const auto value = integralValue (v);
    // The range is compared as a double before the cast, because casting a double that does not
    // fit into an int is undefined. Both bounds are included.
    if (! value || *value < lo || *value > hi)
        return false;
    out = (int) *value;
    return true;
}

inline bool readNonNegInt (const juce::var& v, int& out)
{
    return readBoundedInt (v, 0, std::numeric_limits<int>::max(), out);
}

// Takes a position from 0 to 1 with both ends included, as an integer or a floating value.
inline bool readNormalizedPos (const juce::var& v, double& out)
{
    if (! isIntegerLiteral (v) && ! v.isDouble())
        return false;
    const double d = isIntegerLiteral (v) ? (double) (juce::int64) v : (double) v;
    if (! std::isfinite (d) || d < 0.0 || d > 1.0)
        return false;
    // Negative zero passes the range test, as -0.0 < 0.0 is false; this turns it into plain zero.
    out = d == 0.0 ? 0.0 : d;
    return true;
}

// Characters, not bytes.
inline int lengthOf (const juce::String& text)
{
    return text.length();
}

// Looks at the text only; whether the path exists is not asked here.
inline bool isUsablePath (const juce::String& path)
{
    return path.isNotEmpty() && lengthOf (path) <= maxPathLength;
}

// Reads one member of the request object.
struct Request
{
    // A reference, so the request value has to outlive this reader.
    const juce::var& object;

    juce::var operator[] (const char* name) const { return object.getProperty (name, {}); }
    // An absent member gives an empty string, so a caller that has to tell the two apart asks
    // has() first.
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
        // An absent member is no error and leaves the slot as it was. Once an error is set, later
        // calls do nothing, so several can follow one another with one check at the end.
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
inline juce::var copyOf (const juce::var& object)
{
    if (auto* o = object.getDynamicObject())
        return juce::var (o->clone().get());
    return object;
}

template <typename Dispatcher, typename... Args>
RemoteAuditionResult handOff (Server& server, const Dispatcher& dispatcher, const char* emptyText, Args... args)
{
    // The dispatcher and arguments are captured by value, so the lambda keeps its own copies on
    // the other thread. The empty text is captured as a pointer only and has to stay valid, as a
    // string literal does.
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
        // The value is taken as it is, even if it is not an object; requireObjectState can turn
        // that case into a failure afterwards.
        r.state = dispatcher (args...);
        return r;
    });
}

inline void addResult (juce::DynamicObject& reply, const RemoteAuditionResult& result)
{
    reply.setProperty ("ok", result.ok);
    if (result.ok)
    {
        if (result.route.isNotEmpty())
            reply.setProperty ("route", result.route);
        // A state that is not an object is left out while "ok" stays true, so a command that needs
        // a state calls requireObjectState before this.
        if (isJsonObject (result.state))
            reply.setProperty ("state", result.state);
    }
    else
        reply.setProperty ("error", result.error);
}

inline void refuse (juce::DynamicObject& reply, const juce::String& error)
{
    addResult (reply, RemoteAuditionResult::failure (error));
}

// A success that carries no object state is a failure the client can see.
inline void requireObjectState (RemoteAuditionResult& result, const char* error)
{
    if (result.ok && ! isJsonObject (result.state))
        result = RemoteAuditionResult::failure (error);
}

// A member of the same name is overwritten, "ok" included, so the order of this call and addResult
// matters. A value that is not an object adds nothing.
inline void mergeMembers (juce::DynamicObject& reply, const juce::var& value)
{
    if (auto* object = value.getDynamicObject())
        for (const auto& member : object->getProperties())
            reply.setProperty (member.name, member.value);
}

} // namespace quillo::loopback::arguments
