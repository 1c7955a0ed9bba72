#pragma once

#include "game/world/ShapeTemplate.h"

#include "core/Matrix4.h"
#include "core/String.h"
#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One object's collision solids in world space: its record's shape moved
// to where the object stands by Update.
class ShapeInstance
{
public:
    // Loads the record's shape through the library; false when it has none.
    bool Init(std::int32_t recordId, const String& modelFile, float scale);
    // Places the shape at the object's position, facing forward with up.
    void Update(const Vector4& position, const Vector4& forward, const Vector4& up);

    // The nearest hit within maxLength over spheres, capsules, boxes and
    // Mirkoids; a later primitive wins only when strictly nearer.
    bool TestSegment(const Vector4& origin, const Vector4& direction, float maxLength, Vector4& hitPoint,
                     float& distance) const;
    // Tests the sphere against spheres, capsules, Mirkoids and boxes in turn
    // and returns where it ends: with pushOut set, each overlap moves the
    // point out before the next test; without it the first sphere, capsule
    // or Mirkoid overlap returns the point unmoved. An overlapped box moves
    // the point onto its nearest face enlarged by radius either way. hit
    // comes in as whether to push out and goes out as whether anything
    // overlapped.
    Vector4 TestSphere(const Vector4& point, float radius, bool& hit) const;

    const ShapeTemplate* GetTemplate() const { return template_; }
    const std::vector<Vector4>& GetSphereCentres() const { return sphereCentres_; }
    const std::vector<Vector4>& GetCapsuleBases() const { return capsuleBases_; }
    const std::vector<Vector4>& GetCapsuleAxes() const { return capsuleAxes_; }
    const std::vector<Vector4>& GetMirkoidBases() const { return mirkoidBases_; }
    const std::vector<Vector4>& GetMirkoidAxes() const { return mirkoidAxes_; }
    const std::vector<Matrix4>& GetBoxMatrices() const { return boxMatrices_; }
    const std::vector<Matrix4>& GetBoxInverses() const { return boxInverses_; }

private:
    bool IsBoxInvertible(std::size_t box) const { return boxInvertible_[box] != 0; }

    std::vector<Vector4> sphereCentres_;
    std::vector<Vector4> capsuleBases_;
    std::vector<Vector4> capsuleAxes_;
    std::vector<Vector4> mirkoidBases_;
    std::vector<Vector4> mirkoidAxes_;
    std::vector<Matrix4> boxMatrices_;
    std::vector<Matrix4> boxInverses_;
    // A flat box (determinant 0) has no inverse and is never hit.
    std::vector<std::uint8_t> boxInvertible_;
    const ShapeTemplate* template_ = nullptr;
};
