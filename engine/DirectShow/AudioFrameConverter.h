#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace DirectShow
{
// Decoded sound of any sample format and channel layout into interleaved
// 16-bit samples of one or two channels at a fixed rate.
class AudioFrameConverter
{
public:
    AudioFrameConverter(std::uint16_t channels, std::uint32_t sampleRate);
    ~AudioFrameConverter();
    AudioFrameConverter(const AudioFrameConverter&) = delete;
    AudioFrameConverter& operator=(const AudioFrameConverter&) = delete;

    // False when nothing came out.
    bool Convert(const AVFrame& frame, std::vector<std::uint8_t>& out);

private:
    bool Configure(const AVFrame& frame);

    std::uint16_t channels_;
    std::uint32_t sampleRate_;
    SwrContext* context_ = nullptr;
    // The input the context was made for.
    int inFormat_ = -1;
    int inRate_ = 0;
    std::string inLayout_;
};
} // namespace DirectShow
