/*
 * Runs a blocking accept loop on one thread: Serve takes a connection, ReadRequest parses it, the
 * request is stored, and the responder answers before the socket is closed. A plain handler is
 * wrapped into a responder, so both kinds share this path. Tests read requests_ under lock_, while
 * the connection count and the stop flag are atomic. The destructor raises the flag, wakes accept
 * and joins the thread.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace
{
    // Steps of a pause, so that a stopping server is noticed soon.
    constexpr int kPauseStepMs = 20;
}

bool LoopbackServer::Connection::Send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
        // vanished client into an error return instead of a SIGPIPE that would end the test
        // program.
        const ssize_t result = send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result <= 0)
            return false;
        sent += static_cast<std::size_t>(result);
    }
    return true;
}

bool LoopbackServer::Connection::Pause(int milliseconds)
{
    // Time is counted in whole steps, so Pause(50) makes three of them, up to 60 ms. A step cut
    // short by client bytes still counts in full.
    for (int waited = 0; waited < milliseconds; waited += kPauseStepMs)
    {
        if (stopping_.load())
            return false;
        pollfd client{socket_, POLLIN, 0};
        if (poll(&client, 1, kPauseStepMs) > 0)
        {
            // Whatever the client still sends is dropped; an end means gone.
            char sink[256];
            if (recv(socket_, sink, sizeof(sink), 0) <= 0)
                return false;
        }
    }
    return !stopping_.load();
}

std::string LoopbackServer::Request::Header(const std::string& name) const
{
    // The first line break ends the request line, which is thereby skipped.
    std::size_t line = head.find("\r\n");
    while (line != std::string::npos && line + 2 < head.size())
    {
        const std::size_t start = line + 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string text = head.substr(start, end - start);
        // The colon must follow directly, so "Content" does not match "Content-Length: 5". Only
        // the spaces before the value are dropped.
        if (text.size() > name.size() && text[name.size()] == ':' &&
            strncasecmp(text.c_str(), name.c_str(), name.size()) == 0)
        {
            std::size_t value = name.size() + 1;
            while (value < text.size() && text[value] == ' ')
                ++value;
            return text.substr(value);
        }
        line = end;
    }
    return "<none>";
}

LoopbackServer::LoopbackServer(Handler handler)
    : LoopbackServer([handler = std::move(handler)](const Request& request, Connection& connection) {
          std::string reply = handler(request);
          // A HEAD answer carries the headers alone.
          const std::size_t headEnd = reply.find("\r\n\r\n");
          // Content-Length is left as it was and still tells the size of the body a GET would get.
          if (request.method == "HEAD" && headEnd != std::string::npos)
              reply.resize(headEnd + 4);
          connection.Send(reply);
      })
{
}

LoopbackServer::LoopbackServer(Responder responder) : responder_(std::move(responder))
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener_, 64) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    port_ = ntohs(address.sin_port);
    // The socket already listens, so a client may connect as soon as the constructor returns.
    thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer()
{
    // Ends a responder's pauses and wakes the accept call, which then fails
    // and ends the thread.
    stopping_.store(true);
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    // Closed only after the join, so that the thread never calls accept on a descriptor number
    // that has been reused.
    close(listener_);
}

std::string LoopbackServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

std::string LoopbackServer::Reply(int status, const std::string& contentType, const std::string& body,
                                  const std::string& extraHeaders)
{
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
    if (!contentType.empty())
        reply += "Content-Type: " + contentType + "\r\n";
    // extraHeaders goes in as it is, so each of its lines must end with "\r\n".
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n";
    return reply + body;
}

void LoopbackServer::Serve()
{
    for (;;)
    {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        // Counted before reading, so a connection without a complete request counts here but does
        // not appear in requests_.
        ++connections_;
        Request request;
        if (ReadRequest(client, request))
        {
            {
                // Stored before the answer, so a client that has its reply finds its request in
                // the list. The lock ends with this block, and a slow responder does not hold up
                // Requests().
                std::lock_guard<std::mutex> guard(lock_);
                requests_.push_back(request);
            }
            Connection connection(client, stopping_);
            responder_(request, connection);
        }
        shutdown(client, SHUT_WR);
        close(client);
    }
}

bool LoopbackServer::ReadRequest(int client, Request& request)
{
    std::string data;
    char chunk[4096];
    std::size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos)
    {
        // A client that connects and sends nothing holds up no server that
        // is stopping.
        pollfd readable{client, POLLIN, 0};
        if (poll(&readable, 1, kPauseStepMs) == 0)
        {
            if (stopping_.load())
                return false;
            continue;
        }
        const ssize_t received = recv(client, chunk, sizeof(chunk), 0);
        if (received <= 0)
            return false;
        data.append(chunk, static_cast<std::size_t>(received));
    }
    // Keeps the line break of the last header but not the blank line; Header() stops at that final
    // break.
    request.head = data.substr(0, headEnd + 2);
    const std::size_t space = request.head.find(' ');
    request.method = request.head.substr(0, space);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 give "/a".
    request.target = request.head.substr(space + 1, request.head.find(' ', space + 1) - space - 1);
    const std::string lengthText = request.Header("Content-Length");
    const std::size_t bodyLength = lengthText == "<none>" ? 0 : std::strtoul(lengthText.c_str(), nullptr, 10);
    // The last read may have brought part of the body along; the loop fetches what Content-Length
    // still lacks. Without that header, the body is just what came with the head.
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < bodyLength)
    {
        const ssize_t received = recv(client, chunk, sizeof(chunk), 0);
        if (received <= 0)
            return false;
        request.body.append(chunk, static_cast<std::size_t>(received));
    }
    return true;
}
