/*
 * A worker fetches a JSON document, reads its version and compares it with the running build. Each
 * way this can fail becomes a Result with its own error text, so the callback has one shape to
 * handle. The cancel flag is read after the request and handed on with the callback, which covers
 * a cancellation that comes while the request runs.
 */
#include "app/update/UpdateChecker.h"

#include "app/json/JsonReader.h"
#include "app/settings/QuilloSettings.h"
#include "app/version/BuildInfo.h"

#include <climits>

namespace
{
// The leading decimal number of a part (blanks and a sign allowed), 0 without
// digits; saturates instead of overflowing.
int leadingNumber (const juce::String& part)
{
    auto p = part.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // The value is at most INT_MAX before each step, so ten times it fits in 64 bits:
        // "99999999999" ends at 2147483647.
        value = juce::jmin (value * 10 + (*p - '0'), (long long) INT_MAX);
        ++p;
    }
    return (int) (negative ? -value : value);
}

// Numbers give their text; anything but a string or a number counts as no version.
juce::String versionText (const juce::var& version)
{
    // A JSON number 2.4 is read as "2.4"; true, null or an object gives an empty text, which
    // resultForBody reports as an invalid version.
    if (version.isString() || version.isInt() || version.isInt64() || version.isDouble())
        return version.toString();
    return {};
}

UpdateChecker::Result failure (const char* error)
{
    return { false, {}, error };
}
} // namespace

UpdateChecker::~UpdateChecker()
{
    cancelPendingCheck();
}

void UpdateChecker::checkForUpdate (Callback callback)
{
    worker.start ([callback = std::move (callback)] (const quillo::net::CancelFlag& cancel, quillo::net::HttpRequest& request)
    {
        quillo::net::HttpRequest::Options options;
        // The current time makes each address different, so a cached copy of an earlier answer
        // does not match it.
        options.address = updateCheckUrl() + "?t=" + juce::String (juce::Time::currentTimeMillis());
        options.connectTimeoutMs = connectionTimeoutMs;
        options.readBody = true;
        const auto response = request.perform (options);

        const auto result = response.opened ? resultForBody (response.body) : failure (couldNotConnect);
        if (cancel->load())
            return;
        quillo::net::RequestWorker::deliver (cancel, [callback, result] { callback (result); });
    });
}

void UpdateChecker::cancelPendingCheck()
{
    worker.stop();
}

UpdateChecker::Result UpdateChecker::resultForBody (const juce::String& body)
{
    if (body.isEmpty())
        return failure (emptyResponse);

    // This variable keeps the parsed object alive while the raw pointer below is in use.
    const auto document = quillo::json::parse (body);
    const auto* object = document.getDynamicObject();
    // Covers a body that is no JSON object as well as one without the member; a version that is
    // present but unusable gets its own error below.
    if (object == nullptr || ! object->hasProperty ("version"))
        return failure (invalidResponse);

    const auto latest = versionText (object->getProperty ("version"));
    if (latest.isEmpty())
        return failure (invalidVersion);
    return { isNewerVersion (latest), latest, {} };
}

bool UpdateChecker::isNewerVersion (const juce::String& version)
{
    juce::StringArray parts;
    parts.addTokens (version, ".", {});
    // A lone "3" is never newer, whatever is running: major and minor must both be there.
    if (parts.size() < 2)
        return false;

    const auto major = leadingNumber (parts[0]);
    const auto minor = leadingNumber (parts[1]);
    // "2.4" compares as 2.4.0, and parts after the third are ignored.
    const auto patch = parts.size() > 2 ? leadingNumber (parts[2]) : 0;
    const int runningMajor = quillo::build::versionMajor(), runningMinor = quillo::build::versionMinor();
    // The first part that differs decides. Against a running 2.3.1, 2.4.0 is newer, 2.2.9 is not,
    // and 2.3.1 itself falls through to the patch and is not newer either.
    if (major != runningMajor)
        return major > runningMajor;
    if (minor != runningMinor)
        return minor > runningMinor;
    return patch > quillo::build::versionPatch();
}

juce::String UpdateChecker::updateCheckUrl()
{
    // checkForUpdate calls this on its worker, so it must not depend on the message thread.
    return QuilloSettings().getUpdateCheckUrl();
}

juce::String UpdateChecker::changelogUrl()
{
    return QuilloSettings().getChangelogUrl();
}

juce::String UpdateChecker::downloadUrl()
{
    return QuilloSettings().getDownloadUrl();
}
