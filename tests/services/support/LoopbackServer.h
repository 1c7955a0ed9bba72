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
// connection.
class LoopbackServer
{
public:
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

    explicit LoopbackServer(Handler handler);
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

    Handler handler_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<int> connections_{0};
    mutable std::mutex lock_;
    std::vector<Request> requests_;
    std::thread thread_;
};
