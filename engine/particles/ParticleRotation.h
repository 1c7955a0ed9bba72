#pragma once

#include "core/Matrix4.h"

#include <cstdint>

// Write R(yaw, pitch, roll) into rows 0-2 of the matrix, leaving the
// fourth component of each row and row 3 as they are:
//   row 0: cy cr + sy sp sr, -sy cr + cy sp sr, -cp sr
//   row 1: sy cp,            cy cp,             sp
//   row 2: cy sr - sy sp cr, -sy sr - cy sp cr, cp cr
// A zero pitch or roll selects a shorter form that leaves the terms of that
// angle out, so a yaw alone is exactly the turn about Z.

// Integer angles, 256 a turn, through the fast sine.
void BuildRotation256(Matrix4& m, std::int32_t yaw, std::int32_t pitch, std::int32_t roll);
// Real angles in 256 units, through the library sine; a NaN angle counts
// as not zero.
void BuildRotation(Matrix4& m, float yaw, float pitch, float roll);

// Radians of an angle in 256 units.
float RadiansFrom256(float angle);
