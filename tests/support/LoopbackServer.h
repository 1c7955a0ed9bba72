#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 and an ephemeral port, on its own thread.
// It serves one connection at a time: reads one request, writes what the
// handler answers byte for byte (headers only for HEAD), and closes the
// connection. A responder writes the answer itself instead, at its own pace.
class LoopbackServer
{
public:
    // The client's connection, for a responder.
    class Connection
    {
    public:
        Connection(int socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}
        // False once the client is gone.
        bool Send(const std::string& bytes);
        // Waits that long; false as soon as the client closes its end or
        // the server stops.
        bool Pause(int milliseconds);

    private:
        int socket_;
        const std::atomic<bool>& stopping_;
    };

    struct Request
    {
        std::string method;
        std::string target;
        std::string head;
        std::string body;

        // The value of the first header line with this name (any case), or
        // "<none>" when there is none.
        std::string Header(const std::string& name) const;
    };

    using Handler = std::function<std::string(const Request&)>;
    using Responder = std::function<void(const Request&, Connection&)>;

    explicit LoopbackServer(Handler handler);
    explicit LoopbackServer(Responder responder);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;
    std::vector<Request> Requests() const;
    int Connections() const { return connections_.load(); }

    // A complete response with a Content-Length and "Connection: close".
    static std::string Reply(int status, const std::string& contentType, const std::string& body,
                             const std::string& extraHeaders = "");

private:
    void Serve();
    bool ReadRequest(int client, Request& request);

    Responder responder_;
    std::atomic<bool> stopping_{false};
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<int> connections_{0};
    mutable std::mutex lock_;
    std::vector<Request> requests_;
    std::thread thread_;
};
