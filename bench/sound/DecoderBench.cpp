/*
 * Times the decoding of one minute of stereo tone, as Ogg Vorbis and as MP3, through the engine's
 * SoundDecoder and through the fixtures' checksum decoders. The first call to ToneFiles::Get
 * encodes the tone, writes both files and points the resource manager at their folder. The engine
 * side then opens a file by name, while the other side takes the same encoded bytes straight from
 * memory.
 */
#include "SoundFixtures.h"

#include "sound/SoundDecoderFactory.h"
#include "sound/SoundFileCache.h"

#include "vfs/ResourceManager.h"

#include "core/SystemInfo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr std::uint32_t kSeconds = 60;
    constexpr std::uint32_t kRate = 44100;
    constexpr std::uint32_t kBlockFrames = 4096;

    // A minute of stereo tone as an Ogg Vorbis and an MP3 file, in a folder
    // of their own that is the resource manager's root until the program
    // ends.
    class ToneFiles
    {
    public:
        static ToneFiles& Get()
        {
            static ToneFiles files;
            return files;
        }

        const SoundFixtures::Bytes& Ogg() const { return ogg_; }
        const SoundFixtures::Bytes& Mp3() const { return mp3_; }

    private:
        ToneFiles()
        {
            // 60 * 44100 makes 2,646,000 frames, and both encoders get the same tone.
            const SoundFixtures::Samples tone = SoundFixtures::Tone(kSeconds * kRate, 2, kRate, true);
            ogg_ = SoundFixtures::EncodeOgg(tone, 2, kRate, 0.4f);
            mp3_ = SoundFixtures::EncodeMp3(tone, 2, kRate, {.bitrate = 128});
            // An array and not a pointer to a literal, because mkdtemp changes the text in place.
            char pattern[] = "/tmp/tolv-sound-bench-XXXXXX";
            if (!mkdtemp(pattern))
                std::abort();
            folder_ = pattern;
            Write("tone.ogg", ogg_);
            Write("tone.mp3", mp3_);
            GetSystemInfo().Detect(0);
            GetResourceManager().SetRootFolder(String((folder_ + "/").c_str()));
        }
        ~ToneFiles()
        {
            // The sound file cache is emptied before the files behind it are deleted.
            ClearSoundFiles();
            std::filesystem::remove_all(folder_);
        }

        void Write(const char* name, const SoundFixtures::Bytes& bytes) const
        {
            std::ofstream(folder_ + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }

        SoundFixtures::Bytes ogg_;
        SoundFixtures::Bytes mp3_;
        std::string folder_;
    };

    // The decoder over the file held in memory, as the raw loops have it.
    void DecodeWithDecoder(benchmark::State& state, const char* name)
    {
        // Called for its effect alone: the files and the resource root must be in place before a
        // decoder is created by name.
        ToneFiles::Get();
        std::unique_ptr<SoundDecoder> decoder = CreateSoundDecoder(String(name), false, true);
        // Prepare is called again until it reports that it is done. A null decoder ends the loop
        // at once and is caught by the check below.
        while (decoder && !decoder->Prepare())
        {
        }
        // The end of preparation does not prove success, so IsOpen is asked as well.
        if (!decoder || !decoder->IsOpen())
        {
            state.SkipWithError("the decoder did not open");
            return;
        }
        // Read counts in frames and the buffer in bytes, so 4096 frames of 4 bytes, for example,
        // would need 16,384 bytes.
        std::vector<std::uint8_t> block(std::size_t{kBlockFrames} * decoder->GetFrameSize());
        for (auto _ : state)
        {
            std::uint64_t sum = 0;
            // The position starts at frame 0 in each round, so the one decoder is taken back to
            // the beginning and the whole file is decoded again.
            std::uint32_t at = 0;
            // A short block moves the position only by the frames delivered, and a zero or
            // negative result ends the round.
            for (std::int32_t got; (got = decoder->Read(at, block.data(), kBlockFrames, false)) > 0;)
            {
                at += static_cast<std::uint32_t>(got);
                // Using one byte of each block gives the round a result that depends on the
                // decoded data.
                sum += block[0];
            }
            benchmark::DoNotOptimize(sum);
        }
    }

    void OggWithDecoder(benchmark::State& state)
    {
        DecodeWithDecoder(state, "tone.ogg");
    }

    void OggWithVorbisfile(benchmark::State& state)
    {
        const SoundFixtures::Bytes& file = ToneFiles::Get().Ogg();
        for (auto _ : state)
            benchmark::DoNotOptimize(SoundFixtures::DecodeOggChecksum(file));
    }

    void Mp3WithDecoder(benchmark::State& state)
    {
        DecodeWithDecoder(state, "tone.mp3");
    }

    void Mp3WithHip(benchmark::State& state)
    {
        const SoundFixtures::Bytes& file = ToneFiles::Get().Mp3();
        for (auto _ : state)
            benchmark::DoNotOptimize(SoundFixtures::DecodeMp3Checksum(file));
    }
}

// The part before the @ is the same for both sides of a comparison, and the part after it tells
// them apart.
BENCHMARK(OggWithDecoder)->Name("Decode60sOgg@OggVorbisDecoder")->Unit(benchmark::kMillisecond);
BENCHMARK(OggWithVorbisfile)->Name("Decode60sOgg@ov_read")->Unit(benchmark::kMillisecond);
BENCHMARK(Mp3WithDecoder)->Name("Decode60sMp3@Mp3Decoder")->Unit(benchmark::kMillisecond);
BENCHMARK(Mp3WithHip)->Name("Decode60sMp3@hip_decode1")->Unit(benchmark::kMillisecond);
