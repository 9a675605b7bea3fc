/*
 * Runs a request on a stream that lives on perform's stack and lends its address to abort through
 * a registered pointer. The mutex orders the two threads: abort either finds the stream and
 * cancels it, or sets the flag first, and registerStream then keeps perform from connecting. The
 * flag is not cleared again, so an object serves no further request after an abort.
 */
#include "app/net/HttpRequest.h"

#include "app/text/Utf8Text.h"

namespace quillo::net
{
namespace
{
    void readBody (juce::WebInputStream& stream, const HttpRequest& request, size_t maxBytes, juce::String& body)
    {
        juce::MemoryOutputStream bytes;
        char buffer[8192];
        while (! request.isAborted() && bytes.getDataSize() < maxBytes)
        {
            // Asks for no more than the limit still allows: with maxBytes at 10000, a full first
            // read of 8192 leaves at most 1808 for the next.
            const auto wanted = (int) juce::jmin (sizeof (buffer), maxBytes - bytes.getDataSize());
            const auto got = stream.read (buffer, wanted);
            if (got <= 0)
                break;
            bytes.write (buffer, (size_t) got);
        }
        // A body cut at the limit can end inside a multi-byte character, so the decoder has to
        // cope with a broken sequence.
        body = quillo::text::decodeUtf8Replacing (bytes.getData(), bytes.getDataSize());
    }
} // namespace

bool HttpRequest::registerStream (juce::WebInputStream* newStream)
{
    const std::lock_guard<std::mutex> guard (mutex);
    stream = newStream;
    return ! aborted;
}

HttpResponse HttpRequest::perform (const Options& options)
{
    HttpResponse response;
    if (isAborted())
        return response;

    // Taken as written: the framework would otherwise move a query into a POST body.
    auto url = juce::URL::createWithoutParsing (options.address);
    const bool post = options.postBody.has_value();
    if (post)
        url = url.withPOSTData (*options.postBody);

    juce::WebInputStream webStream (url, post);
    webStream.withExtraHeaders (options.extraHeaders)
        .withConnectionTimeout (options.connectTimeoutMs)
        .withNumRedirectsToFollow (options.followRedirects ? 5 : 0);

    if (registerStream (&webStream) && webStream.connect (nullptr) && ! isAborted())
    {
        response.status = webStream.getStatusCode();
        // A refused or broken connection also "connects", with no status.
        response.opened = response.status > 0;
        if (response.opened && options.readBody)
            readBody (webStream, *this, options.maxBodyBytes, response.body);
    }

    // Must come before webStream is destroyed. Taking the mutex here also waits for an abort that
    // is still inside cancel on this stream.
    registerStream (nullptr);
    // An abort during the body leaves a partial text with a good status, so the whole response is
    // dropped.
    if (isAborted())
        return {};
    return response;
}

void HttpRequest::abort()
{
    const std::lock_guard<std::mutex> guard (mutex);
    aborted = true;
    if (stream != nullptr)
        stream->cancel();
}

bool HttpRequest::isAborted() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return aborted;
}
} // namespace quillo::net
