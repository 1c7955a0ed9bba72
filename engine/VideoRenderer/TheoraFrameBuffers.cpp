#include "VideoRenderer/TheoraFrameBuffers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <immintrin.h>

namespace
{
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kNeutralChroma = 128;

// Clamps to [0, 255] and rounds to the nearest integer, ties to even: added
// to 1.5 x 2^23, a float in that range keeps its rounded value in the low
// mantissa bits.
std::uint32_t ToByteBits(float value)
{
    const float clamped = std::min(std::max(value, 0.0f), 255.0f);
    return std::bit_cast<std::uint32_t>(clamped + 12582912.0f) & 0xFF;
}

std::uint8_t Clamp255(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

std::uint32_t PixelOf(float y, float u, float v)
{
    return ToByteBits(y + 1.403f * v) | (ToByteBits(y - 0.344f * u - 0.714f * v) << 8) |
           (ToByteBits(y + 1.77f * u) << 16) | 0xFF000000u;
}

// Room past a chroma row's samples; it stays zero, so whole vectors can be
// loaded.
constexpr std::uint32_t kChromaRowSlack = 16;

// Inlined into each of the forms below, so that the compiler vectorizes the
// loops for the processor each is chosen for.
[[gnu::always_inline]] inline void DoubledChromaRowBody(const std::uint8_t* upper, const std::uint8_t* lower,
                                                        std::uint32_t chromaWidth, std::int16_t* out)
{
    if (lower == nullptr)
        for (std::uint32_t j = 0; j < chromaWidth; ++j)
            out[j] = static_cast<std::int16_t>(2 * (upper[j] - 128));
    else
        for (std::uint32_t j = 0; j < chromaWidth; ++j)
            out[j] = static_cast<std::int16_t>(upper[j] + lower[j] - 256);
    out[chromaWidth] = out[chromaWidth - 1];
}

void DoubledChromaRowSse2(const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t chromaWidth,
                          std::int16_t* out)
{
    DoubledChromaRowBody(upper, lower, chromaWidth, out);
}

__attribute__((target("avx2"))) void DoubledChromaRowAvx2(const std::uint8_t* upper, const std::uint8_t* lower,
                                                          std::uint32_t chromaWidth, std::int16_t* out)
{
    DoubledChromaRowBody(upper, lower, chromaWidth, out);
}

__attribute__((target("avx512f,avx512bw"))) void DoubledChromaRowAvx512(const std::uint8_t* upper,
                                                                        const std::uint8_t* lower,
                                                                        std::uint32_t chromaWidth, std::int16_t* out)
{
    DoubledChromaRowBody(upper, lower, chromaWidth, out);
}

// Four times the centred chroma of pixel x, exact in a float: even pixels
// take their sample, odd ones the mean of their two neighbours.
std::int32_t QuadrupledChroma(const std::int16_t* doubled, std::uint32_t x)
{
    const std::uint32_t j = x >> 1;
    return (x & 1) != 0 ? doubled[j] + doubled[j + 1] : 2 * doubled[j];
}

// The vector loops compute PixelOf's operations in the same order. Their
// chroma is four times the value and the factors a quarter: both exact, so
// every product rounds to the same float. Converting to integers rounds to
// nearest even as ToByteBits does, and the saturating packs clamp after
// rounding, which gives the same bytes as clamping before it.
struct QuarterFactors
{
    static constexpr float kRedV = 1.403f * 0.25f;
    static constexpr float kGreenU = 0.344f * 0.25f;
    static constexpr float kGreenV = 0.714f * 0.25f;
    static constexpr float kBlueU = 1.77f * 0.25f;
};

// Eight pixels at a time with SSE2.
std::uint32_t ConvertRowSse2(const std::uint8_t* luma, const std::int16_t* u, const std::int16_t* v,
                             std::uint32_t width, std::uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi16(255);
    const auto quadrupled = [](const std::int16_t* doubled) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(doubled));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(doubled + 1));
        return _mm_unpacklo_epi16(_mm_add_epi16(a, a), _mm_add_epi16(a, b));
    };
    const auto channels = [&](__m128 y, __m128 cu, __m128 cv, __m128i* r, __m128i* g, __m128i* b) {
        *r = _mm_cvtps_epi32(_mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(QuarterFactors::kRedV), cv)));
        *g = _mm_cvtps_epi32(_mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(QuarterFactors::kGreenU), cu)),
                                        _mm_mul_ps(_mm_set1_ps(QuarterFactors::kGreenV), cv)));
        *b = _mm_cvtps_epi32(_mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(QuarterFactors::kBlueU), cu)));
    };
    std::uint32_t x = 0;
    for (; x + 8 <= width; x += 8)
    {
        const __m128i qu = quadrupled(u + x / 2);
        const __m128i qv = quadrupled(v + x / 2);
        const __m128i y16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma + x)), zero);
        __m128i r[2], g[2], b[2];
        for (int half = 0; half < 2; ++half)
        {
            const __m128i y32 = half == 0 ? _mm_unpacklo_epi16(y16, zero) : _mm_unpackhi_epi16(y16, zero);
            const __m128i u32 = half == 0 ? _mm_unpacklo_epi16(qu, qu) : _mm_unpackhi_epi16(qu, qu);
            const __m128i v32 = half == 0 ? _mm_unpacklo_epi16(qv, qv) : _mm_unpackhi_epi16(qv, qv);
            channels(_mm_cvtepi32_ps(y32), _mm_cvtepi32_ps(_mm_srai_epi32(u32, 16)),
                     _mm_cvtepi32_ps(_mm_srai_epi32(v32, 16)), &r[half], &g[half], &b[half]);
        }
        const __m128i rg = _mm_packus_epi16(_mm_packs_epi32(r[0], r[1]), _mm_packs_epi32(g[0], g[1]));
        const __m128i ba = _mm_packus_epi16(_mm_packs_epi32(b[0], b[1]), alpha);
        const __m128i rgPairs = _mm_unpacklo_epi8(rg, _mm_srli_si128(rg, 8));
        const __m128i baPairs = _mm_unpacklo_epi8(ba, _mm_srli_si128(ba, 8));
        auto* target = reinterpret_cast<__m128i*>(out + 4 * std::size_t{x});
        _mm_storeu_si128(target, _mm_unpacklo_epi16(rgPairs, baPairs));
        _mm_storeu_si128(target + 1, _mm_unpackhi_epi16(rgPairs, baPairs));
    }
    return x;
}

// Sixteen pixels at a time with AVX2, for processors that have it.
__attribute__((target("avx2"))) std::uint32_t ConvertRowAvx2(const std::uint8_t* luma, const std::int16_t* u,
                                                             const std::int16_t* v, std::uint32_t width,
                                                             std::uint8_t* out)
{
    const __m256i alpha = _mm256_set1_epi32(255);
    // Each 128-bit lane holds R0-3 G0-3 B0-3 A0-3; this makes it four pixels.
    const __m256i interleave =
        _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14,
                         3, 7, 11, 15);
    const __m256 redV = _mm256_set1_ps(QuarterFactors::kRedV);
    const __m256 greenU = _mm256_set1_ps(QuarterFactors::kGreenU);
    const __m256 greenV = _mm256_set1_ps(QuarterFactors::kGreenV);
    const __m256 blueU = _mm256_set1_ps(QuarterFactors::kBlueU);
    std::uint32_t x = 0;
    for (; x + 16 <= width; x += 16)
    {
        const __m128i au = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x / 2));
        const __m128i bu = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x / 2 + 1));
        const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x / 2));
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x / 2 + 1));
        const __m128i evenU = _mm_add_epi16(au, au);
        const __m128i oddU = _mm_add_epi16(au, bu);
        const __m128i evenV = _mm_add_epi16(av, av);
        const __m128i oddV = _mm_add_epi16(av, bv);
        const __m128i qu[2] = {_mm_unpacklo_epi16(evenU, oddU), _mm_unpackhi_epi16(evenU, oddU)};
        const __m128i qv[2] = {_mm_unpacklo_epi16(evenV, oddV), _mm_unpackhi_epi16(evenV, oddV)};
        for (int half = 0; half < 2; ++half)
        {
            const std::uint32_t first = x + 8 * static_cast<std::uint32_t>(half);
            const __m256 y = _mm256_cvtepi32_ps(
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma + first))));
            const __m256 cu = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(qu[half]));
            const __m256 cv = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(qv[half]));
            const __m256i r = _mm256_cvtps_epi32(_mm256_add_ps(y, _mm256_mul_ps(redV, cv)));
            const __m256i g = _mm256_cvtps_epi32(
                _mm256_sub_ps(_mm256_sub_ps(y, _mm256_mul_ps(greenU, cu)), _mm256_mul_ps(greenV, cv)));
            const __m256i b = _mm256_cvtps_epi32(_mm256_add_ps(y, _mm256_mul_ps(blueU, cu)));
            const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(r, g), _mm256_packs_epi32(b, alpha));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * std::size_t{first}),
                                _mm256_shuffle_epi8(bytes, interleave));
        }
    }
    return x;
}

// The AVX-512 loop's operations, in their zero-masked forms with every lane
// selected: GCC's unmasked forms start from an undefined vector and warn
// of it.
constexpr __mmask16 kAllLanes = 0xFFFF;

// Sixteen pixels' quadrupled chroma as floats.
__attribute__((target("avx512f,avx512bw"))) inline __m512 QuadrupledChroma16(const std::int16_t* doubled)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(doubled));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(doubled + 1));
    const __m128i even = _mm_add_epi16(a, a);
    const __m128i odd = _mm_add_epi16(a, b);
    const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(even, odd)),
                                                   _mm_unpackhi_epi16(even, odd), 1);
    return _mm512_maskz_cvtepi32_ps(kAllLanes, _mm512_maskz_cvtepi16_epi32(kAllLanes, pixels));
}

// A product kept apart from the sum it goes into: AVX-512 brings fused
// multiply-add, which rounds once and would change pixels.
__attribute__((target("avx512f,avx512bw"))) inline __m512 RoundedProduct(__m512 factor, __m512 value)
{
    __m512 product = _mm512_mul_ps(factor, value);
    asm("" : "+v"(product));
    return product;
}

// Sixteen pixels a vector with AVX-512, for processors that have it.
__attribute__((target("avx512f,avx512bw"))) std::uint32_t ConvertRowAvx512(const std::uint8_t* luma,
                                                                          const std::int16_t* u,
                                                                          const std::int16_t* v,
                                                                          std::uint32_t width, std::uint8_t* out)
{
    const __m512i alpha = _mm512_set1_epi32(255);
    // Each 128-bit lane holds R0-3 G0-3 B0-3 A0-3; this makes it four pixels.
    const __m512i interleave = _mm512_set4_epi32(0x0F0B0703, 0x0E0A0602, 0x0D090501, 0x0C080400);
    const __m512 redV = _mm512_set1_ps(QuarterFactors::kRedV);
    const __m512 greenU = _mm512_set1_ps(QuarterFactors::kGreenU);
    const __m512 greenV = _mm512_set1_ps(QuarterFactors::kGreenV);
    const __m512 blueU = _mm512_set1_ps(QuarterFactors::kBlueU);
    std::uint32_t x = 0;
    for (; x + 16 <= width; x += 16)
    {
        const __m512 y = _mm512_maskz_cvtepi32_ps(
            kAllLanes,
            _mm512_maskz_cvtepu8_epi32(kAllLanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + x))));
        const __m512 cu = QuadrupledChroma16(u + x / 2);
        const __m512 cv = QuadrupledChroma16(v + x / 2);
        const __m512i r = _mm512_maskz_cvtps_epi32(kAllLanes, _mm512_add_ps(y, RoundedProduct(redV, cv)));
        const __m512i g = _mm512_maskz_cvtps_epi32(
            kAllLanes, _mm512_sub_ps(_mm512_sub_ps(y, RoundedProduct(greenU, cu)), RoundedProduct(greenV, cv)));
        const __m512i b = _mm512_maskz_cvtps_epi32(kAllLanes, _mm512_add_ps(y, RoundedProduct(blueU, cu)));
        const __m512i bytes = _mm512_packus_epi16(_mm512_packs_epi32(r, g), _mm512_packs_epi32(b, alpha));
        _mm512_storeu_si512(out + 4 * std::size_t{x}, _mm512_shuffle_epi8(bytes, interleave));
    }
    return x;
}

using RowKernel = std::uint32_t (*)(const std::uint8_t*, const std::int16_t*, const std::int16_t*, std::uint32_t,
                                   std::uint8_t*);
using ChromaKernel = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint32_t, std::int16_t*);

// The row's chroma preparation and pixel loop for the widest vectors the
// processor has.
struct RowKernels
{
    ChromaKernel chroma;
    RowKernel pixels;
};

RowKernels FastestRowKernels()
{
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return {DoubledChromaRowAvx512, ConvertRowAvx512};
    if (__builtin_cpu_supports("avx2"))
        return {DoubledChromaRowAvx2, ConvertRowAvx2};
    return {DoubledChromaRowSse2, ConvertRowSse2};
}

const RowKernels& Kernels()
{
    static const RowKernels kernels = FastestRowKernels();
    return kernels;
}

// One row's chroma for the pixel loop, in integers: twice the centred
// sample, from the row's own samples for the upper row of a pair and the sum
// of its two rows for the lower. The last sample is repeated once more:
// the right neighbour of an even width's last pixel.
void DoubledChromaRow(const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t chromaWidth,
                      std::int16_t* out)
{
    Kernels().chroma(upper, lower, chromaWidth, out);
}

// Each pixel is one little-endian word of the bytes R, G, B, 255.
void ConvertRow(const std::uint8_t* luma, const std::int16_t* u, const std::int16_t* v, std::uint32_t width,
                std::uint8_t* out)
{
    std::uint32_t x = Kernels().pixels(luma, u, v, width, out);
    for (; x < width; ++x)
    {
        const std::uint32_t pixel = PixelOf(luma[x], static_cast<float>(QuadrupledChroma(u, x)) * 0.25f,
                                            static_cast<float>(QuadrupledChroma(v, x)) * 0.25f);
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
    const std::size_t rowLength = std::size_t{chromaWidth} + kChromaRowSlack;
    std::vector<std::int16_t> chroma(2 * rowLength, 0);
    std::int16_t* uRow = chroma.data();
    std::int16_t* vRow = uRow + rowLength;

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
            DoubledChromaRow(u0, lower ? u1 : nullptr, chromaWidth, uRow);
            DoubledChromaRow(v0, lower ? v1 : nullptr, chromaWidth, vRow);
            ConvertRow(planes.y + std::size_t{row} * layout_.lumaStride, uRow, vRow, width,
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
