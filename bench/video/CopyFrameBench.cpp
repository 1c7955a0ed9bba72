#include "VideoRenderer/TheoraFrameBuffers.h"

extern "C"
{
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

// One 720p YUV 4:2:0 picture converted to RGBA. Ours takes the frame
// buffer's lock and gives every pixel its own chroma, the mean of the
// neighbouring samples across and down, converted in floats and rounded to
// nearest; libswscale, asked for no scaling, converts with its integer
// tables and lets each chroma sample serve its 2x2 pixels as it stands.
// Both write every byte of the same RGBA frame.
namespace
{
constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 720;

// A 1280 x 720 picture with varied samples in every plane.
struct Picture
{
    Picture() : y(kWidth * kHeight), u(kWidth * kHeight / 4), v(kWidth * kHeight / 4)
    {
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = static_cast<std::uint8_t>(16 + (i * 7) % 220);
        for (std::size_t i = 0; i < u.size(); ++i)
        {
            u[i] = static_cast<std::uint8_t>(16 + (i * 3) % 224);
            v[i] = static_cast<std::uint8_t>(240 - (i * 5) % 224);
        }
    }
    std::vector<std::uint8_t> y, u, v;
};

const Picture& ThePicture()
{
    static const Picture picture;
    return picture;
}

void CopyFrameOurs(benchmark::State& state)
{
    const Picture& picture = ThePicture();
    TheoraFrameBuffers buffers;
    buffers.SetUp(kWidth, kHeight);
    buffers.Publish({picture.y.data(), picture.u.data(), picture.v.data(), kWidth, kWidth / 2});
    std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
    for (auto _ : state)
    {
        buffers.CopyFrame(rgba.data(), kWidth * 4);
        benchmark::DoNotOptimize(rgba.data());
    }
}

void CopyFrameSwscale(benchmark::State& state)
{
    const Picture& picture = ThePicture();
    SwsContext* context = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_RGBA,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (context == nullptr)
        std::abort();
    std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
    const std::uint8_t* planes[3] = {picture.y.data(), picture.u.data(), picture.v.data()};
    const int strides[3] = {kWidth, kWidth / 2, kWidth / 2};
    std::uint8_t* out[1] = {rgba.data()};
    const int outStrides[1] = {kWidth * 4};
    for (auto _ : state)
    {
        sws_scale(context, planes, strides, 0, kHeight, out, outStrides);
        benchmark::DoNotOptimize(rgba.data());
    }
    sws_freeContext(context);
}
} // namespace

BENCHMARK(CopyFrameOurs)->Name("CopyFrame720p@Tolv")->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyFrameSwscale)->Name("CopyFrame720p@libswscale")->Unit(benchmark::kMicrosecond);
