/*
 * Implements a movable owner of one IPv4 loopback TCP descriptor, used either as a listener or as
 * a connection. Listening and connecting both close any earlier descriptor first and leave the
 * object closed on failure, while accept hands each client to a new object. Waits share one poll
 * loop with a fixed deadline, and transfers retry when a signal interrupts them. The connected
 * flag falls when a transfer fails or the peer closes; waits do not change it.
 */
#include "app/platform/LoopbackSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace quillo::platform
{
namespace
{
#if defined(MSG_NOSIGNAL)
constexpr int sendFlags = MSG_NOSIGNAL;
#else
constexpr int sendFlags = 0;
#endif

// Where this option exists it is set per socket, so both new and accepted descriptors must pass
// through here before their first send.
void suppressBrokenPipeSignal (int fd) noexcept
{
#if defined(SO_NOSIGPIPE)
    int one = 1;
    ::setsockopt (fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof (one));
#else
    (void) fd; // sends carry MSG_NOSIGNAL instead
#endif
}

// Port and address go in network byte order, hence htons and htonl.
sockaddr_in loopbackAddress (int port) noexcept
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return address;
}

int newSocket() noexcept
{
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    if (fd >= 0)
    {
        ::fcntl (fd, F_SETFD, FD_CLOEXEC);
        suppressBrokenPipeSignal (fd);
    }
    return fd;
}

// Ready also covers a hang-up or socket error, which poll reports unasked; the caller's next
// transfer or SO_ERROR query then tells what happened.
LoopbackSocket::Wait waitFor (int fd, short events, int timeoutMs)
{
    if (fd < 0)
        return LoopbackSocket::Wait::failed;
    // Fixed once so that signals cannot stretch the wait: with 500 ms allowed and an interruption
    // after 200, the next poll gets at most 300. A negative time-out skips this sum and reaches
    // poll unchanged.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    for (;;)
    {
        pollfd entry { fd, events, 0 };
        int slice = timeoutMs;
        if (timeoutMs >= 0)
            slice = (int) std::max<long long> (0, std::chrono::duration_cast<std::chrono::milliseconds> (
                                                      deadline - std::chrono::steady_clock::now())
                                                      .count());
        const int n = ::poll (&entry, 1, slice);
        // POLLNVAL means that the descriptor is not open, so no transfer could follow.
        if (n > 0)
            return (entry.revents & POLLNVAL) != 0 ? LoopbackSocket::Wait::failed : LoopbackSocket::Wait::ready;
        if (n == 0)
            return LoopbackSocket::Wait::timedOut;
        if (errno != EINTR)
            return LoopbackSocket::Wait::failed;
    }
}
} // namespace

LoopbackSocket::LoopbackSocket (int descriptor) noexcept : fd (descriptor), connected (descriptor >= 0) {}

LoopbackSocket::~LoopbackSocket()
{
    close();
}

// The source is left with -1 and both flags cleared, so its destructor closes nothing and the
// descriptor keeps a single owner.
LoopbackSocket::LoopbackSocket (LoopbackSocket&& other) noexcept
    : fd (std::exchange (other.fd, -1)), listening (std::exchange (other.listening, false)),
      connected (std::exchange (other.connected, false))
{
}

LoopbackSocket& LoopbackSocket::operator= (LoopbackSocket&& other) noexcept
{
    // Without this test a self-move would close the very descriptor it is meant to keep.
    if (this != &other)
    {
        close();
        fd = std::exchange (other.fd, -1);
        listening = std::exchange (other.listening, false);
        connected = std::exchange (other.connected, false);
    }
    return *this;
}

bool LoopbackSocket::listen (int port, int backlog)
{
    close();
    fd = newSocket();
    if (fd < 0)
        return false;

    // Lets the port be bound again while old connections from an earlier run linger in TIME_WAIT.
    int one = 1;
    const auto address = loopbackAddress (port);
    if (::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof (one)) != 0
        || ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, backlog) != 0)
    {
        close();
        return false;
    }
    listening = true;
    // Set for a listener too, so isConnected holds for it while it is open.
    connected = true;
    return true;
}

int LoopbackSocket::boundPort() const
{
    sockaddr_in address {};
    socklen_t length = sizeof (address);
    // After listening on port 0, this is how to learn the port the system picked.
    if (fd < 0 || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return -1;
    return (int) ntohs (address.sin_port);
}

LoopbackSocket LoopbackSocket::accept()
{
    for (;;)
    {
        const int client = ::accept (fd, nullptr, nullptr);
        if (client >= 0)
        {
            ::fcntl (client, F_SETFD, FD_CLOEXEC);
            suppressBrokenPipeSignal (client);
            return LoopbackSocket (client);
        }
        // A signal or a peer that gave up while queued ends neither the listener nor its server.
        if (errno != EINTR && errno != ECONNABORTED)
            return {};
    }
}

bool LoopbackSocket::connect (int port, int timeoutMs)
{
    close();
    fd = newSocket();
    if (fd < 0)
        return false;

    // Non-blocking only while connecting, so that the time-out can apply; the old flags return
    // afterwards because receive relies on blocking.
    const int flags = ::fcntl (fd, F_GETFL, 0);
    ::fcntl (fd, F_SETFL, flags | O_NONBLOCK);
    const auto address = loopbackAddress (port);
    bool ok = ::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    if (! ok && (errno == EINPROGRESS || errno == EINTR) && waitFor (fd, POLLOUT, timeoutMs) == Wait::ready)
    {
        // Writable only means that the attempt has ended. A refused connection gets here as well,
        // and SO_ERROR holds the outcome.
        int error = 0;
        socklen_t length = sizeof (error);
        ok = ::getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::fcntl (fd, F_SETFL, flags);
    if (! ok)
    {
        close();
        return false;
    }
    connected = true;
    return true;
}

LoopbackSocket::Wait LoopbackSocket::waitReadable (int timeoutMs) const
{
    return waitFor (fd, POLLIN, timeoutMs);
}

LoopbackSocket::Wait LoopbackSocket::waitWritable (int timeoutMs) const
{
    return waitFor (fd, POLLOUT, timeoutMs);
}

long LoopbackSocket::receive (void* data, size_t size)
{
    for (;;)
    {
        const auto got = ::recv (fd, data, size, 0);
        if (got >= 0 || errno != EINTR)
        {
            // Zero is the peer's orderly close, so it ends the connection just as an error does.
            if (got <= 0)
                connected = false;
            return (long) got;
        }
    }
}

long LoopbackSocket::send (const void* data, size_t size)
{
    for (;;)
    {
        const auto sent = ::send (fd, data, size, sendFlags);
        if (sent >= 0 || errno != EINTR)
        {
            if (sent < 0)
                connected = false;
            return (long) sent;
        }
    }
}

void LoopbackSocket::interrupt() noexcept
{
    if (fd >= 0)
        ::shutdown (fd, SHUT_RDWR);
}

void LoopbackSocket::close() noexcept
{
    if (fd >= 0)
        ::close (fd);
    // Resetting to -1 makes a second close harmless, which the destructor relies on after an
    // explicit one.
    fd = -1;
    listening = false;
    connected = false;
}
} // namespace quillo::platform
