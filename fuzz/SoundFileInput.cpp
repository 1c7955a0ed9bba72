#include "FuzzReaders.h"

#include "sound/Mp3FrameHeader.h"
#include "sound/Mp3FrameScan.h"
#include "sound/SoundDecoderFactory.h"
#include "sound/SoundFileCache.h"
#include "sound/XingHeader.h"

#include "core/HashId.h"
#include "core/MemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t kReadBytes = 65536;

// The bytes as a small WAV file that a sound holds in memory: they go into
// the sound file cache as a loaded file, a decoder parses the header from
// there and reads every frame, then once more from the middle, looping.
// Returns the frames read.
std::uint32_t ReadWavFile(const std::uint8_t* data, std::size_t size)
{
    if (size > SoundFileEntry::kLargestSize)
        return 0;
    const String path("fuzz/input.wav");
    auto* entry = new SoundFileEntry(static_cast<std::uint32_t>(size), path, HashIdPath(path.CStr()));
    if (entry->GetState() == SoundFileEntry::State::kFailed)
    {
        entry->Release();
        return 0;
    }
    if (size != 0)
        std::memcpy(entry->GetData(), data, size);
    entry->SetState(SoundFileEntry::State::kLoaded);
    RegisterSoundFile(entry);

    std::uint32_t frames = 0;
    if (std::unique_ptr<SoundDecoder> decoder = CreateSoundDecoder(path, false, false))
    {
        if (!decoder->Prepare() || decoder->GetFrameSize() == 0)
            std::abort();
        // A header may claim thousands of channels: the reads take as many
        // whole frames as a block holds, at least one.
        const std::uint32_t blockFrames = std::max<std::uint32_t>(1, kReadBytes / decoder->GetFrameSize());
        std::vector<std::uint8_t> buffer(std::size_t{blockFrames} * decoder->GetFrameSize());
        for (std::int32_t got; (got = decoder->Read(frames, buffer.data(), blockFrames, false)) > 0;)
            frames += static_cast<std::uint32_t>(got);
        if (frames != decoder->GetTotalFrames())
            std::abort();
        const std::int32_t looped = decoder->Read(frames / 2, buffer.data(), blockFrames, true);
        if (looped != (frames == 0 ? 0 : static_cast<std::int32_t>(blockFrames)))
            std::abort();
    }
    entry->Release();
    ClearSoundFiles();
    return frames;
}

// The bytes as the start of an MP3 file and as a whole one: the header
// readers on the bytes themselves, then the length scan and the seek table
// over a stream. Returns the samples counted.
std::uint32_t ScanMp3File(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t samples = GetMp3FrameSize(data, size) + GetXingFrameSize(data, size) + GetXingTotalSamples(data, size);
    std::uint8_t table[XingHeader::kTableSize];
    XingHeader info;
    info.table = table;
    ReadXingHeader(data, size, info);

    MemoryStream stream;
    if (!stream.Open(data, size, OpenMode::kRead))
        return samples;
    stream.Seek(size / 2);
    samples += ScanMp3TotalSamples(stream);
    std::uint32_t total = 0;
    const std::vector<Mp3SeekEntry> entries = BuildMp3SeekTable(0xF022, stream, 8, &total);
    if (stream.Tell() != size / 2)
        std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const bool ordered = i == 0 || (entries[i].offset > entries[i - 1].offset && entries[i].sample >= entries[i - 1].sample);
        if (!ordered || entries[i].offset >= size)
            std::abort();
    }
    const Mp3SeekEntry found = FindMp3SeekEntry(entries, total / 2);
    if (!entries.empty() && (found.sample > total / 2 && found.sample != entries.front().sample))
        std::abort();
    return samples + total;
}

const FuzzReaderRegistration wavRegistration("WavReader", ReadWavFile);
const FuzzReaderRegistration mp3Registration("Mp3Scanner", ScanMp3File);
} // namespace
