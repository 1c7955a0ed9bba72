#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"
#include "core/VectorMath.h"
#include "scene/TransformSample.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DataElement;
class DataElementReader;
class DataNode;

// The base pose and the three key tracks (scale, rotation, translation) of
// one animation node. All tracks share one key block: the scale track, then
// the rotation track, then the translation track, each of n keys followed by
// a copy of its last key, so that every key has a following record; a track
// without keys takes no room. Keys stay in the precision they were stored
// in. Written only while its animation loads; sampling only reads.
class Interpolator
{
public:
    enum Track : std::uint32_t
    {
        kScale,
        kRotation,
        kTranslation,
        kTrackCount,
    };

    // Element names of the three tracks, in track order.
    static const char* const kTrackElementNames[kTrackCount];
    // Tracks of more keys are refused as damaged.
    static constexpr std::uint32_t kMostKeys = 0x100000;
    // Tolerances of BuildFromMatrices per track.
    static constexpr float kScaleTolerance = 0.001f;
    static constexpr float kRotationTolerance = 0.0002f;
    static constexpr float kTranslationTolerance = 0.005f;
    // The seed of the smallest key frame while tracks are built.
    static constexpr std::uint32_t kFirstFrameSeed = 0xFFFFFF;

    Interpolator();

    // The base pose and its parts (scale and translation with w 1).
    void SetFirstMatrix(const Matrix4& matrix);
    // The base pose from its parts, built as SampleMatrix builds a matrix.
    void SetBasePose(const Vector4& scale, const Vector4& rotation, const Vector4& translation);
    // Drops the keys; the base pose stays.
    void Reset();

    // Reads the "Interpolator" element the reader stands on. A track whose
    // data holds fewer whole records than its "Count" keeps the records
    // present; a later element of the same track replaces an earlier one.
    void Read(DataElementReader& element);
    // The same from a document tree.
    void ReadElement(const DataElement& element);
    // Appends an "Interpolator" element of the parent's form.
    void Write(DataNode& parent) const;
    // Full-precision tracks from n matrices sampled at the frames, with
    // constant tracks emptied and keys that interpolation reproduces within
    // the tolerances removed. Matrix 0 becomes the base pose.
    void BuildFromMatrices(const Matrix4* matrices, const std::int32_t* frames, std::size_t n);

    // Samples scale, rotation and translation at a frame time; the base
    // pose at or before the first key frame. flags are RootMotionFlags.
    void SampleTransform(float time, TransformSample& out, std::uint32_t flags) const;
    // The same as a matrix: rotation rows times scale, translation in row 3.
    void SampleMatrix(float time, Matrix4& out, std::uint32_t flags) const;

    const Matrix4& GetBaseMatrix() const { return baseMatrix_; }
    const Vector4& GetBaseScale() const { return baseScale_; }
    const Vector4& GetBaseRotation() const { return baseRotation_; }
    const Vector4& GetBaseTranslation() const { return baseTranslation_; }
    std::uint32_t GetKeyCount(Track track) const { return counts_[track]; }
    bool HasKeys() const { return !keyBlock_.empty(); }
    bool IsHalfFormat() const { return halfFormat_; }
    std::uint32_t GetFirstKeyFrame() const { return firstKeyFrame_; }
    std::uint32_t GetLastKeyFrame() const { return lastKeyFrame_; }
    std::size_t GetKeyBlockSize() const { return keyBlock_.size(); }
    std::size_t GetRecordSize() const;
    // The track's first record (n + 1 of them); null without keys.
    const std::uint8_t* GetTrackRecords(Track track) const;

private:
    // Raw records of each track as read; turned into the key block at once.
    struct TrackBytes
    {
        std::uint32_t count = 0;
        std::vector<std::uint8_t> bytes;
    };

    void BuildKeyBlock(const TrackBytes (&tracks)[kTrackCount]);
    void MeasureRotationArcs();
    std::size_t GetTrackOffset(Track track) const;
    void SampleTrack(Track track, float time, Vector4& out) const;
    void ApplyRootMotion(TransformSample& sample, std::uint32_t flags) const;
    void ApplyRootMotion(Matrix4& matrix, std::uint32_t flags) const;

    Matrix4 baseMatrix_;
    Vector4 baseScale_;
    Vector4 baseRotation_;
    Vector4 baseTranslation_;
    std::uint32_t counts_[kTrackCount] = {};
    std::uint32_t firstKeyFrame_ = 0;
    std::uint32_t lastKeyFrame_ = 0;
    std::vector<std::uint8_t> keyBlock_;
    // One per rotation key, to the record after it.
    std::vector<QuaternionArc> rotationArcs_;
    bool halfFormat_ = false;
};

// The rotation rows of the quaternion times the scale, translation in row 3
// with w 1: how sampled transforms become matrices.
Matrix4 ComposeTransformMatrix(const Vector4& scale, const Vector4& rotation, const Vector4& translation);
