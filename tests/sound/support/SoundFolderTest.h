#pragma once

#include "FakeSoundClock.h"
#include "GatedStream.h"
#include "SoundFixtures.h"
#include "TempFolder.h"

#include "sound/SoundDecoder.h"
#include "sound/SoundDecoderFactory.h"
#include "sound/SoundFileCache.h"
#include "vfs/ResourceManager.h"

#include "core/SystemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// Sound files in a temporary folder that is the resource manager's root,
// the sound clock in the test's hand, and an empty sound file cache after
// each test.
class SoundFolderTest : public ::testing::Test
{
protected:
    using Bytes = SoundFixtures::Bytes;
    using Samples = SoundFixtures::Samples;

    void SetUp() override
    {
        // As the application's start does: the file table then has room for
        // many asynchronous readers at once.
        GetSystemInfo().Detect(0);
        GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    }
    void TearDown() override
    {
        ClearSoundFiles();
        GetResourceManager().SetHttpStreamOpener(nullptr);
        GetResourceManager().SetRootFolder(String());
    }

    void Put(const std::string& name, const Bytes& bytes) const { folder.Write(name, bytes); }

    // "http://sounds/<name>", served through the gate.
    String Gated(const std::string& name, const Bytes& bytes, const std::shared_ptr<GatedStream::Gate>& gate)
    {
        GetResourceManager().SetHttpStreamOpener(GatedStream::Opener(bytes, gate));
        return String(("http://sounds/" + name).c_str());
    }

    // The decoder once it is ready: null when there is none or it is not
    // open then.
    static std::unique_ptr<SoundDecoder> Ready(const String& path, bool looping = false, bool keepInMemory = false)
    {
        std::unique_ptr<SoundDecoder> decoder = CreateSoundDecoder(path, looping, keepInMemory);
        while (decoder && !decoder->Prepare())
            GetSoundClock().Pause(0);
        if (decoder && !decoder->IsOpen())
            decoder.reset();
        return decoder;
    }
    static std::unique_ptr<SoundDecoder> Ready(const char* path, bool looping = false, bool keepInMemory = false)
    {
        return Ready(String(path), looping, keepInMemory);
    }

    // The bytes of the frames from first on, in one request.
    static Bytes ReadFrames(SoundDecoder& decoder, std::uint32_t first, std::uint32_t frames, bool loop = false)
    {
        Bytes bytes(std::size_t{frames} * decoder.GetFrameSize());
        const std::int32_t got = decoder.Read(first, bytes.data(), frames, loop);
        bytes.resize(got > 0 ? std::size_t(got) * decoder.GetFrameSize() : 0);
        return bytes;
    }
    // Everything from frame 0 on, a block at a time.
    static Bytes ReadAll(SoundDecoder& decoder)
    {
        Bytes all;
        for (std::uint32_t at = 0;;)
        {
            const Bytes block = ReadFrames(decoder, at, 4096);
            if (block.empty())
                return all;
            all.insert(all.end(), block.begin(), block.end());
            at += static_cast<std::uint32_t>(block.size() / decoder.GetFrameSize());
        }
    }
    // The bytes of frames [first, first + count) of 16-bit samples.
    static Bytes Slice(const Samples& samples, std::uint32_t channels, std::size_t first, std::size_t count)
    {
        const std::size_t begin = std::min(samples.size(), first * channels);
        const std::size_t end = std::min(samples.size(), (first + count) * channels);
        return SoundFixtures::SampleBytes(Samples(samples.begin() + static_cast<std::ptrdiff_t>(begin),
                                                  samples.begin() + static_cast<std::ptrdiff_t>(end)));
    }

    TempFolder folder;
    FakeSoundClock clock;
    InstalledSoundClock installedClock{clock};
};
