/*
 * Lets a test encode a video file, play it through a DirectShow stream and compare the last
 * picture with the bars that were encoded. Open hands the stream callbacks that read this object's
 * clock, volume and sound log, so the harness must outlive its streams. The root folder is global
 * state, set on construction and cleared on destruction, so two harnesses cannot be used side by
 * side.
 */
#pragma once

#include "VideoRenderer/VideoStreamDirectShow.h"

#include "tools/FfmpegVideoEncoder.h"
#include "support/VideoTestDoubles.h"
#include "support/WaitUntilTrue.h"

#include "TempFolder.h"
#include "core/SystemInfo.h"
#include "DirectShow/FilterGraph.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Graph-played video files in a temporary folder that is the resource
// manager's root, opened with a graph clock that runs twenty times faster
// than real time (or as fast as a test sets), a held copy clock whose waits are recorded, a fake sound
// and a master volume the test sets.
class GraphStreamHarness
{
public:
    GraphStreamHarness()
    {
        GetSystemInfo().Detect(0);
        GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    }
    // Runs before the members are destroyed, so the resource manager lets go of the folder while
    // it still exists.
    ~GraphStreamHarness() { GetResourceManager().SetRootFolder(String()); }
    GraphStreamHarness(const GraphStreamHarness&) = delete;
    GraphStreamHarness& operator=(const GraphStreamHarness&) = delete;

    bool Make(const std::string& name, const FfmpegVideoEncoder::Options& options) const
    {
        return FfmpegVideoEncoder::EncodeToFile(options, folder.PathOf(name));
    }

    std::unique_ptr<VideoStreamDirectShow> Open(const std::string& name, bool audio = true)
    {
        DirectShowStreamSetup setup;
        // Nothing really sleeps: a wait is noted and moves the clock by its length at once, so
        // from 1000 a wait of 5 gives 1005.
        setup.timing = {[this] { return copyNow.load(); },
                        [this](std::uint32_t milliseconds) {
                            std::lock_guard<std::mutex> guard(sleepsMutex);
                            sleeps.push_back(milliseconds);
                            copyNow.fetch_add(milliseconds);
                        }};
        const auto start = std::chrono::steady_clock::now();
        // The speed is copied here, so a test has to set graphClockSpeed before Open; later
        // changes do not reach this stream.
        setup.graphClock = [start, speed = graphClockSpeed] {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            // Reference time counts units of 100 ns. One real millisecond is 1000000 ns, or 10000
            // units, and at speed 20 becomes 200000 units, which is 20 ms of graph time.
            return static_cast<DirectShow::ReferenceTime>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100 * speed);
        };
        setup.createSound = FakeVideoSound::Factory(sounds);
        setup.masterVolume = [this] { return master.load(); };
        return std::make_unique<VideoStreamDirectShow>(name.c_str(), audio, 0, std::move(setup));
    }

    // Waits for both signs of the end, the flag and the state, and returns false if they do not
    // agree within WaitUntilTrue's limit.
    static bool PlaysToTheEnd(VideoStream& stream)
    {
        stream.Play();
        return WaitUntilTrue([&] { return stream.IsFinished() && stream.GetState() == VS_FINISHED; });
    }

    static std::vector<std::uint8_t> Picture(VideoStream& stream)
    {
        const VideoStreamInfo* info = stream.GetInfo();
        // Prefilled with a value that is not zero, so that an all-zero result proves the stream
        // wrote zeros.
        std::vector<std::uint8_t> pixels(std::size_t{info->width} * info->height * 4, 0xEE);
        EXPECT_TRUE(stream.CopyFrame(pixels.data(), info->width * 4, false));
        return pixels;
    }

    // The fixture's colour bars as RGBA, top row first.
    static std::vector<std::uint8_t> ExpectedBars(std::uint32_t width, std::uint32_t height)
    {
        std::vector<std::uint8_t> pixels;
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
            {
                const FfmpegVideoEncoder::Rgb pixel = FfmpegVideoEncoder::ColourBarAt(x, y, width);
                pixels.insert(pixels.end(), {pixel.r, pixel.g, pixel.b, 255});
            }
        return pixels;
    }

    std::int32_t VolumeLevel(VideoStreamDirectShow& stream) const
    {
        DirectShow::BasicAudio* audio = nullptr;
        // DirectShow volumes run from -10000 to 0, so a returned 1 means that there was no graph
        // or no audio interface to ask.
        std::int32_t level = 1;
        if (stream.GetGraph() != nullptr && DirectShow::Succeeded(stream.GetGraph()->QueryInterface(&audio)))
            audio->get_Volume(&level);
        return level;
    }

    TempFolder folder;
    std::int64_t graphClockSpeed = 20;
    std::atomic<std::uint64_t> copyNow{1000};
    // Guards sleeps, which the wait callback appends to; a test should hold it when reading them
    // during playback.
    std::mutex sleepsMutex;
    std::vector<std::uint32_t> sleeps;
    std::atomic<float> master{1.0f};
    // Shared by the sounds of every stream opened here, so its counts add up over several files.
    std::shared_ptr<FakeSoundLog> sounds = std::make_shared<FakeSoundLog>();
};
