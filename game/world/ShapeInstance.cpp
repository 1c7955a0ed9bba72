/*
 * Places a collision shape, shared through the library, in the world and tests segments and
 * spheres against it. Init finds the template and sizes one array entry per solid; Update then
 * carries each solid from the template's space to the world for the current position and
 * orientation. The tests combine those placed points, axes and matrices with radii and lengths
 * read straight from the template, so Update has to run after Init and after each move before a
 * test gives current results.
 */
#include "game/world/ShapeInstance.h"

#include "game/world/ShapeLibrary.h"
#include "game/world/ShapeTests.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
    // An overlap no deeper than the margin does not count, so a point just pushed to the surface
    // is not found inside again through rounding. With a reach of 5, a centre 4.995 away from a
    // sphere is no hit.
    constexpr float kSphereOverlapMargin = 0.01f;
    constexpr float kAxisOverlapMargin = 0.0002f;
    constexpr float kSmallestPush = 0.0001f;

    // With w = 1 a matrix also moves the point; ShapeDirection's w = 0 leaves just the turning.
    Vector4 ShapePoint(const Vector4& v) { return {v.x, v.y, v.z, 1.0f}; }

    Vector4 ShapeDirection(const Vector4& v) { return {v.x, v.y, v.z, 0.0f}; }

    // Moves point away from nearest by the part of the radius it reaches
    // into; a point nearer than the smallest push moves by that much.
    Vector4 PushedOutOfShape(const Vector4& point, const Vector4& nearest, float distance, float reach)
    {
        // On the centre or axis itself there is no outward direction, and the division below would
        // fail.
        if (distance == 0.0f)
            return point;
        const Vector4 outward = Vector4Scaled(Vector4Difference(point, nearest), 1.0f / distance);
        // A push at most doubles the distance, so a deep point may need several calls: with a
        // reach of 5 it goes from 1 to 2, to 4 and then to 5.
        const float move = distance < kSmallestPush ? kSmallestPush : std::min(reach - distance, distance);
        return Vector4Sum(point, Vector4Scaled(outward, move));
    }

    float ShapeDistance(const Vector4& a, const Vector4& b)
    {
        const Vector4 offset = Vector4Difference(a, b);
        return std::sqrt(Dot3(offset, offset));
    }

    Vector4 NearestOnShapeAxis(const Vector4& point, const Vector4& base, const Vector4& axis, float length)
    {
        // The axis has to be of unit length for t to be a distance along it. A negative length
        // counts as 0, because clamp needs its upper bound not below the lower.
        const float t = std::clamp(Dot3(Vector4Difference(point, base), axis), 0.0f, std::max(length, 0.0f));
        return Vector4Sum(base, Vector4Scaled(axis, t));
    }

    // The move along one box axis onto the face on the point's side.
    float MoveToBoxFace(float coordinate, float extent)
    {
        // The result is signed: with an extent of 5, a coordinate of 3 moves by 2 and one of -3 by
        // -2.
        return coordinate >= 0.0f ? extent - coordinate : -extent - coordinate;
    }
}

bool ShapeInstance::Init(std::int32_t recordId, const String& modelFile, float scale)
{
    ShapeLibrary& library = GetShapeLibrary();
    library.Load(recordId, modelFile, scale);
    template_ = library.Find(recordId);
    // With no template the arrays stay as they were, but Update and both tests return at once on
    // the null pointer.
    if (template_ == nullptr)
        return false;
    // The arrays match the template's lists in size, so one index serves both in Update and in the
    // tests.
    sphereCentres_.assign(template_->GetSpheres().size(), Vector4{});
    capsuleBases_.assign(template_->GetCapsules().size(), Vector4{});
    capsuleAxes_.assign(template_->GetCapsules().size(), Vector4{});
    mirkoidBases_.assign(template_->GetMirkoids().size(), Vector4{});
    mirkoidAxes_.assign(template_->GetMirkoids().size(), Vector4{});
    boxMatrices_.assign(template_->GetBoxes().size(), Matrix4{});
    boxInverses_.assign(template_->GetBoxes().size(), Matrix4{});
    boxInvertible_.assign(template_->GetBoxes().size(), 0);
    return true;
}

void ShapeInstance::Update(const Vector4& position, const Vector4& forward, const Vector4& up)
{
    if (template_ == nullptr)
        return;
    Matrix4 placement;
    BuildOrientationMatrix(up, forward, ShapePoint(position), placement);
    const auto placePoint = [&](const Vector4& p) { return TransformRowVector(ShapePoint(p), placement); };
    const auto turn = [&](const Vector4& v) { return TransformRowVector(ShapeDirection(v), placement); };

    for (std::size_t i = 0; i < sphereCentres_.size(); ++i)
        sphereCentres_[i] = placePoint(template_->GetSpheres()[i].centre);
    for (std::size_t i = 0; i < capsuleBases_.size(); ++i)
    {
        capsuleBases_[i] = placePoint(template_->GetCapsules()[i].base);
        capsuleAxes_[i] = turn(template_->GetCapsules()[i].axis);
    }
    for (std::size_t i = 0; i < mirkoidBases_.size(); ++i)
    {
        mirkoidBases_[i] = placePoint(template_->GetMirkoids()[i].base);
        mirkoidAxes_[i] = turn(template_->GetMirkoids()[i].axis);
    }
    for (std::size_t i = 0; i < boxMatrices_.size(); ++i)
    {
        // Vectors are rows here, so the box's own matrix comes first and the placement second.
        boxMatrices_[i] = MultiplyMatrices(template_->GetBoxes()[i].matrix, placement);
        Vector4 determinant;
        MatrixInverse(boxInverses_[i], determinant, boxMatrices_[i]);
        // A flattened box has a zero determinant and no usable inverse; the flag keeps both tests
        // away from it.
        boxInvertible_[i] = determinant.x != 0.0f && std::isfinite(determinant.x);
    }
}

bool ShapeInstance::TestSegment(const Vector4& origin, const Vector4& direction, float maxLength, Vector4& hitPoint,
                                float& distance) const
{
    if (template_ == nullptr)
        return false;
    bool found = false;
    const auto take = [&](bool hit, const Vector4& point, float t) {
        // Keeps the nearest hit, and on a tie the earlier one: after hits at 12 and 9, another at
        // 9 changes nothing. The outputs are not written until something is hit, so their incoming
        // values do not matter.
        if (!hit || (found && t >= distance))
            return;
        hitPoint = point;
        distance = t;
        found = true;
    };
    Vector4 point;
    float t = 0.0f;
    for (std::size_t i = 0; i < sphereCentres_.size(); ++i)
    {
        const bool hit =
            RaySphere(origin, direction, maxLength, sphereCentres_[i], template_->GetSpheres()[i].radius, point, t);
        take(hit, point, t);
    }
    for (std::size_t i = 0; i < capsuleBases_.size(); ++i)
    {
        const ShapeCapsule& capsule = template_->GetCapsules()[i];
        const bool hit = RayCapsule(origin, direction, maxLength, capsuleBases_[i], capsuleAxes_[i], capsule.radius,
                                    capsule.length, point, t);
        take(hit, point, t);
    }
    // The box test leaves the length to its caller.
    for (std::size_t i = 0; i < boxMatrices_.size(); ++i)
    {
        if (!IsBoxInvertible(i))
            continue;
        const bool hit =
            RayBox(origin, direction, boxInverses_[i], template_->GetBoxes()[i].halfExtents, point, t) &&
            t <= maxLength;
        take(hit, point, t);
    }
    for (std::size_t i = 0; i < mirkoidBases_.size(); ++i)
    {
        const ShapeMirkoid& mirkoid = template_->GetMirkoids()[i];
        const bool hit = RayMirkoid(origin, direction, maxLength, mirkoidBases_[i], mirkoidAxes_[i],
                                    mirkoid.baseRadius, mirkoid.endRadius, mirkoid.height, point, t);
        take(hit, point, t);
    }
    return found;
}

Vector4 ShapeInstance::TestSphere(const Vector4& point, float radius, bool& hit) const
{
    // The parameter works both ways: the caller's value asks the spheres, capsules and mirkoids
    // for push-out, and is copied before the variable is cleared for the answer.
    const bool pushOut = hit;
    hit = false;
    if (template_ == nullptr)
        return point;
    Vector4 p = point;

    // Pushes p out of the solid around nearest; true when the test ends
    // here because push-out was not asked.
    const auto overlaps = [&](const Vector4& nearest, float reach, float margin) {
        // Measured from p as the solids before this one left it, not from the caller's point.
        const float d = ShapeDistance(p, nearest);
        if (!(reach > d + margin))
            return false;
        hit = true;
        if (!pushOut)
            return true;
        p = PushedOutOfShape(p, nearest, d, reach);
        return false;
    };
    for (std::size_t i = 0; i < sphereCentres_.size(); ++i)
    {
        if (overlaps(sphereCentres_[i], template_->GetSpheres()[i].radius + radius, kSphereOverlapMargin))
            return p;
    }
    for (std::size_t i = 0; i < capsuleBases_.size(); ++i)
    {
        const ShapeCapsule& capsule = template_->GetCapsules()[i];
        const Vector4 nearest = NearestOnShapeAxis(p, capsuleBases_[i], capsuleAxes_[i], capsule.length);
        if (overlaps(nearest, capsule.radius + radius, kAxisOverlapMargin))
            return p;
    }
    for (std::size_t i = 0; i < mirkoidBases_.size(); ++i)
    {
        const ShapeMirkoid& mirkoid = template_->GetMirkoids()[i];
        const Vector4 nearest = NearestOnShapeAxis(p, mirkoidBases_[i], mirkoidAxes_[i], mirkoid.height);
        // How far along the axis the nearest point lies, from 0 at the base to 1 at the end; a
        // mirkoid without height uses its base radius and avoids a division by zero.
        const float f = mirkoid.height > 0.0f
                            ? std::clamp(ShapeDistance(nearest, mirkoidBases_[i]) / mirkoid.height, 0.0f, 1.0f)
                            : 0.0f;
        // The radius changes evenly along the axis: from 4 at the base to 2 at the end, halfway
        // gives 3, plus the tested sphere's radius.
        const float reach = mirkoid.baseRadius + (mirkoid.endRadius - mirkoid.baseRadius) * f + radius;
        if (overlaps(nearest, reach, kAxisOverlapMargin))
            return p;
    }
    for (std::size_t i = 0; i < boxMatrices_.size(); ++i)
    {
        const ShapeBox& box = template_->GetBoxes()[i];
        // The bounding sphere around the box's centre, held in the matrix's last row, rules out
        // distant boxes before the costlier transform.
        if (!IsBoxInvertible(i) || !(radius + box.boundingRadius > ShapeDistance(p, boxMatrices_[i].rows[3])))
            continue;
        Vector4 local = TransformRowVector(ShapePoint(p), boxInverses_[i]);
        // Growing the box by the radius reduces the sphere to a point, but keeps the corners
        // square: with half extents of 1 and a radius of 0.5, a centre at 1.4 on all three axes
        // counts, though it is about 0.69 from the corner.
        const float extents[3] = {box.halfExtents.x + radius, box.halfExtents.y + radius, box.halfExtents.z + radius};
        if (std::fabs(local.x) > extents[0] || std::fabs(local.y) > extents[1] || std::fabs(local.z) > extents[2])
            continue;
        hit = true;
        // Onto the nearest face; ties go to y over x and to z over both.
        const float moves[3] = {MoveToBoxFace(local.x, extents[0]), MoveToBoxFace(local.y, extents[1]),
                                MoveToBoxFace(local.z, extents[2])};
        // With grown extents of 5 and a local point (1, -4, 3) the moves are 4, -1 and 2, so y is
        // chosen and becomes -5.
        int axis = 0;
        if (std::fabs(moves[1]) <= std::fabs(moves[axis]))
            axis = 1;
        if (std::fabs(moves[2]) <= std::fabs(moves[axis]))
            axis = 2;
        float* coordinates[3] = {&local.x, &local.y, &local.z};
        *coordinates[axis] += moves[axis];
        // Back to world space, so that the next box is tested against the moved point.
        p = TransformRowVector(ShapePoint(local), boxMatrices_[i]);
    }
    return p;
}
