#pragma once

#include <cstdint>
#include <deque>

class XmlNode;

// A control point of an envelope. The two tangents are computed from the
// neighbouring points; T, C and B (tension, continuity, bias) shape them.
struct EnvelopePoint
{
    float x = 0.0f;
    float y = 0.0f;
    // Leaves this point on the segment to the next one.
    float outTangent = 0.0f;
    // Arrives at the next point on that same segment.
    float inTangent = 0.0f;
    float T = 0.0f;
    float C = 0.0f;
    float B = 0.0f;
};

// A function y(x) through control points, joined by Kochanek-Bartels cubic
// Hermite segments. Outside its points it keeps the end values, or, looped,
// it repeats with the period of its x span; a looped envelope closes, its
// last point standing one period after its first and copying its y, T, C
// and B. Every change of the points recomputes the tangents.
class Envelope
{
public:
    Envelope() = default;

    // An "Envelope" element: "looped", then "Points" with one "P" (x, y, T,
    // C, B) per point, appended in document order. False, with no point
    // added, when there is no "Points" or no "P" in it; "looped" is taken
    // in any case.
    bool Read(const XmlNode& element);
    // Into the element, "T", "C" and "B" only where not 0; false for null.
    bool Write(XmlNode* element) const;

    float Evaluate(float x) const;
    // Bounds, means, the count and the tangents of every segment.
    void ComputeTangents();

    // Keeps the points ordered by x: a point goes before those of equal x.
    void AddPoint(float x, float y);
    // Out-of-range indices are ignored by all of these.
    void RemovePoint(std::int32_t index);
    // A shared empty point for an index out of range.
    const EnvelopePoint& GetPoint(std::int32_t index) const;
    // On a looped envelope the last index stands for the first point.
    void SetPointY(std::int32_t index, float y);
    void SetPointTension(std::int32_t index, float value);
    void SetPointContinuity(std::int32_t index, float value);
    void SetPointBias(std::int32_t index, float value);
    // 0 for an index out of range.
    float GetPointTension(std::int32_t index) const;
    float GetPointContinuity(std::int32_t index) const;
    float GetPointBias(std::int32_t index) const;

    bool IsLooped() const { return looped_; }
    void SetLooped(bool looped);
    // The points at the last tangent computation.
    std::uint32_t GetCount() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    float GetMinX() const { return minX_; }
    float GetMaxX() const { return maxX_; }
    float GetMinY() const { return minY_; }
    float GetMaxY() const { return maxY_; }
    float GetSpan() const { return span_; }
    float GetMeanX() const { return meanX_; }
    float GetMeanY() const { return meanY_; }

    // The largest (smallest) value at from, at to and at the samples evenly
    // spaced between them.
    float GetMaxValue(float from, float to, std::int32_t samples) const;
    float GetMinValue(float from, float to, std::int32_t samples) const;
    float GetSlope(float x, float dx) const;
    // Simpson's rule over 30 intervals per unit of x, at least 10; 0 unless
    // a < b.
    float Integrate(float a, float b) const;

private:
    bool IsIndex(std::int32_t index) const;
    template <typename Pick>
    float Extreme(float from, float to, std::int32_t samples, Pick pick) const;
    void SetShape(std::int32_t index, float EnvelopePoint::*field, float value);
    float GetShape(std::int32_t index, float EnvelopePoint::*field) const;

    std::deque<EnvelopePoint> points_;
    float minX_ = 0.0f;
    float maxX_ = 0.0f;
    float minY_ = 0.0f;
    float maxY_ = 0.0f;
    float span_ = 0.0f;
    float meanX_ = 0.0f;
    float meanY_ = 0.0f;
    std::uint32_t count_ = 0;
    bool looped_ = false;
};
