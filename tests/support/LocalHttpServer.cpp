/*
 * Serves HTTP on a loopback port from inside the test process. One acceptor thread hands each
 * connection to a thread of its own, which reads one request, records it, asks the handler for a
 * reply, waits if the reply is held, then sends it and closes. The test thread watches through
 * counters and a request list guarded by one mutex, with a condition variable signalled after each
 * change it can wait on. Waits for client data are cut into short polls so that destruction can
 * end them.
 */
#include "tests/support/LocalHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillo::test
{
namespace
{
    // Upper bound on how long a connection thread sits in poll before it looks at `stopping` or
    // `released` again.
    constexpr int pollStepMs = 20;

    int boundLoopbackSocket (int& port)
    {
        const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free one; getsockname below reads back which, in network
        // byte order.
        address.sin_port = 0;
        socklen_t length = sizeof (address);
        if (::bind (fd, (sockaddr*) &address, sizeof (address)) != 0 || ::getsockname (fd, (sockaddr*) &address, &length) != 0)
        {
            ::close (fd);
            return -1;
        }
        port = ntohs (address.sin_port);
        return fd;
    }

    bool sendAll (int fd, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone into an error return instead of a SIGPIPE that would end the test
            // process.
            const auto n = ::send (fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += (size_t) n;
        }
        return true;
    }

    std::string lowerCase (std::string text)
    {
        std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        return text;
    }

    std::string trimmed (const std::string& text)
    {
        const auto first = text.find_first_not_of (" \t");
        if (first == std::string::npos)
            return {};
        return text.substr (first, text.find_last_not_of (" \t") - first + 1);
    }
} // namespace

// Names are stored in lower case by readRequest, so ask for "content-length", not
// "Content-Length"; an absent header reads as an empty string.
std::string LocalHttpServer::Request::header (const std::string& name) const
{
    const auto found = headers.find (name);
    return found == headers.end() ? std::string() : found->second;
}

LocalHttpServer::LocalHttpServer (Handler h) : handler (std::move (h))
{
    // If this fails, poll skips the negative descriptor and the acceptor waits on the wake pipe
    // alone.
    listenFd = boundLoopbackSocket (listenPort);
    if (listenFd >= 0)
        ::listen (listenFd, 16);
    if (::pipe2 (wakePipe, O_CLOEXEC) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    acceptor = std::thread ([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer()
{
    {
        const std::lock_guard<std::mutex> guard (mutex);
        stopping = true;
    }
    changed.notify_all();
    // Wakes the acceptor, whose poll has no timeout.
    if (wakePipe[1] >= 0)
        (void) ::write (wakePipe[1], "x", 1);
    // Joined before the connection threads are collected: once it has ended, no new one can be
    // added.
    acceptor.join();

    std::vector<std::thread> running;
    {
        const std::lock_guard<std::mutex> guard (mutex);
        // Swapped out so the joins run without the mutex, which the finishing threads still need.
        running.swap (connections);
    }
    for (auto& thread : running)
        thread.join();

    for (const int fd : { listenFd, wakePipe[0], wakePipe[1] })
        if (fd >= 0)
            ::close (fd);
}

std::string LocalHttpServer::url (const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string (listenPort) + path;
}

std::string LocalHttpServer::unreachableUrl (const std::string& path)
{
    // A port that was free a moment ago and has no listener.
    int port = 0;
    const int fd = boundLoopbackSocket (port);
    if (fd >= 0)
        ::close (fd);
    return "http://127.0.0.1:" + std::to_string (port) + path;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return received;
}

bool LocalHttpServer::waitForRequests (size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock (mutex);
    // The predicate is checked before waiting, so requests already received count; on timeout the
    // result is its value at that moment.
    return changed.wait_for (lock, timeout, [&] { return received.size() >= count; });
}

void LocalHttpServer::releaseHeld()
{
    {
        const std::lock_guard<std::mutex> guard (mutex);
        // Nothing here resets this, so replies held later go out at once as well.
        released = true;
    }
    changed.notify_all();
}

bool LocalHttpServer::waitForHeldClosedByClient (int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return changed.wait_for (lock, timeout, [&] { return closedByClient >= count; });
}

bool LocalHttpServer::waitForAnswered (int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return changed.wait_for (lock, timeout, [&] { return answered >= count; });
}

void LocalHttpServer::acceptLoop()
{
    for (;;)
    {
        pollfd fds[2] = { { listenFd, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
        // An interrupted poll leaves both revents at 0, as initialised, and so goes round again.
        if (::poll (fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;

        const int connection = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const std::lock_guard<std::mutex> guard (mutex);
        if (stopping)
        {
            ::close (connection);
            return;
        }
        connections.emplace_back ([this, connection] { serve (connection); });
    }
}

bool LocalHttpServer::readRequest (int connection, Request& request)
{
    std::string bytes;
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    bool continueSent = false;

    for (;;)
    {
        // Data arrives in pieces of any size, so the header end is searched for until found and
        // the head is then parsed just once.
        if (headerEnd == std::string::npos && (headerEnd = bytes.find ("\r\n\r\n")) != std::string::npos)
        {
            const auto head = bytes.substr (0, headerEnd);
            size_t lineStart = 0;
            for (bool first = true; lineStart < head.size(); first = false)
            {
                auto lineEnd = head.find ("\r\n", lineStart);
                if (lineEnd == std::string::npos)
                    lineEnd = head.size();
                const auto line = head.substr (lineStart, lineEnd - lineStart);
                lineStart = lineEnd + 2;
                if (first)
                {
                    const auto space = line.find (' ');
                    request.method = line.substr (0, space);
                    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so 6 - 3 - 1 = 2 characters
                    // from index 4 give "/a".
                    request.target = line.substr (space + 1, line.rfind (' ') - space - 1);
                }
                else if (const auto colon = line.find (':'); colon != std::string::npos)
                {
                    request.headers[lowerCase (line.substr (0, colon))] = trimmed (line.substr (colon + 1));
                }
            }
            // A missing length parses from an empty string as 0, so the request is complete at its
            // headers.
            contentLength = (size_t) std::strtoull (request.header ("content-length").c_str(), nullptr, 10);
        }

        if (headerEnd != std::string::npos)
        {
            // Such a client may withhold the body until told to go on, so waiting for it without
            // this interim reply could stall.
            if (! continueSent && lowerCase (request.header ("expect")) == "100-continue")
            {
                continueSent = true;
                sendAll (connection, "HTTP/1.1 100 Continue\r\n\r\n");
            }
            if (bytes.size() >= headerEnd + 4 + contentLength)
            {
                request.body = bytes.substr (headerEnd + 4, contentLength);
                return true;
            }
        }

        pollfd fd { connection, POLLIN, 0 };
        const int ready = ::poll (&fd, 1, pollStepMs);
        {
            const std::lock_guard<std::mutex> guard (mutex);
            if (stopping)
                return false;
        }
        if (ready <= 0)
            continue;
        char buffer[4096];
        const auto n = ::recv (connection, buffer, sizeof (buffer), 0);
        if (n <= 0)
            return false;
        bytes.append (buffer, (size_t) n);
    }
}

bool LocalHttpServer::holdUntilReleased (int connection)
{
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            if (released)
                return true;
            if (stopping)
                return false;
        }
        pollfd fd { connection, POLLIN, 0 };
        if (::poll (&fd, 1, pollStepMs) > 0)
        {
            char byte;
            // Peeking leaves any byte in place; 0 means the client closed its end and -1 an error,
            // and both end the hold without a reply.
            if (::recv (connection, &byte, 1, MSG_PEEK) <= 0)
            {
                {
                    const std::lock_guard<std::mutex> guard (mutex);
                    ++closedByClient;
                }
                changed.notify_all();
                return false;
            }
        }
    }
}

void LocalHttpServer::serve (int connection)
{
    Request request;
    if (readRequest (connection, request))
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            // Recorded before the handler runs, so waitForRequests can return even while the reply
            // is held.
            received.push_back (request);
        }
        changed.notify_all();

        // Runs without the mutex on this connection's thread, so several threads may call the
        // handler at once and it must guard its own state.
        const auto reply = handler (request);
        if (! reply.hold || holdUntilReleased (connection))
        {
            const std::string head = "HTTP/1.1 " + std::to_string (reply.status) + " Status\r\nContent-Type: " + reply.contentType
                                     + "\r\nContent-Length: " + std::to_string (reply.body.size())
                                     + (reply.location.empty() ? "" : "\r\nLocation: " + reply.location) + "\r\nConnection: close\r\n\r\n";
            sendAll (connection, head + reply.body);
            ::shutdown (connection, SHUT_WR);
            {
                const std::lock_guard<std::mutex> guard (mutex);
                // Held replies that were given up never reach this; those whose client left count
                // in closedByClient instead.
                ++answered;
            }
            changed.notify_all();
        }
    }
    ::close (connection);
}
} // namespace quillo::test
