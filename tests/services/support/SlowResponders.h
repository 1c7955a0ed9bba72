#pragma once

#include "support/LoopbackServer.h"

#include "services/HttpClient.h"

#include <string>

// Servers that hold a client: each gives up on its own after a few seconds,
// so that a client without time limits ends with a broken answer instead of
// hanging the test.
namespace SlowResponders
{
    constexpr int kGiveUpMs = 6000;

    // Reads the request and never answers.
    inline LoopbackServer::Responder Silent()
    {
        return [](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
            connection.Pause(kGiveUpMs);
        };
    }

    // Answers HEAD at once, with the length; sends the headers of a GET at
    // once and then its body in pieces of the given size, one each step.
    inline LoopbackServer::Responder Trickle(std::size_t bodySize, std::size_t piece, int stepMs)
    {
        return [=](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bodySize) +
                                     "\r\nConnection: close\r\n\r\n";
            if (!connection.Send(head) || request.method == "HEAD")
                return;
            std::size_t sent = 0;
            for (int waited = 0; sent < bodySize && waited < kGiveUpMs; waited += stepMs)
            {
                if (!connection.Pause(stepMs) || !connection.Send(std::string(piece, 'x')))
                    return;
                sent += piece;
            }
        };
    }

    // Short limits for the tests: half a second to connect, and a second
    // below 100 bytes a second counts as stalled.
    inline HttpTimeLimits ShortLimits()
    {
        HttpTimeLimits limits;
        limits.connectMilliseconds = 500;
        limits.lowSpeedBytesPerSecond = 100;
        limits.lowSpeedSeconds = 1;
        return limits;
    }

    // Sets the client's limits for one test.
    class ClientLimits
    {
    public:
        explicit ClientLimits(const HttpTimeLimits& limits) : saved_(HttpClient::GetTimeLimits())
        {
            HttpClient::SetTimeLimits(limits);
        }
        ~ClientLimits() { HttpClient::SetTimeLimits(saved_); }
        ClientLimits(const ClientLimits&) = delete;
        ClientLimits& operator=(const ClientLimits&) = delete;

    private:
        HttpTimeLimits saved_;
    };
}
