/*
 * Turns yaw, pitch and roll into the rotation rows of a matrix. Both public builders get a sine
 * and cosine for each angle, one from the fast routine and one from the library, and hand them to
 * Build, which picks one of four row forms.
 */
#include "particles/ParticleRotation.h"

#include "particles/ParticleAngles.h"

#include <cmath>

namespace
{
// 2 pi / 256, rounded to float before use.
constexpr float kRadiansPerUnit = static_cast<float>(0.02454369260616797);

void SetRotationRows(Matrix4& m, const float (&values)[3][3])
{
    for (int row = 0; row < 3; ++row)
    {
        m.rows[row].x = values[row][0];
        m.rows[row].y = values[row][1];
        m.rows[row].z = values[row][2];
    }
}

// The flags come from the angles, not the sines, so a pitch of 256 takes a longer form although it
// is a full turn. The shorter forms are the last one with sine 0 and cosine 1 put in; a change to
// one must be carried to the others.
void Build(Matrix4& m, SineCosine y, SineCosine p, SineCosine r, bool hasPitch, bool hasRoll)
{
    const float sy = y.sine, cy = y.cosine;
    const float sp = p.sine, cp = p.cosine;
    const float sr = r.sine, cr = r.cosine;
    if (!hasPitch && !hasRoll)
        SetRotationRows(m, {{cy, -sy, 0.0f}, {sy, cy, 0.0f}, {0.0f, 0.0f, 1.0f}});
    else if (!hasRoll)
        SetRotationRows(m, {{cy, -sy, 0.0f}, {sy * cp, cy * cp, sp}, {-sy * sp, -cy * sp, cp}});
    else if (!hasPitch)
        SetRotationRows(m, {{cy * cr, -sy * cr, -sr}, {sy, cy, 0.0f}, {cy * sr, -sy * sr, cr}});
    else
        SetRotationRows(m, {{cy * cr + sy * sp * sr, -sy * cr + cy * sp * sr, -cp * sr},
                            {sy * cp, cy * cp, sp},
                            {cy * sr - sy * sp * cr, -sy * sr - cy * sp * cr, cp * cr}});
}

SineCosine LibrarySinCos(float angle)
{
    const float radians = RadiansFrom256(angle);
    return {std::sin(radians), std::cos(radians)};
}
} // namespace

float RadiansFrom256(float angle)
{
    // A quarter turn, 64 units, gives about 1.5708.
    return angle * kRadiansPerUnit;
}

void BuildRotation256(Matrix4& m, std::int32_t yaw, std::int32_t pitch, std::int32_t roll)
{
    Build(m, SinCos256(yaw), SinCos256(pitch), SinCos256(roll), pitch != 0, roll != 0);
}

void BuildRotation(Matrix4& m, float yaw, float pitch, float roll)
{
    Build(m, LibrarySinCos(yaw), LibrarySinCos(pitch), LibrarySinCos(roll), pitch != 0.0f, roll != 0.0f);
}
