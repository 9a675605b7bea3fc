#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <optional>

namespace quillo::net
{
// What came back from one request.
struct HttpResponse
{
    bool opened = false; // an answer arrived (a status line was read)
    int status = 0;      // 0 without an answer
    juce::String body;   // only when asked for; UTF-8
};

// One HTTP request through the framework's client that another thread may abort,
// so stopping a background job never waits for a network time-out.
// perform: the worker thread; abort: any thread.
class HttpRequest
{
public:
    struct Options
    {
        juce::String address;
        juce::String extraHeaders;               // "Name: value" lines
        std::optional<juce::MemoryBlock> postBody; // a POST when set, else a GET
        int connectTimeoutMs = 10000;
        // Off for requests that carry an access token: the client would hand the
        // token on to whatever host a redirect names.
        bool followRedirects = true;
        bool readBody = false;
        // A longer answer is cut here; the caller's parse then refuses it.
        size_t maxBodyBytes = 1024 * 1024;
    };

    // Returns nothing opened once aborted (before or during the request).
    HttpResponse perform (const Options& options);

    // Makes a running perform return soon, and every later one at once.
    void abort();
    bool isAborted() const;

private:
    bool registerStream (juce::WebInputStream* stream);

    mutable std::mutex mutex; // guards stream and aborted
    juce::WebInputStream* stream = nullptr;
    bool aborted = false;
};
} // namespace quillo::net
