/*
 * Turns a run of sampled matrices into sparse key tracks. BuildFromMatrices splits each matrix
 * into scale, rotation and translation, thins the three lists separately through
 * ReduceBuilderTrack and passes the surviving keys to BuildKeyBlock as full records. The helpers
 * decide which keys may go by comparing them with the interpolation that would replace them. An
 * emptied track is sampled from the base pose, which is why matrix 0 is set as that pose first.
 */
#include "scene/Interpolator.h"

#include "core/VectorMath.h"
#include "scene/KeyRecord.h"

#include <cmath>
#include <cstring>

namespace
{
struct BuilderKey
{
    std::int32_t frame;
    Vector4 value;
};

// Whether two values agree within the tolerance on x, y, z, and on w too
// for rotations.
bool BuilderValuesClose(const Vector4& a, const Vector4& b, float tolerance, bool withW)
{
    // A NaN difference fails these comparisons, so a key with such a component is not taken as
    // redundant.
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance &&
           (!withW || std::fabs(a.w - b.w) < tolerance);
}

Vector4 BuilderInterpolate(const Vector4& from, const Vector4& to, float s, bool rotation)
{
    if (rotation)
        return QuaternionSlerp(from, to, s);
    return {from.x + (to.x - from.x) * s, from.y + (to.y - from.y) * s, from.z + (to.z - from.z) * s,
            from.w + (to.w - from.w) * s};
}

bool BuilderTrackConstant(const std::vector<BuilderKey>& keys, float tolerance, bool rotation)
{
    for (const BuilderKey& key : keys)
        if (!BuilderValuesClose(key.value, keys.front().value, tolerance, rotation))
            return false;
    return true;
}

// Whether the keys strictly between first and first + span lie within the
// tolerance of the interpolation between those two, by position.
bool BuilderSpanReproduced(const std::vector<BuilderKey>& keys, std::size_t first, std::size_t span,
                           float tolerance, bool rotation)
{
    for (std::size_t inner = 1; inner < span; ++inner)
    {
        const float s = static_cast<float>(inner) / static_cast<float>(span);
        const Vector4 expected = BuilderInterpolate(keys[first].value, keys[first + span].value, s, rotation);
        if (!BuilderValuesClose(keys[first + inner].value, expected, tolerance, rotation))
            return false;
    }
    return true;
}

// Greedy: from an anchor the span grows while the keys inside it are still reproduced, then those
// keys go and the next survivor becomes the anchor. With x values 0, 1, 2, 3, 10 and tolerance
// 0.005, spans 2 and 3 hold; span 4 expects 2.5 at key 1 and fails, which leaves 0, 3, 10.
void ReduceBuilderTrack(std::vector<BuilderKey>& keys, float tolerance, bool rotation)
{
    if (BuilderTrackConstant(keys, tolerance, rotation))
    {
        keys.clear();
        return;
    }
    for (std::size_t anchor = 0; anchor + 2 < keys.size(); ++anchor)
    {
        std::size_t good = 1;
        for (std::size_t span = 2; anchor + span < keys.size(); ++span)
        {
            if (!BuilderSpanReproduced(keys, anchor, span, tolerance, rotation))
                break;
            good = span;
        }
        // When good is still 1 the range is empty and nothing is erased.
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(anchor + 1),
                   keys.begin() + static_cast<std::ptrdiff_t>(anchor + good));
    }
    // Catches a track that only just failed the constant test: 0, 0.0055, 0.0045 at tolerance
    // 0.005 loses its middle key above, and the two ends left agree within the tolerance.
    if (keys.size() == 2 && BuilderValuesClose(keys[0].value, keys[1].value, tolerance, rotation))
        keys.clear();
}
} // namespace

void Interpolator::BuildFromMatrices(const Matrix4* matrices, const std::int32_t* frames, std::size_t n)
{
    // Also returns to full format, so that BuildKeyBlock divides the bytes packed below by the
    // size of a full record.
    Reset();
    if (matrices == nullptr || frames == nullptr || n == 0)
    {
        SetFirstMatrix(IdentityMatrix());
        return;
    }
    SetFirstMatrix(matrices[0]);
    if (n == 1)
        return;
    std::vector<BuilderKey> keys[kTrackCount];
    for (std::size_t index = 0; index < n; ++index)
    {
        Vector4 scale;
        Vector4 rotation;
        Vector4 translation;
        DecomposeMatrixToQuaternion(matrices[index], scale, rotation, translation);
        scale.w = 1.0f;
        translation.w = 1.0f;
        keys[kScale].push_back({frames[index], scale});
        keys[kRotation].push_back({frames[index], rotation});
        keys[kTranslation].push_back({frames[index], translation});
    }
    ReduceBuilderTrack(keys[kScale], kScaleTolerance, false);
    ReduceBuilderTrack(keys[kRotation], kRotationTolerance, true);
    ReduceBuilderTrack(keys[kTranslation], kTranslationTolerance, false);
    TrackBytes tracks[kTrackCount];
    for (std::uint32_t track = 0; track < kTrackCount; ++track)
    {
        tracks[track].count = static_cast<std::uint32_t>(keys[track].size());
        tracks[track].bytes.resize(keys[track].size() * sizeof(FullKeyRecord));
        for (std::size_t index = 0; index < keys[track].size(); ++index)
        {
            const BuilderKey& key = keys[track][index];
            const FullKeyRecord record = {key.frame, {key.value.x, key.value.y, key.value.z, key.value.w}};
            std::memcpy(tracks[track].bytes.data() + index * sizeof(record), &record, sizeof(record));
        }
    }
    BuildKeyBlock(tracks);
}
