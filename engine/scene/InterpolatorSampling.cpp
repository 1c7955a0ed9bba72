#include "scene/Interpolator.h"

#include "core/HalfFloat.h"
#include "core/VectorMath.h"
#include "scene/KeyRecord.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// A key as sampling uses it, whatever precision it is stored in.
struct SampledKey
{
    std::int32_t frame;
    Vector4 value;
};

// Records are read by byte offset: the key block gives no alignment.
SampledKey LoadSampledKey(const FullKeyRecord&, const std::uint8_t* records, std::uint32_t index)
{
    FullKeyRecord record;
    std::memcpy(&record, records + std::size_t{index} * sizeof(record), sizeof(record));
    return {record.frame, {record.values[0], record.values[1], record.values[2], record.values[3]}};
}

SampledKey LoadSampledKey(const HalfKeyRecord&, const std::uint8_t* records, std::uint32_t index)
{
    HalfKeyRecord record;
    std::memcpy(&record, records + std::size_t{index} * sizeof(record), sizeof(record));
    return {record.frame,
            {HalfToFloat(record.values[0]), HalfToFloat(record.values[1]), HalfToFloat(record.values[2]),
             HalfToFloat(record.values[3])}};
}

std::int32_t SampledKeyFrame(const FullKeyRecord&, const std::uint8_t* records, std::uint32_t index)
{
    std::int32_t frame;
    std::memcpy(&frame, records + std::size_t{index} * sizeof(FullKeyRecord), sizeof(frame));
    return frame;
}

std::int32_t SampledKeyFrame(const HalfKeyRecord&, const std::uint8_t* records, std::uint32_t index)
{
    std::uint16_t frame;
    std::memcpy(&frame, records + std::size_t{index} * sizeof(HalfKeyRecord), sizeof(frame));
    return frame;
}

// The time truncated toward zero; times beyond the 32-bit range (and NaN,
// which no comparison passes) are held inside it.
std::int32_t TruncatedSampleFrame(float time)
{
    constexpr float kLowest = -2147483648.0f;
    constexpr float kBeyondHighest = 2147483648.0f;
    if (!(time > kLowest))
        return std::numeric_limits<std::int32_t>::min();
    if (time >= kBeyondHighest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(time);
}

Vector4 LerpSampleValues(const Vector4& from, const Vector4& to, float s)
{
    return {from.x + (to.x - from.x) * s, from.y + (to.y - from.y) * s, from.z + (to.z - from.z) * s,
            from.w + (to.w - from.w) * s};
}

// Records 0 .. count of the format Record, the last a copy of key
// count - 1.
template <typename Record>
Vector4 SampleKeyRecords(const std::uint8_t* records, std::uint32_t count, float time, bool rotation)
{
    const Record format{};
    const std::int32_t frame = TruncatedSampleFrame(time);
    if (SampledKeyFrame(format, records, 0) >= frame)
        return LoadSampledKey(format, records, 0).value;
    if (frame >= SampledKeyFrame(format, records, count))
        return LoadSampledKey(format, records, count).value;
    std::uint32_t low = 0;
    std::uint32_t high = count;
    while (high - low > 1)
    {
        const std::uint32_t middle = low + (high - low) / 2;
        if (SampledKeyFrame(format, records, middle) < frame)
            low = middle;
        else
            high = middle;
    }
    const std::uint32_t index = frame < SampledKeyFrame(format, records, high) ? low : high;
    const SampledKey key = LoadSampledKey(format, records, index);
    const SampledKey next = LoadSampledKey(format, records, index + 1);
    if (next.frame == key.frame)
        return key.value;
    const float s = (time - static_cast<float>(key.frame)) / static_cast<float>(std::int64_t{next.frame} - key.frame);
    return rotation ? QuaternionSlerp(key.value, next.value, s) : LerpSampleValues(key.value, next.value, s);
}

constexpr Vector4 kIdentityRotation = {0.0f, 0.0f, 0.0f, 1.0f};

// Per axis x, y, z: a zeroing bit wins over a reference bit.
void ApplyRootMotionTranslation(Vector4& translation, const Vector4& reference, std::uint32_t flags)
{
    using namespace RootMotionFlags;
    float* axes[3] = {&translation.x, &translation.y, &translation.z};
    const float referenceAxes[3] = {reference.x, reference.y, reference.z};
    for (std::uint32_t axis = 0; axis < 3; ++axis)
    {
        if ((flags & (kZeroTranslationX << axis)) != 0)
            *axes[axis] = 0.0f;
        else if ((flags & (kReferenceTranslationX << axis)) != 0)
            *axes[axis] = referenceAxes[axis];
    }
}
} // namespace

Vector4 Interpolator::SampleTrack(Track track, float time) const
{
    const std::uint8_t* records = GetTrackRecords(track);
    if (records == nullptr)
    {
        if (track == kScale)
            return baseScale_;
        return track == kRotation ? baseRotation_ : baseTranslation_;
    }
    const bool rotation = track == kRotation;
    if (halfFormat_)
        return SampleKeyRecords<HalfKeyRecord>(records, counts_[track], time, rotation);
    return SampleKeyRecords<FullKeyRecord>(records, counts_[track], time, rotation);
}

void Interpolator::SampleTransform(float time, TransformSample& out, std::uint32_t flags) const
{
    if (keyBlock_.empty() || time <= static_cast<float>(firstKeyFrame_))
    {
        out.scale = baseScale_;
        out.rotation = baseRotation_;
        out.translation = baseTranslation_;
    }
    else
    {
        out.scale = SampleTrack(kScale, time);
        out.rotation = SampleTrack(kRotation, time);
        out.translation = SampleTrack(kTranslation, time);
    }
    if (flags != 0)
        ApplyRootMotion(out, flags);
}

void Interpolator::SampleMatrix(float time, Matrix4& out, std::uint32_t flags) const
{
    if (keyBlock_.empty() || time <= static_cast<float>(firstKeyFrame_))
        out = baseMatrix_;
    else
        out = ComposeTransformMatrix(SampleTrack(kScale, time), SampleTrack(kRotation, time),
                                     SampleTrack(kTranslation, time));
    if (flags != 0)
        ApplyRootMotion(out, flags);
}

void Interpolator::ApplyRootMotion(TransformSample& sample, std::uint32_t flags) const
{
    using namespace RootMotionFlags;
    TransformSample reference{};
    const bool referenced = (flags & kAnyReference) != 0;
    if (referenced)
        SampleTransform(static_cast<float>(ReferenceFrame(flags)), reference, 0);
    if ((flags & kZeroRotation) != 0)
        sample.rotation = kIdentityRotation;
    else if (referenced && (flags & kReferenceRotation) != 0)
        sample.rotation = reference.rotation;
    ApplyRootMotionTranslation(sample.translation, reference.translation, flags);
}

void Interpolator::ApplyRootMotion(Matrix4& matrix, std::uint32_t flags) const
{
    using namespace RootMotionFlags;
    const bool referenced = (flags & kAnyReference) != 0;
    TransformSample reference{};
    if (referenced)
        SampleTransform(static_cast<float>(ReferenceFrame(flags)), reference, 0);
    const bool zeroRotation = (flags & kZeroRotation) != 0;
    if (zeroRotation || (referenced && (flags & kReferenceRotation) != 0))
    {
        Vector4 scale;
        Vector4 rotation;
        Vector4 translation;
        DecomposeMatrixToQuaternion(matrix, scale, rotation, translation);
        matrix = ComposeTransformMatrix(scale, zeroRotation ? kIdentityRotation : reference.rotation, translation);
    }
    ApplyRootMotionTranslation(matrix.rows[3], reference.translation, flags);
}
