#include "XvfbDisplay.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
constexpr int kStartMilliseconds = 60000;
constexpr int kDisplayDescriptor = 3;

// The display number Xvfb writes to the pipe once it listens. A signal that
// arrives meanwhile does not end the wait: with the pipe closed, the server
// could not write its number and would quit at start.
std::string ReadDisplayNumber(int from)
{
    std::string number;
    pollfd ready{from, POLLIN, 0};
    char byte = 0;
    for (;;)
    {
        const int polled = poll(&ready, 1, kStartMilliseconds);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0 || read(from, &byte, 1) != 1 || byte == '\n')
            break;
        if (!std::isdigit(static_cast<unsigned char>(byte)))
            return {};
        number += byte;
    }
    return number;
}
} // namespace

XvfbDisplay::XvfbDisplay(int width, int height, const std::string& logFile)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    WatchedProcess::Launch launch;
    launch.program = "/usr/bin/Xvfb";
    launch.arguments = {"-displayfd", std::to_string(kDisplayDescriptor),
                        "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                        "-nolisten", "tcp", "-noreset"};
    launch.logFile = logFile;
    launch.passedDescriptor = pipeEnds[1];
    launch.passedAs = kDisplayDescriptor;
    server_ = std::make_unique<WatchedProcess>(launch);
    close(pipeEnds[1]);
    const std::string number = server_->Started() ? ReadDisplayNumber(pipeEnds[0]) : std::string();
    close(pipeEnds[0]);
    if (!number.empty())
        name_ = ":" + number;
}
