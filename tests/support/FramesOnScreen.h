#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The frames that programs show on an X server, counted where the server
// takes them: every picture a client puts into a window (the core PutImage,
// MIT-SHM's PutImage, Present's PresentPixmap and GLX's SwapBuffers, the
// ways a GL driver shows its frame), with the server's time of each. It
// sees only what reaches the screen, so a program that stalls or skips its
// drawing shows as a gap however busy it is. Recording runs on connections
// of its own, from construction until destruction.
class FramesOnScreen
{
public:
    explicit FramesOnScreen(const std::string& displayName);
    ~FramesOnScreen();
    FramesOnScreen(const FramesOnScreen&) = delete;
    FramesOnScreen& operator=(const FramesOnScreen&) = delete;

    // The server records (it has the RECORD extension).
    bool Recording() const { return context_ != 0; }
    // The server's times, in milliseconds, of the frames shown so far.
    std::vector<std::uint64_t> Times() const;
    std::size_t Count() const;
    // Forgets the frames shown so far.
    void Clear();

    // What a list of frame times says about their pace.
    struct Pace
    {
        std::size_t frames = 0;
        std::uint64_t medianGapMs = 0;
        std::uint64_t longestGapMs = 0;
        // Milliseconds from the first frame to the start of the longest gap.
        std::uint64_t longestGapAtMs = 0;
    };
    static Pace PaceOf(const std::vector<std::uint64_t>& times);

private:
    static void Intercepted(XPointer closure, XRecordInterceptData* data);
    void Take(std::uint64_t serverTime);

    Display* control_ = nullptr;
    Display* data_ = nullptr;
    XRecordContext context_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::uint64_t> times_;
    // Unwrapped server time: the server's clock is 32 bits of milliseconds.
    std::uint64_t lastTime_ = 0;
    bool anyTime_ = false;
    std::thread recorder_;
};
