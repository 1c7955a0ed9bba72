#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// A listener on 127.0.0.1 that never accepts and whose queue of waiting
// connections is already full, so that the system drops every further
// connection attempt unanswered: connecting to it only ends by giving up.
class BusyListener
{
public:
    BusyListener()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
        // One established connection fills a queue of length 0.
        filler_ = socket(AF_INET, SOCK_STREAM, 0);
        fcntl(filler_, F_SETFL, O_NONBLOCK);
        connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        pollfd connected{filler_, POLLOUT, 0};
        if (poll(&connected, 1, 5000) != 1)
            std::abort();
    }
    ~BusyListener()
    {
        close(filler_);
        close(listener_);
    }
    BusyListener(const BusyListener&) = delete;
    BusyListener& operator=(const BusyListener&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int listener_ = -1;
    int filler_ = -1;
    std::uint16_t port_ = 0;
};
