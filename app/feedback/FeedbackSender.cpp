#include "app/feedback/FeedbackSender.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "app/text/Utf8Text.h"

#include <cstring>

namespace
{
const char* yesNo (bool flag)
{
    return flag ? "yes" : "no";
}

FeedbackSender::Result resultFor (const quillo::net::HttpResponse& response)
{
    if (! response.opened)
        return { false, NEEDS_TRANS ("no connection") };
    if (response.status >= 200 && response.status <= 299)
        return { true, {} };
    return { false, "HTTP " + juce::String (response.status) };
}
} // namespace

FeedbackSender::~FeedbackSender()
{
    cancel();
}

void FeedbackSender::send (Payload payload, Callback callback)
{
    worker.start ([payload = std::move (payload), callback = std::move (callback)] (const quillo::net::CancelFlag& cancelled,
                                                                                   quillo::net::HttpRequest& request)
    {
        juce::String logTail;
        juce::String activityTail;
        if (payload.includeLogs)
        {
            const auto logFile = QuilloLog::getLogFile();
            logTail = readTail (logFile, logTailBytes);
            activityTail = readTail (logFile.getSiblingFile ("activity.log"), activityTailBytes);
        }
        if (cancelled->load())
            return;

        const auto body = buildBody (payload, logTail, activityTail);
        const QuilloSettings settings;
        quillo::net::HttpRequest::Options options;
        options.address = settings.getFeedbackUrl();
        options.extraHeaders = "Content-Type: application/json\r\nx-quillo-feedback: " + settings.getFeedbackToken();
        options.postBody = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
        options.connectTimeoutMs = connectionTimeoutMs;
        options.followRedirects = false;
        const auto response = request.perform (options);
        if (cancelled->load())
            return;

        const auto result = resultFor (response);
        QuilloLog::write (juce::String ("FeedbackSender: send ") + (result.success ? "ok" : "failed") + " (status="
                          + juce::String (response.status) + ", log=" + yesNo (logTail.isNotEmpty())
                          + ", activity=" + yesNo (activityTail.isNotEmpty()) + ", bytes="
                          + juce::String ((juce::int64) body.getNumBytesAsUTF8()) + ")");
        quillo::net::RequestWorker::deliver (cancelled, [callback, result] { callback (result); });
    });
}

void FeedbackSender::cancel()
{
    worker.stop();
}

juce::String FeedbackSender::readTail (const juce::File& file, int maxBytes)
{
    if (! file.existsAsFile())
        return {};
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    const auto skip = in.getTotalLength() - (juce::int64) juce::jmax (0, maxBytes);
    in.setPosition (juce::jmax ((juce::int64) 0, skip));
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes);

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();
    if (size == 0)
        return {};
    size_t start = 0;
    if (skip > 0)
    {
        // Drop the partial first line, up to and including its line feed.
        const auto* newline = static_cast<const char*> (std::memchr (data, '\n', size));
        if (newline == nullptr)
            return {};
        start = (size_t) (newline - data) + 1;
    }
    return quillo::text::decodeUtf8Replacing (data + start, size - start);
}

juce::String FeedbackSender::buildBody (const Payload& payload, const juce::String& logTail, const juce::String& activityTail)
{
    auto* object = new juce::DynamicObject();
    const juce::var body (object);
    object->setProperty ("message", payload.message);
    object->setProperty ("replyEmail", payload.replyEmail);
    object->setProperty ("appVersion", payload.appVersion);
    object->setProperty ("os", payload.os);
    object->setProperty ("dawWrapper", payload.dawWrapper);
    if (logTail.isNotEmpty())
        object->setProperty ("log", logTail);
    if (activityTail.isNotEmpty())
        object->setProperty ("activityLog", activityTail);
    return juce::JSON::toString (body, false);
}
