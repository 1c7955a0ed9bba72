/*
 * Builds the sphere's vertex and triangle tables on first use and hands them to the
 * LightVolumeMesh constructor. The rings climb from near y = -1 to near y = 1, the two poles come
 * last, and the triangles refer to that numbering. The base class keeps spans instead of copies,
 * so the tables sit in a function static that outlives the constructor call.
 */
#include "render/LightVolumeSphere.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr int kSphereRings = 9;
constexpr int kSphereRingVertices = 10;
// 90 ring vertices, two poles and the unused vertex 0 make 93.
constexpr int kSphereVertices = kSphereRings * kSphereRingVertices + 3;
// Eight bands of 20 triangles and two caps of 10 make 180 triangles, or 540 indices, which the
// loops below must fill exactly.
constexpr int kSphereIndices = ((kSphereRings - 1) * 2 + 2) * kSphereRingVertices * 3;

struct SphereTables
{
    std::array<float, kSphereVertices * 3> positions{};
    std::array<std::uint16_t, kSphereIndices> indices{};
};

const SphereTables& MakeSphereTables()
{
    static const SphereTables tables = [] {
        SphereTables made;
        const double degrees = std::numbers::pi / 180.0;
        const auto place = [&](int vertex, double x, double y, double z) {
            made.positions[vertex * 3] = float(x);
            made.positions[vertex * 3 + 1] = float(y);
            made.positions[vertex * 3 + 2] = float(z);
        };
        for (int ring = 0; ring < kSphereRings; ++ring)
        {
            const double polar = 18.0 * (ring + 1) * degrees;
            for (int j = 1; j <= kSphereRingVertices; ++j)
            {
                // The negative step, with rings that rise in y, makes the band triangles face
                // outward.
                const double around = -36.0 * j * degrees;
                place(kSphereRingVertices * ring + j, std::sin(polar) * std::cos(around), -std::cos(polar),
                      std::sin(polar) * std::sin(around));
            }
        }
        const int south = kSphereRings * kSphereRingVertices + 1;
        const int north = south + 1;
        place(south, 0, -1, 0);
        place(north, 0, 1, 0);
        std::size_t next = 0;
        const auto triangle = [&](int a, int b, int c) {
            made.indices[next++] = std::uint16_t(a);
            made.indices[next++] = std::uint16_t(b);
            made.indices[next++] = std::uint16_t(c);
        };
        for (int ring = 0; ring + 1 < kSphereRings; ++ring)
            for (int j = 1; j <= kSphereRingVertices; ++j)
            {
                // Closes the ring: j = 9 gives 10 and j = 10 gives 1.
                const int following = j % kSphereRingVertices + 1;
                const int here = kSphereRingVertices * ring;
                const int above = here + kSphereRingVertices;
                triangle(here + j, here + following, above + j);
                triangle(above + j, here + following, above + following);
            }
        // This pole lies below its ring, so the two ring corners trade places to keep the face
        // outward.
        for (int j = 1; j <= kSphereRingVertices; ++j)
            triangle(j % kSphereRingVertices + 1, j, south);
        const int topRing = kSphereRingVertices * (kSphereRings - 1);
        for (int j = 1; j <= kSphereRingVertices; ++j)
            triangle(topRing + j, topRing + j % kSphereRingVertices + 1, north);
        return made;
    }();
    return tables;
}
} // namespace

LightVolumeSphere::LightVolumeSphere(DAL_Device* device)
    : LightVolumeMesh(device, MakeSphereTables().positions, MakeSphereTables().indices)
{
}
