#pragma once

#include "sound/FileSoundDecoder.h"
#include "sound/Mp3FrameScan.h"
#include "sound/Mp3InputChunks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct hip_global_struct;

// MP3 files through LAME's decoder. A small file is decoded from the shared
// memory copy and can be sought anywhere through a seek table of every
// eighth frame; a large one plays from disk in 64 KB chunks and can only go
// back to its start. Lengths come from the MP3 length cache.
class Mp3Decoder : public FileSoundDecoder
{
public:
    // The most samples per channel one MPEG audio frame holds.
    static constexpr std::uint32_t kFrameSamples = 1152;

    Mp3Decoder(const String& path, bool looping, bool keepInMemory, Copy copy = Copy::kFound);
    ~Mp3Decoder() override;

private:
    void OnDataReady() override;
    bool OpenLarge() override;
    bool PrepareLarge() override;

    // The ID3v2 tag, the length and the "Xing" frame, from the file's first
    // bytes.
    void ReadHeader(const std::uint8_t* bytes, std::size_t length);
    // A new LAME decoder fed with the input from the audio start.
    bool Restart();
    bool OpenDecoder();
    bool StartDecoder(const std::uint8_t* input, std::size_t length);
    void CloseDecoder();
    // The next frame into the sample arrays: its samples, 0 when the input
    // is used up, below 0 on a decoding error.
    int DecodeFrame();
    bool CanRead() const override { return stream_ && hip_; }
    bool SeekFrame(std::uint32_t frame) override { return frame == currentFrame_ || SeekTo(frame); }
    // Decodes frames into the buffer.
    std::int32_t ReadOn(std::uint8_t* buffer, std::uint32_t frames) override;
    // Decodes and drops samples; how many were dropped.
    std::uint32_t Skip(std::uint32_t samples);
    bool SeekTo(std::uint32_t frame);
    bool SeekInMemory(std::uint32_t frame);
    // The byte offset of a frame, counted from the file's first one.
    bool FindFrame(std::uint64_t frame, std::uint64_t& offset) const;
    // Starts decoding at a frame and stops with the frame that holds the
    // sample in the sample arrays.
    bool LandFrom(std::uint64_t startFrame, std::uint64_t sample);

    bool looping_;
    bool streaming_ = false;
    bool started_ = false;
    hip_global_struct* hip_ = nullptr;
    std::uint32_t samplesPerFrame_ = 0;
    short left_[kFrameSamples] = {};
    short right_[kFrameSamples] = {};
    std::uint32_t decodedSamples_ = 0;
    std::uint32_t readIndex_ = 0;
    std::uint32_t currentFrame_ = 0;
    std::uint64_t audioStart_ = 0;
    // Samples of the file's first frames that never reach the output: a
    // "Xing" or "Info" frame, and the first audio frame of a looping sound.
    std::uint32_t tagFrameSamples_ = 0;
    std::uint32_t droppedSamples_ = 0;
    Mp3InputChunks chunks_;
    std::vector<Mp3SeekEntry> seekTable_;
    bool seekTableBuilt_ = false;
};
