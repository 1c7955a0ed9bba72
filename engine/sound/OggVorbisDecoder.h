#pragma once

#include "sound/FileSoundDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct OggVorbis_File;

// Ogg Vorbis files through vorbisfile. Small files are decoded from the
// shared memory copy; large ones through a 64 KB block read ahead
// asynchronously.
class OggVorbisDecoder : public FileSoundDecoder
{
public:
    static constexpr std::uint32_t kReadAheadSize = 65536;

    OggVorbisDecoder(const String& path, bool keepInMemory, Copy copy = Copy::kFound);
    ~OggVorbisDecoder() override;

private:
    struct Callbacks;

    void OnDataReady() override;
    bool OpenLarge() override;
    void OpenVorbis(bool readAhead);
    void ReportOpenFailure();
    bool CanRead() const override { return stream_ && vorbis_; }
    bool SeekFrame(std::uint32_t frame) override;
    std::int32_t ReadOn(std::uint8_t* buffer, std::uint32_t frames) override;

    // The large file's bytes at the logical position, through the block.
    std::size_t ReadAhead(void* buffer, std::size_t length);
    void StartReadAhead();
    std::uint64_t BytesLeft() const { return GetFileSize() - logicalPosition_; }

    std::unique_ptr<OggVorbis_File> vorbis_;
    std::uint32_t currentFrame_ = 0;
    std::uint8_t* readAheadBlock_ = nullptr;
    std::uint64_t readAheadOffset_ = 0;
    std::uint32_t readAheadBytes_ = 0;
    PendingRead readAhead_;
    std::uint64_t logicalPosition_ = 0;
    // Read-ahead starts once vorbisfile has found its way through the file.
    bool opened_ = false;
    bool reported_ = false;
};
