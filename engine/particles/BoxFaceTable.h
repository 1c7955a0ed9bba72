#pragma once

#include <cstdint>

// Faces of the box shape: 0 top, 1 bottom, 2 -y side, 3 +x side, 4 +y side,
// 5 -x side; mask bit i enables face i.
//
// Fills table with the cumulative share of each face in 0..0x7FFF, by area,
// for the sizes a (x), b (y), c (z), all non-negative. A box flat along an
// axis shares between the two faces across it, or by edge length among the
// four others. The last entry is always 0x7FFF.
void ComputeBoxFaceTable(std::int16_t* table, float a, float b, float c, std::int32_t mask);

// The flat-axis step in general form: the opposite faces first and second
// split the table when both are enabled, else the four edge faces share it
// by weight (weightA for edges[0] and edges[1], weightB for the others).
// Leaves the table not cumulative.
void ShareFlatBoxFaces(std::int16_t* table, std::int32_t mask, std::int32_t first, std::int32_t second,
                       const std::int32_t (&edges)[4], float weightA, float weightB);
