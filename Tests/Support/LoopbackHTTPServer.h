/*
 * Gives tests HTTP endpoints on the loopback interface: a server whose replies, delays and dropped
 * connections the test controls, and a port that refuses connections. One thread accepts, reads
 * and answers, sleeping in poll between events. Public calls change or read shared state under the
 * mutex, and those that need the thread to act then write to a pipe that wakes it. Each round of
 * the thread ends in settle, which decides from the holding and dropping flags what becomes of the
 * open connections.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TCP socket bound to 127.0.0.1 at a free port, which goes into port; -1 when that fails.
inline int bindLoopbackSocket(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname then reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    {
        port = ntohs(address.sin_port);
        return fd;
    }
    if (fd >= 0)
        close(fd);
    return -1;
}

// A small HTTP/1.0 server on 127.0.0.1 at a port of its own, serving one test: each path answers
// with the raw reply given for it (404 for others). While holding, requests are read and left
// unanswered until release. Every function may be called from any thread.
class LoopbackHTTPServer
{
public:
    LoopbackHTTPServer()
    {
        listener = bindLoopbackSocket(boundPort);
        if (listener < 0 || listen(listener, 8) != 0)
        {
            // Port 0 marks the failure, which isListening reports.
            boundPort = 0;
            return;
        }
        if (pipe2(wake, O_CLOEXEC) != 0)
            return;
        serving = std::thread([this] { serve(); });
    }

    ~LoopbackHTTPServer()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        // The thread may be asleep in poll without a timeout, so it has to be woken to see
        // stopping. Only after the join may the sockets be closed without the lock.
        poke();
        if (serving.joinable())
            serving.join();
        for (const Connection& connection : connections)
            close(connection.socket);
        for (int fd : {listener, wake[0], wake[1]})
            if (fd >= 0)
                close(fd);
    }

    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    bool isListening() const { return boundPort != 0; }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(boundPort) + path;
    }

    static std::string reply(int status, const std::string& reason, const std::string& body,
                             const std::string& headers = "")
    {
        // The blank line that ends the head follows headers directly, so each extra header must
        // bring its own "\r\n", as in "X-A: 1\r\n".
        return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/plain\r\n" +
               "Content-Length: " + std::to_string(body.size()) + "\r\n" + headers + "\r\n" + body;
    }

    void answer(const std::string& path, const std::string& rawReply)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Looked up when a request is answered, not when it arrives, so a reply set during a hold
        // still applies to requests already held.
        routes[path] = rawReply;
    }

    void hold()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        holding = true;
    }

    // Answers the held requests and every later one.
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            holding = false;
        }
        // Without this, held requests would wait until some other event ended the poll.
        poke();
    }

    // Closes every open connection without an answer.
    void dropConnections()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            dropping = true;
        }
        poke();
    }

    int connectionCount() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Counts every connection accepted so far, closed ones included.
        return accepted;
    }

    // Requests read whole, answered or held, in arrival order.
    std::vector<std::string> requestedPaths() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return paths;
    }

    int heldCount() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // A complete request stays in the list only while holding, since settle removes it
        // otherwise within the same locked round.
        return static_cast<int>(std::count_if(connections.begin(), connections.end(),
                                              [](const Connection& c) { return c.complete; }));
    }

    // The bytes the latest connection sent so far.
    std::string latestBytes() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return lastReceived;
    }

private:
    struct Connection
    {
        int socket = -1;
        std::string received;
        bool complete = false;
    };

    void poke()
    {
        const char byte = 1;
        if (wake[1] >= 0)
            (void)!write(wake[1], &byte, 1);
    }

    void serve()
    {
        for (;;)
        {
            // The listener is entry 0, the wake pipe entry 1 and connections follow from 2; the
            // loop below depends on this order.
            std::vector<pollfd> watched = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
            {
                // Held only while the list is copied. Keeping it during poll would block every
                // public call until the next event.
                const std::lock_guard<std::mutex> lock(mutex);
                if (stopping)
                    return;
                for (const Connection& connection : connections)
                    watched.push_back({connection.socket, POLLIN, 0});
            }
            if (poll(watched.data(), watched.size(), -1) < 0)
                continue;
            std::lock_guard<std::mutex> lock(mutex);
            if ((watched[1].revents & POLLIN) != 0)
            {
                // Empties the pipe so that poll can sleep again. Several pokes may merge into one
                // round, which is enough because the flags carry the meaning.
                char drained[64];
                (void)!read(wake[0], drained, sizeof(drained));
            }
            if ((watched[0].revents & POLLIN) != 0)
            {
                const int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (socket >= 0)
                {
                    connections.push_back({socket, {}, false});
                    ++accepted;
                    lastReceived.clear();
                }
            }
            // Works from the copied descriptors, as receive may erase connections and shift the
            // vector. One accepted in this round is not polled until the next.
            for (size_t i = 2; i < watched.size(); ++i)
                if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                    receive(watched[i].fd);
            settle();
        }
    }

    // Under the lock.
    void receive(int socket)
    {
        auto connection = std::find_if(connections.begin(), connections.end(),
                                       [socket](const Connection& c) { return c.socket == socket; });
        if (connection == connections.end())
            return;
        char buffer[4096];
        const ssize_t got = recv(socket, buffer, sizeof(buffer), 0);
        // Zero means the client closed and a negative value an error; either way the connection
        // goes, even if its request was being held.
        if (got <= 0)
        {
            close(socket);
            connections.erase(connection);
            return;
        }
        connection->received.append(buffer, static_cast<size_t>(got));
        if (socket == connections.back().socket)
            lastReceived = connection->received;
        // Searches all bytes so far, so a blank line split across two reads is still found. The
        // request counts as whole there, without waiting for a body.
        if (!connection->complete && connection->received.find("\r\n\r\n") != std::string::npos)
        {
            connection->complete = true;
            paths.push_back(requestPath(connection->received));
        }
    }

    // Under the lock: answers what may be answered, drops what is to be dropped.
    void settle()
    {
        for (auto connection = connections.begin(); connection != connections.end();)
        {
            if (dropping || (connection->complete && !holding))
            {
                if (!dropping)
                {
                    const auto route = routes.find(requestPath(connection->received));
                    const std::string raw =
                        route != routes.end() ? route->second : reply(404, "Not Found", "no such page");
                    (void)!send(connection->socket, raw.data(), raw.size(), MSG_NOSIGNAL);
                    // Ends the sending side once the reply is out, which tells an HTTP/1.0 client
                    // that the reply is complete.
                    shutdown(connection->socket, SHUT_WR);
                }
                close(connection->socket);
                connection = connections.erase(connection);
            }
            else
                ++connection;
        }
        // A drop applies to one pass only, so connections made later are served as usual.
        dropping = false;
    }

    static std::string requestPath(const std::string& request)
    {
        // Takes what lies between the first two spaces: in "GET /a HTTP/1.0" they are at 3 and 6,
        // giving two characters from 4, "/a". With fewer than two spaces the path is empty.
        const size_t start = request.find(' ');
        const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        return end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
    }

    int listener = -1;
    int wake[2] = {-1, -1};
    int boundPort = 0;
    // Guards the members below except the thread. The descriptors and port above are set before
    // the thread starts and are read without it.
    mutable std::mutex mutex;
    std::map<std::string, std::string> routes;
    std::vector<Connection> connections;
    std::vector<std::string> paths;
    // Outlives its connection: it is cleared only when the next one is accepted.
    std::string lastReceived;
    int accepted = 0;
    bool holding = false;
    bool dropping = false;
    bool stopping = false;
    std::thread serving;
};

// A loopback port that refuses connections: bound, so that nothing else takes it, but not listening.
class RefusingPort
{
public:
    // The socket stays bound for the life of the object, which keeps the port reserved while url
    // is in use. If binding fails, boundPort remains 0.
    RefusingPort() { socketFD = bindLoopbackSocket(boundPort); }
    ~RefusingPort()
    {
        if (socketFD >= 0)
            close(socketFD);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(boundPort) + path;
    }

private:
    int socketFD = -1;
    int boundPort = 0;
};
