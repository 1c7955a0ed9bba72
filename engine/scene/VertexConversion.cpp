#include "scene/VertexConversion.h"

#include <array>
#include <bit>
#include <cstring>
#include <emmintrin.h>
#include <initializer_list>
#include <iterator>

namespace
{
enum class DirectionCopy
{
    Unchanged,
    Stored,
};

// Runs are a few floats long: a copy of one of those sizes is a move of a
// known length, which needs no call.
template <std::uint32_t... kKnownSizes>
void CopyRunBytes(std::uint8_t* to, const std::uint8_t* from, std::uint32_t bytes)
{
    const bool known = ((bytes == kKnownSizes && (std::memmove(to, from, kKnownSizes), true)) || ...);
    if (!known)
        std::memmove(to, from, bytes);
}

// The x, y and z a vertex record with reversed words starts with.
std::array<float, 3> ReversedPosition(const std::uint8_t* source)
{
    std::uint32_t words[3];
    std::memcpy(words, source, sizeof words);
    return {std::bit_cast<float>(__builtin_bswap32(words[0])), std::bit_cast<float>(__builtin_bswap32(words[1])),
            std::bit_cast<float>(__builtin_bswap32(words[2]))};
}

// Four words with the bytes of each reversed, stored and handed back.
__m128i CopyReversedQuad(std::uint8_t* to, const std::uint8_t* from)
{
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i halves = _mm_or_si128(_mm_slli_epi16(words, 8), _mm_srli_epi16(words, 8));
    const __m128i turned = _mm_shufflehi_epi16(_mm_shufflelo_epi16(halves, 0xB1), 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), turned);
    return turned;
}

template <std::uint32_t kWords>
void CopyReversedWordsOf(std::uint8_t* to, const std::uint8_t* from)
{
    std::uint32_t words[kWords];
    std::memcpy(words, from, sizeof words);
    for (std::uint32_t& word : words)
        word = __builtin_bswap32(word);
    std::memcpy(to, words, sizeof words);
}

// Copies words 4-byte words, reversing the bytes of each; the usual run
// lengths are unrolled.
template <std::uint32_t... kKnownWords>
void CopyReversedWords(std::uint8_t* to, const std::uint8_t* from, std::uint32_t words)
{
    const bool known = ((words == kKnownWords && (CopyReversedWordsOf<kKnownWords>(to, from), true)) || ...);
    if (known)
        return;
    for (std::uint32_t word = 0; word < words; ++word)
        CopyReversedWordsOf<1>(to + word * 4, from + word * 4);
}

// One stretch of a vertex record: bytes copied from the source, zeroed, or
// direction words stored anew.
struct VertexCopyRun
{
    enum class Kind : std::uint8_t
    {
        Copy,
        Zero,
        Direction,
    };
    std::uint32_t source = 0;
    std::uint32_t destination = 0;
    std::uint32_t bytes = 0;
    Kind kind = Kind::Copy;
};

// What happens to one vertex, worked out once for the whole walk, with
// neighbouring copies and zeroed stretches joined.
class VertexCopyPlan
{
public:
    VertexCopyPlan(VertexFormat destinationFormat, VertexFormat sourceFormat, DirectionCopy copy,
                   DirectionStorage storage)
    {
        // Packed words are stored as they stand.
        const bool storesDirections = copy == DirectionCopy::Stored && storage != DirectionStorage::Packed10;
        Add({0, 0, kVertexPositionBytes, VertexCopyRun::Kind::Copy});
        std::uint32_t source = kVertexPositionBytes;
        std::uint32_t destination = kVertexPositionBytes;
        for (const VertexAttribute& attribute : kVertexAttributes)
        {
            const bool inDestination = (destinationFormat & attribute.bit) != 0;
            const bool inSource = (sourceFormat & attribute.bit) != 0;
            if (inDestination)
            {
                VertexCopyRun::Kind kind = VertexCopyRun::Kind::Zero;
                if (inSource)
                    kind = attribute.direction && storesDirections ? VertexCopyRun::Kind::Direction
                                                                   : VertexCopyRun::Kind::Copy;
                Add({source, destination, attribute.bytes, kind});
            }
            destination += inDestination ? attribute.bytes : 0;
            source += inSource ? attribute.bytes : 0;
        }
        sourceStride_ = source;
        destinationStride_ = destination;
    }

    // Whether a vertex is its source record byte for byte.
    bool IsPlainCopy() const
    {
        return count_ == 1 && runs_[0].kind == VertexCopyRun::Kind::Copy && sourceStride_ == destinationStride_;
    }

    // Grows extent, when given, by every vertex written.
    void Run(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t count, DirectionStorage storage,
             PositionExtent* extent) const
    {
        if (IsPlainCopy())
        {
            std::memmove(destination, source, std::size_t{count} * sourceStride_);
            if (extent != nullptr)
                for (std::uint32_t vertex = 0; vertex < count; ++vertex)
                    extent->Add(destination + std::size_t{vertex} * destinationStride_);
            return;
        }
        for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        {
            WriteVertex<false>(destination, source, storage);
            if (extent != nullptr)
                extent->Add(destination);
            destination += destinationStride_;
            source += sourceStride_;
        }
    }

    // The walk of Run from a source whose 4-byte words have their bytes
    // reversed; every run is whole words, so each word is turned as it is
    // copied. The position is measured from the turned source words.
    void RunReversed(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t count,
                     DirectionStorage storage, PositionExtent& extent) const
    {
        if (!RunReversedPrefix<3, 4, 5, 6, 7, 8, 9, 10>(destination, source, count, extent))
            RunReversedRuns(destination, source, count, storage, extent);
    }

private:

    // A destination vertex that is the first words of the source's, the
    // usual case of a target format that drops trailing attributes: with the
    // length known the turns run four words at a time.
    template <std::uint32_t... kKnownWords>
    bool RunReversedPrefix(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t count,
                           PositionExtent& extent) const
    {
        const VertexCopyRun& run = runs_[0];
        if (count_ != 1 || run.kind != VertexCopyRun::Kind::Copy || run.source != 0 || run.destination != 0)
            return false;
        const std::uint32_t words = run.bytes / 4;
        return ((words == kKnownWords &&
                 (RunReversedPrefixOf<kKnownWords>(destination, source, count, extent), true)) ||
                ...);
    }

    // Each walk stays a function of its own: folded together into their
    // caller they outgrow the compiler's inlining, and the per-vertex
    // helpers turn into calls.
    template <std::uint32_t kWords>
        requires(kWords >= 4)
    [[gnu::noinline]] void RunReversedPrefixOf(std::uint8_t* destination, const std::uint8_t* source,
                                               std::uint32_t count, PositionExtent& extent) const
    {
        // The position is the first three lanes of the first four words;
        // the fourth lane's bounds are never read. The lanes fold vertex by
        // vertex with the comparisons PositionExtent::Add makes, so the
        // corners come out bit for bit the same.
        __m128 low = LoadCorner(extent.GetMinimum());
        __m128 high = LoadCorner(extent.GetMaximum());
        const std::uint32_t sourceStride = sourceStride_;
        const std::uint32_t destinationStride = destinationStride_;
        for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        {
            const __m128i first = CopyReversedQuad(destination, source);
            for (std::uint32_t word = 4; word + 4 <= kWords; word += 4)
                CopyReversedQuad(destination + word * 4, source + word * 4);
            if constexpr (kWords % 4 != 0)
                CopyReversedWordsOf<kWords % 4>(destination + (kWords - kWords % 4) * 4,
                                                source + (kWords - kWords % 4) * 4);
            const __m128 position = _mm_castsi128_ps(first);
            low = _mm_min_ps(position, low);
            high = _mm_max_ps(position, high);
            destination += destinationStride;
            source += sourceStride;
        }
        extent = PositionExtent(StoreCorner(low, extent.GetMinimum().w), StoreCorner(high, extent.GetMaximum().w));
    }

    // Three words: the position alone, too short for a four-word load.
    template <std::uint32_t kWords>
        requires(kWords < 4)
    [[gnu::noinline]] void RunReversedPrefixOf(std::uint8_t* destination, const std::uint8_t* source,
                                               std::uint32_t count, PositionExtent& extent) const
    {
        PositionExtent measured = extent;
        for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        {
            CopyReversedWordsOf<kWords>(destination, source);
            const std::array<float, 3> position = ReversedPosition(source);
            measured.Add(position[0], position[1], position[2]);
            destination += destinationStride_;
            source += sourceStride_;
        }
        extent = measured;
    }

    static __m128 LoadCorner(const Vector4& corner) { return _mm_setr_ps(corner.x, corner.y, corner.z, 0.0f); }

    static Vector4 StoreCorner(__m128 lanes, float w)
    {
        float values[4];
        _mm_storeu_ps(values, lanes);
        return Vector4{values[0], values[1], values[2], w};
    }

    [[gnu::noinline]] void RunReversedRuns(std::uint8_t* destination, const std::uint8_t* source,
                                           std::uint32_t count, DirectionStorage storage, PositionExtent& extent) const
    {
        PositionExtent measured = extent;
        for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        {
            WriteVertex<true>(destination, source, storage);
            const std::array<float, 3> position = ReversedPosition(source);
            measured.Add(position[0], position[1], position[2]);
            destination += destinationStride_;
            source += sourceStride_;
        }
        extent = measured;
    }

    // One vertex run by run, from a source in machine order or with its
    // words reversed.
    template <bool kReversed>
    void WriteVertex(std::uint8_t* destination, const std::uint8_t* source, DirectionStorage storage) const
    {
        for (std::size_t index = 0; index < count_; ++index)
        {
            const VertexCopyRun& run = runs_[index];
            std::uint8_t* to = destination + run.destination;
            const std::uint8_t* from = source + run.source;
            if (run.kind == VertexCopyRun::Kind::Copy)
            {
                if constexpr (kReversed)
                    CopyReversedWords<1, 2, 3, 4, 5, 6, 8>(to, from, run.bytes / 4);
                else
                    CopyRunBytes<4, 8, 12, 16, 20, 24, 32>(to, from, run.bytes);
            }
            else if (run.kind == VertexCopyRun::Kind::Zero)
                std::memset(to, 0, run.bytes);
            else
            {
                std::uint32_t word;
                std::memcpy(&word, from, sizeof(word));
                if constexpr (kReversed)
                    word = __builtin_bswap32(word);
                word = StoreDirection(word, storage);
                std::memcpy(to, &word, sizeof(word));
            }
        }
    }

    void Add(const VertexCopyRun& run)
    {
        if (count_ != 0)
        {
            VertexCopyRun& last = runs_[count_ - 1];
            const bool joins = last.kind == run.kind && run.kind != VertexCopyRun::Kind::Direction &&
                               last.destination + last.bytes == run.destination &&
                               (run.kind == VertexCopyRun::Kind::Zero || last.source + last.bytes == run.source);
            if (joins)
            {
                last.bytes += run.bytes;
                return;
            }
        }
        runs_[count_++] = run;
    }

    std::array<VertexCopyRun, std::size(kVertexAttributes) + 1> runs_{};
    std::size_t count_ = 0;
    std::uint32_t sourceStride_ = 0;
    std::uint32_t destinationStride_ = 0;
};

// The source may be the destination block when the formats are equal: then
// every attribute is copied onto itself.
void WalkVertices(std::uint8_t* destination, VertexFormat destinationFormat, const std::uint8_t* source,
                  VertexFormat sourceFormat, std::uint32_t count, DirectionCopy copy, DirectionStorage storage,
                  PositionExtent* extent = nullptr)
{
    if (count == 0)
        return;
    const VertexCopyPlan plan(destinationFormat & 0xFFFF, sourceFormat & 0xFFFF, copy, storage);
    plan.Run(destination, source, count, storage, extent);
}
} // namespace

void ConvertVertices(void* destination, VertexFormat destinationFormat, const void* source,
                     VertexFormat sourceFormat, std::uint32_t count)
{
    ConvertVerticesFor(GetDirectionStorage(), destination, destinationFormat, source, sourceFormat, count);
}

void ConvertVerticesFor(DirectionStorage storage, void* destination, VertexFormat destinationFormat,
                        const void* source, VertexFormat sourceFormat, std::uint32_t count)
{
    WalkVertices(static_cast<std::uint8_t*>(destination), destinationFormat, static_cast<const std::uint8_t*>(source),
                 sourceFormat, count, DirectionCopy::Stored, storage);
}

void ConvertVerticesFor(DirectionStorage storage, void* destination, VertexFormat destinationFormat,
                        const void* source, VertexFormat sourceFormat, std::uint32_t count, PositionExtent& extent)
{
    WalkVertices(static_cast<std::uint8_t*>(destination), destinationFormat, static_cast<const std::uint8_t*>(source),
                 sourceFormat, count, DirectionCopy::Stored, storage, &extent);
}

void ConvertReversedVerticesFor(DirectionStorage storage, void* destination, VertexFormat destinationFormat,
                                const void* source, VertexFormat sourceFormat, std::uint32_t count,
                                PositionExtent& extent)
{
    if (count == 0)
        return;
    const VertexCopyPlan plan(destinationFormat & 0xFFFF, sourceFormat & 0xFFFF, DirectionCopy::Stored, storage);
    plan.RunReversed(static_cast<std::uint8_t*>(destination), static_cast<const std::uint8_t*>(source), count,
                     storage, extent);
}

void CopyVertices(void* destination, VertexFormat destinationFormat, const void* source, VertexFormat sourceFormat,
                  std::uint32_t count)
{
    WalkVertices(static_cast<std::uint8_t*>(destination), destinationFormat, static_cast<const std::uint8_t*>(source),
                 sourceFormat, count, DirectionCopy::Unchanged, DirectionStorage::Packed10);
}

void RestoreDirections(void* vertices, VertexFormat format, std::uint32_t count, DirectionStorage storage)
{
    if (storage == DirectionStorage::Packed10)
        return;
    const std::uint32_t stride = GetVertexSize(format);
    auto* vertex = static_cast<std::uint8_t*>(vertices);
    for (std::uint32_t index = 0; index < count; ++index, vertex += stride)
    {
        for (const VertexFormat bit : {FVF_NORMAL, FVF_TANGENT, FVF_BINORMAL})
        {
            if ((format & bit) == 0)
                continue;
            std::uint8_t* field = vertex + GetAttributeOffset(format, bit);
            std::uint32_t word;
            std::memcpy(&word, field, sizeof(word));
            word = RestoreDirection(word, storage);
            std::memcpy(field, &word, sizeof(word));
        }
    }
}
