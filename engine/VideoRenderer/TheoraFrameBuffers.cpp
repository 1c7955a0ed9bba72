#include "VideoRenderer/TheoraFrameBuffers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <emmintrin.h>

namespace
{
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kNeutralChroma = 128;

// Clamps to [0, 255] and rounds to the nearest integer, ties to even: added
// to 1.5 x 2^23, a float in that range keeps its rounded value in the low
// mantissa bits. Written branch-free so the row loops vectorise.
std::uint32_t ToByteBits(float value)
{
    const float clamped = std::min(std::max(value, 0.0f), 255.0f);
    return std::bit_cast<std::uint32_t>(clamped + 12582912.0f) & 0xFF;
}

std::uint8_t Clamp255(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Centred chroma per pixel of a row: even pixels take their sample, odd ones
// the mean of their two neighbours.
void SpreadChroma(const float* samples, std::uint32_t chromaWidth, std::uint32_t width, float* perPixel)
{
    for (std::uint32_t j = 0; j + 1 < chromaWidth; ++j)
    {
        perPixel[2 * j] = samples[j];
        perPixel[2 * j + 1] = (samples[j] + samples[j + 1]) * 0.5f;
    }
    const float last = samples[chromaWidth - 1];
    perPixel[2 * (chromaWidth - 1)] = last;
    // An even width's last pixel has no sample on its right: the last one.
    if (width % 2 == 0)
        perPixel[width - 1] = last;
}

std::uint32_t PixelOf(float y, float u, float v)
{
    return ToByteBits(y + 1.403f * v) | (ToByteBits(y - 0.344f * u - 0.714f * v) << 8) |
           (ToByteBits(y + 1.77f * u) << 16) | 0xFF000000u;
}

// Each pixel is one little-endian word of the bytes R, G, B, 255. Four at a
// time with SSE2, in the same operations and order as PixelOf; its
// conversion to integers rounds to nearest even as well.
void ConvertRow(const std::uint8_t* luma, const float* u, const float* v, std::uint32_t width, std::uint8_t* out)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 top = _mm_set1_ps(255.0f);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::uint32_t x = 0;
    for (; x + 4 <= width; x += 4)
    {
        std::int32_t four;
        std::memcpy(&four, luma + x, 4);
        const __m128i bytes = _mm_cvtsi32_si128(four);
        const __m128i words = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
        const __m128 y = _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, _mm_setzero_si128()));
        const __m128 cu = _mm_loadu_ps(u + x);
        const __m128 cv = _mm_loadu_ps(v + x);
        const __m128 r = _mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(1.403f), cv));
        const __m128 g = _mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(0.344f), cu)),
                                    _mm_mul_ps(_mm_set1_ps(0.714f), cv));
        const __m128 b = _mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(1.77f), cu));
        const __m128i ri = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(r, zero), top));
        const __m128i gi = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(g, zero), top));
        const __m128i bi = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(b, zero), top));
        const __m128i pixels =
            _mm_or_si128(_mm_or_si128(ri, _mm_slli_epi32(gi, 8)), _mm_or_si128(_mm_slli_epi32(bi, 16), alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * std::size_t{x}), pixels);
    }
    for (; x < width; ++x)
    {
        const std::uint32_t pixel = PixelOf(luma[x], u[x], v[x]);
        std::memcpy(out + 4 * std::size_t{x}, &pixel, 4);
    }
}

std::uint16_t Pixel565(std::int32_t luma, std::int32_t d, std::int32_t e)
{
    const std::int32_t l = luma - 16;
    const std::uint32_t r = Clamp255((298 * l + 409 * e + 128) >> 8);
    const std::uint32_t g = Clamp255((298 * l - 100 * d - 208 * e + 128) >> 8);
    const std::uint32_t b = Clamp255((298 * l + 516 * d + 128) >> 8);
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
} // namespace

TheoraFrameBuffers::TheoraFrameBuffers()
{
    locks_[0].Create();
    locks_[1].Create();
}

TheoraFrameBuffers::~TheoraFrameBuffers()
{
    locks_[0].Destroy();
    locks_[1].Destroy();
}

void TheoraFrameBuffers::SetUp(std::uint32_t width, std::uint32_t height)
{
    CriticalSectionGuard first(locks_[0]);
    CriticalSectionGuard second(locks_[1]);
    if (buffers_[0].empty() || layout_.width != width || layout_.height != height)
    {
        layout_ = TheoraFrameLayout::For(width, height);
        for (std::vector<std::uint8_t>& buffer : buffers_)
            buffer.assign(layout_.bufferSize, 0);
    }
    // Every chroma sample the pictures use is filled, also the last one of an
    // odd width, and the first spare row that the last row pair averages in.
    for (std::vector<std::uint8_t>& buffer : buffers_)
    {
        for (std::uint32_t row = 0; row < height; ++row)
            std::memset(buffer.data() + std::size_t{row} * layout_.lumaStride, kBlackLuma, width);
        for (std::uint32_t offset : {layout_.uArrayOffset, layout_.vArrayOffset})
            for (std::uint32_t row = 0; row <= (height >> 1) + 1; ++row)
                std::memset(buffer.data() + offset + std::size_t{row} * layout_.chromaStride, kNeutralChroma,
                            layout_.ChromaWidth());
    }
}

bool TheoraFrameBuffers::Exists()
{
    CriticalSectionGuard guard(locks_[0]);
    return !buffers_[0].empty();
}

TheoraFrameLayout TheoraFrameBuffers::GetLayout()
{
    CriticalSectionGuard guard(locks_[0]);
    return layout_;
}

void TheoraFrameBuffers::Publish(const YuvPicture& picture)
{
    const std::uint32_t index = writeIndex_.load(std::memory_order_acquire) & 1;
    {
        CriticalSectionGuard guard(locks_[index]);
        if (buffers_[index].empty())
            return;
        std::uint8_t* buffer = buffers_[index].data();
        for (std::uint32_t row = 0; row < layout_.height; ++row)
            std::memcpy(buffer + std::size_t{row} * layout_.lumaStride,
                        picture.y + std::ptrdiff_t{picture.yStride} * row, layout_.width);
        const std::pair<const std::uint8_t*, std::uint32_t> chroma[] = {{picture.u, layout_.uArrayOffset},
                                                                         {picture.v, layout_.vArrayOffset}};
        for (const auto& [plane, offset] : chroma)
            for (std::uint32_t row = 0; row < layout_.ChromaHeight(); ++row)
                std::memcpy(buffer + offset + std::size_t{row} * layout_.chromaStride,
                            plane + std::ptrdiff_t{picture.chromaStride} * row, layout_.ChromaWidth());
    }
    writeIndex_.fetch_add(1, std::memory_order_acq_rel);
}

TheoraFrameBuffers::Planes TheoraFrameBuffers::PlanesOf(std::uint32_t index) const
{
    const std::uint8_t* buffer = buffers_[index].data();
    return {buffer, buffer + layout_.uArrayOffset, buffer + layout_.vArrayOffset};
}

template <typename Convert>
bool TheoraFrameBuffers::ConvertPublished(Convert convert)
{
    const std::uint32_t index = (writeIndex_.load(std::memory_order_acquire) + 1) & 1;
    CriticalSectionGuard guard(locks_[index]);
    if (buffers_[index].empty())
        return false;
    convert(index);
    return true;
}

bool TheoraFrameBuffers::CopyFrame(std::uint8_t* rgba, std::uint32_t pitch)
{
    return ConvertPublished([&](std::uint32_t index) { ConvertToRgba(index, rgba, pitch); });
}

bool TheoraFrameBuffers::CopyFrame565(std::uint16_t* pixels, std::uint32_t pitch)
{
    return ConvertPublished([&](std::uint32_t index) { ConvertTo565(index, pixels, pitch); });
}

// Rows go in pairs sharing one chroma row; the odd row of a pair averages it
// with the next chroma row (for the last pair the spare row, neutral from
// the fill). Only the picture's own rows are written: a destination of
// exactly the picture's height has no row below it.
void TheoraFrameBuffers::ConvertToRgba(std::uint32_t index, std::uint8_t* rgba, std::uint32_t pitch) const
{
    const Planes planes = PlanesOf(index);
    const std::uint32_t width = layout_.width;
    const std::uint32_t chromaWidth = layout_.ChromaWidth();
    std::vector<float> samples(2 * std::size_t{chromaWidth});
    std::vector<float> perPixel(2 * std::size_t{width});
    float* uSamples = samples.data();
    float* vSamples = uSamples + chromaWidth;
    float* uPixels = perPixel.data();
    float* vPixels = uPixels + width;

    for (std::uint32_t pair = 0; pair < layout_.ChromaHeight(); ++pair)
    {
        const std::size_t chromaRow = std::size_t{pair} * layout_.chromaStride;
        const std::uint8_t* u0 = planes.u + chromaRow;
        const std::uint8_t* v0 = planes.v + chromaRow;
        const std::uint8_t* u1 = u0 + layout_.chromaStride;
        const std::uint8_t* v1 = v0 + layout_.chromaStride;
        for (std::uint32_t row = 2 * pair; row < std::min(2 * pair + 2, layout_.height); ++row)
        {
            if (row == 2 * pair)
            {
                for (std::uint32_t j = 0; j < chromaWidth; ++j)
                {
                    uSamples[j] = static_cast<float>(u0[j] - 128);
                    vSamples[j] = static_cast<float>(v0[j] - 128);
                }
            }
            else
            {
                for (std::uint32_t j = 0; j < chromaWidth; ++j)
                {
                    uSamples[j] = static_cast<float>((u0[j] - 128) + (u1[j] - 128)) * 0.5f;
                    vSamples[j] = static_cast<float>((v0[j] - 128) + (v1[j] - 128)) * 0.5f;
                }
            }
            SpreadChroma(uSamples, chromaWidth, width, uPixels);
            SpreadChroma(vSamples, chromaWidth, width, vPixels);
            ConvertRow(planes.y + std::size_t{row} * layout_.lumaStride, uPixels, vPixels, width,
                       rgba + std::size_t{row} * pitch);
        }
    }
}

void TheoraFrameBuffers::ConvertTo565(std::uint32_t index, std::uint16_t* pixels, std::uint32_t pitch) const
{
    const Planes planes = PlanesOf(index);
    const std::uint32_t width = layout_.width;
    auto* bytes = reinterpret_cast<std::uint8_t*>(pixels);
    for (std::uint32_t pair = 0; pair < layout_.ChromaHeight(); ++pair)
    {
        const std::size_t chromaRow = std::size_t{pair} * layout_.chromaStride;
        const std::uint8_t* u0 = planes.u + chromaRow;
        const std::uint8_t* v0 = planes.v + chromaRow;
        const std::uint8_t* u1 = u0 + layout_.chromaStride;
        const std::uint8_t* v1 = v0 + layout_.chromaStride;
        for (std::uint32_t row = 2 * pair; row < std::min(2 * pair + 2, layout_.height); ++row)
        {
            const bool lower = row != 2 * pair;
            const std::uint8_t* luma = planes.y + std::size_t{row} * layout_.lumaStride;
            auto* out = reinterpret_cast<std::uint16_t*>(bytes + std::size_t{row} * pitch);
            for (std::uint32_t x = 0; x < width; x += 2)
            {
                const std::uint32_t j = x >> 1;
                const std::int32_t d = (lower ? (u0[j] + u1[j]) >> 1 : u0[j]) - 128;
                const std::int32_t e = (lower ? (v0[j] + v1[j]) >> 1 : v0[j]) - 128;
                out[x] = Pixel565(luma[x], d, e);
                if (x + 1 < width)
                    out[x + 1] = Pixel565(luma[x + 1], d, e);
            }
        }
    }
}
