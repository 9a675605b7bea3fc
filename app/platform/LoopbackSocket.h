#pragma once

#include <cstddef>

// One TCP socket on the loopback address 127.0.0.1: a listener or a connection.
// Owns its descriptor and closes it when destroyed. The owning thread does
// everything except interrupt(), which any thread may call while the owner is
// blocked in it, so a stop can wake a blocked accept, wait or read without
// closing a descriptor another thread still uses.
//
// Sending never raises SIGPIPE (MSG_NOSIGNAL on Linux, SO_NOSIGPIPE on macOS),
// and the process's signal handling is left alone: an early hang-up of the peer
// must not kill the host.
namespace quillo::platform
{
class LoopbackSocket
{
public:
    enum class Wait
    {
        ready,
        timedOut,
        failed
    };

    LoopbackSocket() = default;
    ~LoopbackSocket();
    LoopbackSocket (LoopbackSocket&& other) noexcept;
    LoopbackSocket& operator= (LoopbackSocket&& other) noexcept;
    LoopbackSocket (const LoopbackSocket&) = delete;
    LoopbackSocket& operator= (const LoopbackSocket&) = delete;

    // IPv4 TCP, SO_REUSEADDR, bound to 127.0.0.1 at the port (0: the system
    // picks one), listening. False (and closed) when any step fails.
    bool listen (int port, int backlog);
    // The bound port, or -1 when the system cannot tell.
    int boundPort() const;
    // Blocks for the next connection. Interrupted calls and connections the
    // peer aborted while queued are retried; any other failure, or interrupt(),
    // gives a closed socket.
    LoopbackSocket accept();

    // Connects to 127.0.0.1 at the port, waiting at most the time-out.
    bool connect (int port, int timeoutMs);

    // Waits at most the time (negative: without limit) for data, a hang-up or
    // room to write.
    Wait waitReadable (int timeoutMs) const;
    Wait waitWritable (int timeoutMs) const;
    // Bytes read (0: the peer closed), or -1 on failure. Blocks only when
    // nothing is readable; an interrupted call is retried.
    long receive (void* data, size_t size);
    // Bytes sent, or -1 on failure (a hung-up peer included).
    long send (const void* data, size_t size);

    bool isOpen() const noexcept { return fd >= 0; }
    bool isListener() const noexcept { return listening; }
    // Open, not interrupted, and (for a connection) not hung up as far as the
    // last wait or transfer saw.
    bool isConnected() const noexcept { return fd >= 0 && connected; }

    // Shuts the socket down in both directions: a blocked accept, wait or read
    // on it returns. The descriptor stays open until close(). Any thread.
    void interrupt() noexcept;
    void close() noexcept;

private:
    explicit LoopbackSocket (int descriptor) noexcept;

    int fd = -1;
    bool listening = false;
    bool connected = false;
};
} // namespace quillo::platform
