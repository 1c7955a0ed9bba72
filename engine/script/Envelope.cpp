/*
 * Keeps a curve through control points, edits it, evaluates it and converts it to and from XML. A
 * successful read and each edit of the points end in ComputeTangents, which refreshes the point
 * count, bounds, means and the two tangents stored with the start of each segment. Evaluate relies
 * on those stored results, so a change to the points that skipped ComputeTangents would leave it
 * working with stale values. The extremes, the slope and the integral are found numerically, by
 * calling Evaluate at several x.
 */
#include "script/Envelope.h"

#include "core/XmlNode.h"
#include "script/ScriptXml.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Segments shorter than this give their first point's y.
    constexpr float kShortestSegment = 0.0001f;
    constexpr float kIntervalsPerUnit = 30.0f;
    constexpr float kFewestIntervals = 10.0f;
    // Bounds the work of one integration, and keeps the interval count a
    // number an integer can hold.
    constexpr float kMostIntervals = 1 << 20;

    // Lives as long as the program, so GetPoint can hand out a reference to it for a bad index.
    const EnvelopePoint kNoPoint{};

    // Spacing of a segment against the span of its neighbours; 0 where the
    // neighbours coincide, which only happens when every x involved does.
    float SpacingRatio(float segment, float neighbours)
    {
        // With points evenly spaced at 1 this gives 1 / 2 = 0.5, the one half of the usual
        // Kochanek-Bartels formula; uneven spacing moves it away from that.
        return neighbours != 0.0f ? segment / neighbours : 0.0f;
    }

    // Leaving out a zero loses nothing, because Read takes 0 for a missing attribute.
    void SetNonZero(XmlNode& element, const char* name, float value)
    {
        if (value != 0.0f)
            ScriptXml::SetFixed(element, name, value);
    }
}

bool Envelope::Read(const XmlNode& element)
{
    looped_ = ScriptXml::Decimal(element, "looped", 0) > 0;
    const XmlNode* points = element.GetFirstChildElement();
    while (points && !points->HasValue("Points"))
        points = ScriptXml::NextElement(*points);
    const XmlNode* point = points ? points->GetFirstChildElement() : nullptr;
    while (point && !point->HasValue("P"))
        point = ScriptXml::NextElement(*point);
    // Checked before anything is appended, so a failed read leaves the points and their tangents
    // as they were.
    if (!point)
        return false;
    for (; point; point = ScriptXml::NextElement(*point))
    {
        if (!point->HasValue("P"))
            continue;
        EnvelopePoint read;
        read.x = ScriptXml::Float(*point, "x", 0.0f);
        read.y = ScriptXml::Float(*point, "y", 0.0f);
        read.T = ScriptXml::Float(*point, "T", 0.0f);
        read.C = ScriptXml::Float(*point, "C", 0.0f);
        read.B = ScriptXml::Float(*point, "B", 0.0f);
        // The points are not sorted here, while Evaluate expects them in ascending x, so the
        // document has to list them in that order.
        points_.push_back(read);
    }
    // Once for the whole list, since a tangent depends on the points on both sides of it.
    ComputeTangents();
    return true;
}

bool Envelope::Write(XmlNode* element) const
{
    if (!element)
        return false;
    ScriptXml::SetDecimal(*element, "looped", looped_ ? 1 : 0);
    // The tangents are not written, as Read computes them again from the points.
    XmlNode& points = ScriptXml::AppendElement(*element, "Points");
    for (const EnvelopePoint& point : points_)
    {
        XmlNode& written = ScriptXml::AppendElement(points, "P");
        ScriptXml::SetFixed(written, "x", point.x);
        ScriptXml::SetFixed(written, "y", point.y);
        SetNonZero(written, "T", point.T);
        SetNonZero(written, "C", point.C);
        SetNonZero(written, "B", point.B);
    }
    return true;
}

// Finds the segment that holds x and blends its two end points with the cubic Hermite weights.
// Looped, x is first moved into the one period that the points cover; otherwise an x outside the
// points returns an end value early.
float Envelope::Evaluate(float x) const
{
    if (count_ == 0)
        return 0.0f;
    const EnvelopePoint& first = points_.front();
    if (count_ == 1)
        return first.y;
    if (looped_)
    {
        // A loop without a period repeats nothing but its first value (the
        // span is not positive either when no x was a number).
        if (!(span_ > 0.0f))
            return first.y;
        // With minX_ 1 and a span of 4, x = 10 gives 1 + fmod(9, 4) = 2, and x = -1 gives 1 - 2 =
        // -1, which the next step lifts to 3.
        x = minX_ + std::fmod(x - minX_, span_);
        // A negative remainder, less than one period, wraps into the period.
        if (x < minX_)
            x += span_;
    }
    else if (x <= minX_)
    {
        return first.y;
    }
    else if (x >= maxX_)
    {
        return points_[count_ - 1].y;
    }
    // The last point that x has reached wins, so where two points share an x the later one starts
    // the segment and the curve jumps there. The scan stops before the last point, so segment + 1
    // is a valid index.
    std::uint32_t segment = 0;
    for (std::uint32_t i = 0; i + 1 < count_; ++i)
    {
        if (x >= points_[i].x)
            segment = i;
    }
    const EnvelopePoint& a = points_[segment];
    const EnvelopePoint& b = points_[segment + 1];
    // Also keeps the division below from dividing by zero for points of equal x.
    if (std::fabs(b.x - a.x) < kShortestSegment)
        return a.y;
    const float t = (x - a.x) / (b.x - a.x);
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The weights are 1, 0, 0, 0 at t = 0 and 0, 1, 0, 0 at t = 1, so the curve meets both points;
    // at t = 0.5 they are 0.5, 0.5, 0.125 and -0.125. The tangents need no factor for the
    // segment's length, because ComputeTangents has already scaled them by it.
    return (2 * t3 - 3 * t2 + 1) * a.y + (3 * t2 - 2 * t3) * b.y + (t3 - 2 * t2 + t) * a.outTangent +
           (t3 - t2) * a.inTangent;
}

// Has to run after every change to points_ or looped_. It works in one pass for bounds and sums,
// then closes a loop, then computes the tangents segment by segment.
void Envelope::ComputeTangents()
{
    const auto n = static_cast<std::uint32_t>(points_.size());
    count_ = n;
    if (n < 2)
    {
        // A single point also gets zero bounds and means; Evaluate answers for it before it looks
        // at them.
        minX_ = maxX_ = minY_ = maxY_ = span_ = meanX_ = meanY_ = 0.0f;
        return;
    }
    minX_ = minY_ = std::numeric_limits<float>::max();
    maxX_ = maxY_ = std::numeric_limits<float>::lowest();
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (const EnvelopePoint& point : points_)
    {
        minX_ = std::min(minX_, point.x);
        maxX_ = std::max(maxX_, point.x);
        minY_ = std::min(minY_, point.y);
        maxY_ = std::max(maxY_, point.y);
        sumX += point.x;
        sumY += point.y;
    }
    span_ = maxX_ - minX_;
    meanX_ = sumX / static_cast<float>(n);
    meanY_ = sumY / static_cast<float>(n);
    if (looped_)
    {
        // Must come before the tangents, which read these values. The last point keeps its own x,
        // as that sets the period.
        EnvelopePoint& last = points_.back();
        const EnvelopePoint& first = points_.front();
        last.y = first.y;
        last.T = first.T;
        last.C = first.C;
        last.B = first.B;
    }
    for (std::uint32_t i = 0; i + 1 < n; ++i)
    {
        // Without a loop the end points stand in for their missing neighbours. For i = 0 the first
        // difference is then 0 and the ratio is 1, so with T, C and B at 0 the curve leaves along
        // the straight line to the next point.
        std::uint32_t p = i > 0 ? i - 1 : 0;
        const std::uint32_t j = i + 1;
        std::uint32_t k = std::min(i + 2, n - 1);
        float xp = points_[p].x;
        float xk;
        if (looped_)
        {
            // The seam skips the closing point, which repeats the first.
            p = i == 0 ? n - 2 : i - 1;
            k = i + 2 == n ? 1 : i + 2;
            // For x values 0, 1, 3, 4 the span is 4: the point before the first is the one at 3,
            // seen at -1, and the point after the last is the one at 1, seen at 5.
            xp = i == 0 ? points_[p].x - span_ : points_[p].x;
            xk = i == n - 2 ? points_[k].x + span_ : points_[k].x;
        }
        else
        {
            xk = points_[k].x;
        }
        EnvelopePoint& point = points_[i];
        const EnvelopePoint& next = points_[j];
        const float yp = points_[p].y;
        const float yk = points_[k].y;
        const float segment = next.x - point.x;
        // Shaped by this point's own T, C and B, while the arriving tangent below uses those of
        // the next point. T = 1 makes both factors 0 and flattens the tangent.
        point.outTangent = ((1 + point.C) * (1 - point.T) * (1 + point.B) * (point.y - yp) +
                            (1 - point.C) * (1 - point.T) * (1 - point.B) * (next.y - point.y)) *
                           SpacingRatio(segment, next.x - xp);
        point.inTangent = ((1 + next.C) * (1 - next.T) * (1 - next.B) * (yk - next.y) +
                           (1 - next.C) * (1 - next.T) * (1 + next.B) * (next.y - point.y)) *
                          SpacingRatio(segment, xk - point.x);
    }
}

void Envelope::AddPoint(float x, float y)
{
    EnvelopePoint point;
    point.x = x;
    point.y = y;
    // Ends up just behind the last point with a smaller x: adding 1 to 0, 1, 1, 2 inserts at index
    // 1. On a looped envelope a point added at the end becomes the closing one, and its y is
    // replaced by the first point's.
    auto at = points_.begin();
    for (std::uint32_t i = 0; i < count_ && i < points_.size(); ++i)
    {
        if (points_[i].x < x)
            at = points_.begin() + i + 1;
    }
    points_.insert(at, point);
    ComputeTangents();
}

void Envelope::RemovePoint(std::int32_t index)
{
    if (!IsIndex(index))
        return;
    points_.erase(points_.begin() + index);
    ComputeTangents();
}

// The reference points into the container, so it should not be kept across adding or removing
// points.
const EnvelopePoint& Envelope::GetPoint(std::int32_t index) const
{
    return IsIndex(index) ? points_[static_cast<std::size_t>(index)] : kNoPoint;
}

void Envelope::SetPointY(std::int32_t index, float y)
{
    if (!IsIndex(index))
        return;
    // The closing point of a loop copies the first one.
    if (looped_ && static_cast<std::uint32_t>(index) + 1 == count_)
        index = 0;
    points_[static_cast<std::size_t>(index)].y = y;
    ComputeTangents();
}

void Envelope::SetPointTension(std::int32_t index, float value)
{
    SetShape(index, &EnvelopePoint::T, value);
}

void Envelope::SetPointContinuity(std::int32_t index, float value)
{
    SetShape(index, &EnvelopePoint::C, value);
}

void Envelope::SetPointBias(std::int32_t index, float value)
{
    SetShape(index, &EnvelopePoint::B, value);
}

float Envelope::GetPointTension(std::int32_t index) const
{
    return GetShape(index, &EnvelopePoint::T);
}

float Envelope::GetPointContinuity(std::int32_t index) const
{
    return GetShape(index, &EnvelopePoint::C);
}

float Envelope::GetPointBias(std::int32_t index) const
{
    return GetShape(index, &EnvelopePoint::B);
}

// The member pointer picks T, C or B, so the three public setters share one range check and one
// recomputation.
void Envelope::SetShape(std::int32_t index, float EnvelopePoint::*field, float value)
{
    if (!IsIndex(index))
        return;
    points_[static_cast<std::size_t>(index)].*field = value;
    ComputeTangents();
}

float Envelope::GetShape(std::int32_t index, float EnvelopePoint::*field) const
{
    return IsIndex(index) ? points_[static_cast<std::size_t>(index)].*field : 0.0f;
}

// Switching on overwrites the last point's y, T, C and B with the first point's; switching off
// again does not bring the old values back.
void Envelope::SetLooped(bool looped)
{
    looped_ = looped;
    ComputeTangents();
}

bool Envelope::IsIndex(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < points_.size();
}

// Only sampled values are compared, so a peak between two samples goes unseen. From 0 to 1 with 3
// samples the step is 0.25, which tests 0, 0.25, 0.5, 0.75 and 1.
template <typename Pick>
float Envelope::Extreme(float from, float to, std::int32_t samples, Pick pick) const
{
    float extreme = pick(Evaluate(from), Evaluate(to));
    const float step = (to - from) / static_cast<float>(samples + 1);
    for (std::int32_t k = 1; k <= samples; ++k)
        extreme = pick(extreme, Evaluate(from + step * static_cast<float>(k)));
    return extreme;
}

float Envelope::GetMaxValue(float from, float to, std::int32_t samples) const
{
    return Extreme(from, to, samples, [](float a, float b) { return std::max(a, b); });
}

float Envelope::GetMinValue(float from, float to, std::int32_t samples) const
{
    return Extreme(from, to, samples, [](float a, float b) { return std::min(a, b); });
}

// A difference quotient over dx, not the exact derivative. A negative dx looks backwards; dx must
// not be 0, since it is the divisor.
float Envelope::GetSlope(float x, float dx) const
{
    return (Evaluate(x + dx) - Evaluate(x)) / dx;
}

float Envelope::Integrate(float a, float b) const
{
    // Reversed limits give 0 rather than a negated integral, and the negated test catches NaN
    // limits too.
    if (!(a < b))
        return 0.0f;
    const float wanted = std::max((b - a) * kIntervalsPerUnit, kFewestIntervals);
    // A width of 2 gives 60 intervals, and 0.1 would give 3 and is raised to 10. The fraction is
    // cut off, but h is derived from the whole number, so the intervals still cover a to b
    // exactly.
    const auto n = static_cast<std::int32_t>(std::min(wanted, kMostIntervals));
    const float h = (b - a) / static_cast<float>(n);
    float ends = Evaluate(a) + Evaluate(b);
    float inner = 0.0f;
    float middles = 0.0f;
    for (std::int32_t k = 1; k <= n; ++k)
    {
        if (k < n)
            inner += Evaluate(a + static_cast<float>(k) * h);
        // Each interval weighs its ends by 1 and its middle by 4; an inner boundary belongs to two
        // intervals and so counts twice. For a constant 1 from 0 to 1 this makes (2 + 2 * 29 + 4 *
        // 30) / 180 = 1.
        middles += Evaluate(a + (static_cast<float>(k) - 0.5f) * h);
    }
    return h / 6.0f * (ends + 2.0f * inner + 4.0f * middles);
}
