/*
 * Generates the unit cone's vertices and triangles and passes them to the base mesh. Each triangle
 * is wound counter-clockwise seen from outside, in right-handed terms.
 */
#include "render/LightVolumeCone.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr int kConeSides = 24;
// 27 vertices: the unused vertex 0, the rim at 1 to 24, the base centre and the apex.
constexpr int kConeVertices = kConeSides + 3;
constexpr int kConeIndices = 2 * kConeSides * 3;

struct ConeTables
{
    std::array<float, kConeVertices * 3> positions{};
    std::array<std::uint16_t, kConeIndices> indices{};
};

// The static tables are built on the first call and last until the program ends, so the spans
// given to the base stay valid.
const ConeTables& MakeConeTables()
{
    static const ConeTables tables = [] {
        ConeTables made;
        for (int k = 1; k <= kConeSides; ++k)
        {
            // Steps of 15 degrees, turning negative: k = 6 is -90 degrees, the point (0, -1, 1).
            const double angle = -15.0 * k * std::numbers::pi / 180.0;
            made.positions[k * 3] = float(std::cos(angle));
            made.positions[k * 3 + 1] = float(std::sin(angle));
            made.positions[k * 3 + 2] = 1.0f;
        }
        const int baseCentre = kConeSides + 1;
        const int apex = baseCentre + 1;
        // Only z needs setting here; the apex keeps its zero initial values, which put it at the
        // origin.
        made.positions[baseCentre * 3 + 2] = 1.0f;
        std::size_t next = 0;
        const auto triangle = [&](int a, int b, int c) {
            made.indices[next++] = std::uint16_t(a);
            made.indices[next++] = std::uint16_t(b);
            made.indices[next++] = std::uint16_t(c);
        };
        for (int k = 1; k <= kConeSides; ++k)
            triangle(k % kConeSides + 1, k, baseCentre);
        for (int k = 1; k <= kConeSides; ++k)
            triangle(k, k % kConeSides + 1, apex);
        return made;
    }();
    return tables;
}
} // namespace

LightVolumeCone::LightVolumeCone(DAL_Device* device)
    : LightVolumeMesh(device, MakeConeTables().positions, MakeConeTables().indices)
{
}
