#include "scene/Interpolator.h"

#include "core/HalfFloat.h"
#include "core/VectorMath.h"
#include "scene/KeyRecord.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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

// Records are read by byte offset: the key block gives no alignment. The
// values are loaded straight from the block, not through a copy of the
// whole record, which the processor could not forward to the vector load.
SampledKey LoadSampledKey(const FullKeyRecord&, const std::uint8_t* records, std::uint32_t index)
{
    const std::uint8_t* record = records + std::size_t{index} * sizeof(FullKeyRecord);
    SampledKey key;
    std::memcpy(&key.frame, record + offsetof(FullKeyRecord, frame), sizeof(key.frame));
    std::memcpy(&key.value, record + offsetof(FullKeyRecord, values), sizeof(key.value));
    return key;
}

SampledKey LoadSampledKey(const HalfKeyRecord&, const std::uint8_t* records, std::uint32_t index)
{
    const std::uint8_t* record = records + std::size_t{index} * sizeof(HalfKeyRecord);
    std::uint16_t frame;
    std::uint16_t values[4];
    std::memcpy(&frame, record + offsetof(HalfKeyRecord, frame), sizeof(frame));
    std::memcpy(values, record + offsetof(HalfKeyRecord, values), sizeof(values));
    return {frame, {HalfToFloat(values[0]), HalfToFloat(values[1]), HalfToFloat(values[2]), HalfToFloat(values[3])}};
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
// count - 1; a rotation track gives the arc from each key to the next. The
// result is written, not returned: the caller's storage takes it in one
// store.
template <typename Record>
void SampleKeyRecords(const std::uint8_t* records, std::uint32_t count, float time, const QuaternionArc* arcs,
                      Vector4& out)
{
    const Record format{};
    const std::int32_t frame = TruncatedSampleFrame(time);
    if (SampledKeyFrame(format, records, 0) >= frame)
    {
        out = LoadSampledKey(format, records, 0).value;
        return;
    }
    if (frame >= SampledKeyFrame(format, records, count))
    {
        out = LoadSampledKey(format, records, count).value;
        return;
    }
    // The first key from 1 on whose frame is not below the truncated one:
    // key 0 lies below it and the copy of the last key does not.
    // A plain binary search: the iota view does not build with clang's
    // reading of the standard library's ranges. The last key's frame is
    // above the truncated one, so the search ends within 1..count.
    std::uint32_t low = 1;
    std::uint32_t high = count;
    while (low < high)
    {
        const std::uint32_t middle = low + (high - low) / 2;
        if (SampledKeyFrame(format, records, middle) < frame)
            low = middle + 1;
        else
            high = middle;
    }
    const std::uint32_t index = frame < SampledKeyFrame(format, records, high) ? high - 1 : high;
    const SampledKey key = LoadSampledKey(format, records, index);
    const SampledKey next = LoadSampledKey(format, records, index + 1);
    if (next.frame == key.frame)
    {
        out = key.value;
        return;
    }
    const float span = static_cast<float>(std::int64_t{next.frame} - key.frame);
    const float s = (time - static_cast<float>(key.frame)) / span;
    out = arcs != nullptr ? QuaternionSlerpAlong(key.value, next.value, arcs[index], s)
                          : LerpSampleValues(key.value, next.value, s);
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

// The arc from each of count keys to the record after it.
template <typename Record>
void MeasureArcs(const std::uint8_t* records, std::uint32_t count, std::vector<QuaternionArc>& arcs)
{
    const Record format{};
    arcs.resize(count);
    for (std::uint32_t index = 0; index < count; ++index)
        arcs[index] = MeasureQuaternionArc(LoadSampledKey(format, records, index).value,
                                           LoadSampledKey(format, records, index + 1).value);
}
} // namespace

void Interpolator::MeasureRotationArcs()
{
    rotationArcs_.clear();
    const std::uint8_t* records = GetTrackRecords(kRotation);
    if (records == nullptr)
        return;
    if (halfFormat_)
        MeasureArcs<HalfKeyRecord>(records, counts_[kRotation], rotationArcs_);
    else
        MeasureArcs<FullKeyRecord>(records, counts_[kRotation], rotationArcs_);
    rotationArcs_.shrink_to_fit();
}

void Interpolator::SampleTrack(Track track, float time, Vector4& out) const
{
    const std::uint8_t* records = GetTrackRecords(track);
    if (records == nullptr)
    {
        if (track == kScale)
            out = baseScale_;
        else
            out = track == kRotation ? baseRotation_ : baseTranslation_;
        return;
    }
    const QuaternionArc* arcs = track == kRotation ? rotationArcs_.data() : nullptr;
    if (halfFormat_)
        SampleKeyRecords<HalfKeyRecord>(records, counts_[track], time, arcs, out);
    else
        SampleKeyRecords<FullKeyRecord>(records, counts_[track], time, arcs, out);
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
        SampleTrack(kScale, time, out.scale);
        SampleTrack(kRotation, time, out.rotation);
        SampleTrack(kTranslation, time, out.translation);
    }
    if (flags != 0)
        ApplyRootMotion(out, flags);
}

void Interpolator::SampleMatrix(float time, Matrix4& out, std::uint32_t flags) const
{
    if (keyBlock_.empty() || time <= static_cast<float>(firstKeyFrame_))
        out = baseMatrix_;
    else
    {
        TransformSample sample;
        SampleTrack(kScale, time, sample.scale);
        SampleTrack(kRotation, time, sample.rotation);
        SampleTrack(kTranslation, time, sample.translation);
        out = ComposeTransformMatrix(sample.scale, sample.rotation, sample.translation);
    }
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
