/*
 * Generates the closed unit cylinder's vertices and triangles and passes them to the base mesh.
 * Sides and caps are wound counter-clockwise seen from outside, in right-handed terms, so a change
 * to one index order must keep the others in step.
 */
#include "render/LightVolumeCylinder.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr int kCylinderSides = 16;
// 35 vertices: the unused vertex 0, the rim at z = 0 in 1 to 16, the rim at z = 1 in 17 to 32, and
// the two cap centres.
constexpr int kCylinderVertices = 2 * kCylinderSides + 3;
constexpr int kCylinderIndices = 4 * kCylinderSides * 3;

struct CylinderTables
{
    std::array<float, kCylinderVertices * 3> positions{};
    std::array<std::uint16_t, kCylinderIndices> indices{};
};

// Built once and kept until the program ends, so the spans the base receives do not dangle.
const CylinderTables& MakeCylinderTables()
{
    static const CylinderTables tables = [] {
        CylinderTables made;
        const auto place = [&](int vertex, double x, double y, double z) {
            made.positions[vertex * 3] = float(x);
            made.positions[vertex * 3 + 1] = float(y);
            made.positions[vertex * 3 + 2] = float(z);
        };
        for (int k = 1; k <= kCylinderSides; ++k)
        {
            // Steps of 22.5 degrees: k = 4 is 90 degrees and places vertex 4 at (0, 1, 0) and
            // vertex 20 at (0, 1, 1).
            const double angle = 22.5 * k * std::numbers::pi / 180.0;
            place(k, std::cos(angle), std::sin(angle), 0);
            place(kCylinderSides + k, std::cos(angle), std::sin(angle), 1);
        }
        const int bottom = 2 * kCylinderSides + 1;
        const int top = bottom + 1;
        // The bottom centre needs no call, as its zero initial values already are (0, 0, 0).
        place(top, 0, 0, 1);
        std::size_t next = 0;
        const auto triangle = [&](int a, int b, int c) {
            made.indices[next++] = std::uint16_t(a);
            made.indices[next++] = std::uint16_t(b);
            made.indices[next++] = std::uint16_t(c);
        };
        for (int k = 1; k <= kCylinderSides; ++k)
        {
            // Wraps 16 back to 1 to close the ring. Side 1 is made of the triangles 1, 2, 17 and
            // 17, 2, 18.
            const int following = k % kCylinderSides + 1;
            triangle(k, following, kCylinderSides + k);
            triangle(kCylinderSides + k, following, kCylinderSides + following);
        }
        for (int k = 1; k <= kCylinderSides; ++k)
            triangle(k % kCylinderSides + 1, k, bottom);
        for (int k = 1; k <= kCylinderSides; ++k)
            triangle(kCylinderSides + k, kCylinderSides + k % kCylinderSides + 1, top);
        return made;
    }();
    return tables;
}
} // namespace

LightVolumeCylinder::LightVolumeCylinder(DAL_Device* device)
    : LightVolumeMesh(device, MakeCylinderTables().positions, MakeCylinderTables().indices)
{
}
