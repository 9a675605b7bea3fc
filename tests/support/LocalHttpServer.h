#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace quillo::test
{
// A small HTTP/1.1 server for tests of the web requests: a real TCP socket on
// 127.0.0.1 with an ephemeral port, one thread per connection, one request per
// connection. The handler scripts each answer; a held answer waits until
// releaseHeld() (or until the client gives up and closes the connection).
class LocalHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string target; // path and query
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;

        std::string header (const std::string& lowerCaseName) const;
    };

    struct Reply
    {
        Reply (int status_ = 200, std::string body_ = {}, std::string contentType_ = "application/json", bool hold_ = false,
               std::string location_ = {})
            : status (status_), body (std::move (body_)), contentType (std::move (contentType_)), hold (hold_),
              location (std::move (location_))
        {
        }

        int status;
        std::string body;
        std::string contentType;
        bool hold;            // answer only after releaseHeld()
        std::string location; // a "Location" header when not empty
    };

    using Handler = std::function<Reply (const Request&)>;

    explicit LocalHttpServer (Handler handler);
    ~LocalHttpServer();

    LocalHttpServer (const LocalHttpServer&) = delete;
    LocalHttpServer& operator= (const LocalHttpServer&) = delete;

    int port() const { return listenPort; }
    std::string url (const std::string& path) const;

    std::vector<Request> requests() const;
    bool waitForRequests (size_t count, std::chrono::milliseconds timeout) const;

    // Answers every request held so far and every one held later.
    void releaseHeld();
    // Held requests whose client closed the connection before the answer.
    bool waitForHeldClosedByClient (int count, std::chrono::milliseconds timeout) const;
    // Requests answered and fully written.
    bool waitForAnswered (int count, std::chrono::milliseconds timeout) const;

    // An address on 127.0.0.1 where nothing listens.
    static std::string unreachableUrl (const std::string& path);

private:
    void acceptLoop();
    void serve (int connection);
    bool readRequest (int connection, Request& request);
    bool holdUntilReleased (int connection);

    Handler handler;
    int listenFd = -1;
    int wakePipe[2] = { -1, -1 };
    int listenPort = 0;

    mutable std::mutex mutex; // guards everything below
    mutable std::condition_variable changed;
    std::vector<Request> received;
    std::vector<std::thread> connections;
    bool released = false;
    bool stopping = false;
    int closedByClient = 0;
    int answered = 0;

    std::thread acceptor;
};
} // namespace quillo::test
