#pragma once

#include "VideoRenderer/VideoSound.h"
#include "VideoRenderer/VideoStreamTheora.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// A millisecond clock for a stream's thread. Free running, every wait moves
// it by the time waited, so a file plays in far less than real time; held,
// it moves only when the test moves it.
class TestVideoClock
{
public:
    explicit TestVideoClock(bool freeRunning) : freeRunning_(freeRunning) {}

    VideoStreamTiming Timing()
    {
        return {[this] { return now.load(); },
                [this](std::uint32_t milliseconds) {
                    if (freeRunning_.load())
                        now.fetch_add(milliseconds);
                    // Waits still take a little real time, so that counted
                    // polls keep their meaning.
                    if (milliseconds == 0)
                        std::this_thread::yield();
                    else
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                }};
    }
    void Advance(std::uint64_t milliseconds) { now.fetch_add(milliseconds); }
    void SetFreeRunning(bool on) { freeRunning_.store(on); }

    std::atomic<std::uint64_t> now{1000};

private:
    std::atomic<bool> freeRunning_;
};

// What a fake sound has seen, kept past the sound's life.
struct FakeSoundLog
{
    std::atomic<int> made{0};
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<int> plays{0};
    std::atomic<int> pauses{0};
    std::atomic<std::uint32_t> lastRate{0};
    std::atomic<std::uint32_t> lastFormat{0};
    // Reads of the state that still answer "new" after Play; -1: never
    // starts.
    std::atomic<int> startDelayPolls{0};
    std::atomic<int> volumeChanges{0};
    std::atomic<float> lastVolume{-1.0f};
    std::atomic<int> writes{0};
    // The write after which the sound runs dry, as a starved sound of the
    // sound system finishes; 0: never.
    std::atomic<int> dryAfterWrites{0};
    // While set, a write does not return, as a sound system that hangs;
    // writeHeld tells that one waits.
    std::atomic<bool> holdWrites{false};
    std::atomic<bool> writeHeld{false};
};

// A user-stream sound that plays as soon as it is started (or after the
// configured delay) and finishes when it is given the closing silence.
class FakeVideoSound final : public VideoSound
{
public:
    explicit FakeVideoSound(std::shared_ptr<FakeSoundLog> log) : log_(std::move(log)) {}

    static VideoSoundFactory Factory(const std::shared_ptr<FakeSoundLog>& log)
    {
        return [log](std::uint32_t rate, std::uint32_t format) -> std::unique_ptr<VideoSound> {
            log->made.fetch_add(1);
            log->lastRate.store(rate);
            log->lastFormat.store(format);
            return std::make_unique<FakeVideoSound>(log);
        };
    }

    bool Write(const void* data, std::uint32_t bytes) override
    {
        while (log_->holdWrites.load())
        {
            log_->writeHeld.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        log_->bytes.fetch_add(bytes);
        if (log_->writes.fetch_add(1) + 1 == log_->dryAfterWrites.load())
            state_ = 4;
        const auto* first = static_cast<const std::uint8_t*>(data);
        if (bytes == 4096 && std::all_of(first, first + bytes, [](std::uint8_t b) { return b == 0; }))
            state_ = 4;
        return true;
    }
    void Play() override
    {
        log_->plays.fetch_add(1);
        pendingPolls_ = log_->startDelayPolls.load();
        state_ = kPlaying;
    }
    void Pause() override
    {
        log_->pauses.fetch_add(1);
        state_ = kPaused;
    }
    std::int32_t GetState() override
    {
        if (state_ == kPlaying && pendingPolls_.load() != 0)
        {
            if (pendingPolls_.load() > 0)
                pendingPolls_.fetch_sub(1);
            return kNew;
        }
        return state_;
    }
    bool NeedsData() override { return true; }
    void SetVolume(float volume) override
    {
        log_->volumeChanges.fetch_add(1);
        log_->lastVolume.store(volume);
    }

private:
    std::shared_ptr<FakeSoundLog> log_;
    // The graph's streaming thread writes while the caller plays and pauses.
    std::atomic<std::int32_t> state_{kNew};
    std::atomic<int> pendingPolls_{0};
};
