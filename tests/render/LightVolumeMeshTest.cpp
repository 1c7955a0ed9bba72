/*
 * Checks the light volume shapes as plain geometry: a cylinder, a cone and a sphere, each from its
 * positions, indices and outline points. The first test proves that the triangles form a closed
 * surface facing outwards, the second that the outline holds the same vertices. Both rest on one
 * convention: vertex 0 is a spare origin that no triangle uses.
 */
#include "render/LightVolumeCone.h"
#include "render/LightVolumeCylinder.h"
#include "render/LightVolumeSphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>

namespace
{
using Point = std::array<double, 3>;

// Positions are packed three to a vertex. Widening them to double is exact, so corners can be
// compared for equality.
Point Corner(const LightVolumeMesh& mesh, std::uint16_t vertex)
{
    const auto positions = mesh.GetPositions();
    return {positions[vertex * 3], positions[vertex * 3 + 1], positions[vertex * 3 + 2]};
}

struct MeshCase
{
    const char* name;
    std::unique_ptr<LightVolumeMesh> mesh;
    std::uint32_t vertices;
    std::uint32_t indices;
    // A point inside the convex shape.
    Point inside;
    std::vector<Point> outlineMustHold;
};

std::vector<MeshCase> AllMeshes()
{
    std::vector<MeshCase> cases;
    // The cases are pushed one by one because a unique_ptr cannot be moved out of an initializer
    // list. The counts fit closed surfaces: the cylinder uses 34 vertices, 64 triangles and 96
    // edges, and 34 - 96 + 64 = 2.
    cases.push_back({"cylinder", std::make_unique<LightVolumeCylinder>(nullptr), 35, 192, {0, 0, 0.5},
                     {{0, 0, 0}, {0, 0, 1}}});
    cases.push_back({"cone", std::make_unique<LightVolumeCone>(nullptr), 27, 144, {0, 0, 0.7},
                     {{0, 0, 0}, {0, 0, 1}}});
    cases.push_back({"sphere", std::make_unique<LightVolumeSphere>(nullptr), 93, 540, {0, 0, 0},
                     {{0, -1, 0}, {0, 1, 0}}});
    return cases;
}

TEST(LightVolumeMeshTest, CountsWindingAndClosednessOfEveryVolume)
{
    for (const MeshCase& test : AllMeshes())
    {
        SCOPED_TRACE(test.name);
        const LightVolumeMesh& mesh = *test.mesh;
        ASSERT_EQ(mesh.GetVertexCount(), test.vertices);
        ASSERT_EQ(mesh.GetIndexCount(), test.indices);
        EXPECT_EQ(Corner(mesh, 0), (Point{0, 0, 0}));

        std::map<std::pair<int, int>, int> edgeUses;
        const auto indices = mesh.GetIndices();
        for (std::size_t first = 0; first < indices.size(); first += 3)
        {
            const std::uint16_t corners[3] = {indices[first], indices[first + 1], indices[first + 2]};
            for (std::uint16_t corner : corners)
            {
                // Both checks come before the corners are read, so a bad index ends the test and
                // is not used to look up a position.
                ASSERT_NE(corner, 0) << "triangle " << first / 3;
                ASSERT_LT(corner, mesh.GetVertexCount());
            }
            const Point a = Corner(mesh, corners[0]), b = Corner(mesh, corners[1]), c = Corner(mesh, corners[2]);
            const Point ab = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const Point ac = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // The cross product of two sides gives the direction the winding faces.
            const Point normal = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                                  ab[0] * ac[1] - ab[1] * ac[0]};
            // Points from the inside point to the triangle's centre. In a convex shape this always
            // leads outwards, so a positive dot product means the winding is right.
            const Point outwards = {(a[0] + b[0] + c[0]) / 3 - test.inside[0], (a[1] + b[1] + c[1]) / 3 - test.inside[1],
                                    (a[2] + b[2] + c[2]) / 3 - test.inside[2]};
            EXPECT_GT(normal[0] * outwards[0] + normal[1] * outwards[1] + normal[2] * outwards[2], 0)
                << "triangle " << first / 3 << " faces inwards";
            for (int edge = 0; edge < 3; ++edge)
            {
                const int from = corners[edge], to = corners[(edge + 1) % 3];
                // Ordering the two ends makes 3-5 and 5-3 the same edge, as neighbouring triangles
                // run along it in opposite directions.
                ++edgeUses[{std::min(from, to), std::max(from, to)}];
            }
        }
        // An edge used once borders a hole, and one used more than twice joins surplus triangles.
        for (const auto& [edge, uses] : edgeUses)
            EXPECT_EQ(uses, 2) << "edge " << edge.first << "-" << edge.second;
    }
}

TEST(LightVolumeMeshTest, OutlinesHoldEveryVertexButTheUnusedOrigin)
{
    for (const MeshCase& test : AllMeshes())
    {
        SCOPED_TRACE(test.name);
        const std::vector<Vector4>& outline = test.mesh->GetOutlinePoints();
        ASSERT_EQ(outline.size(), test.vertices - 1);
        for (std::uint32_t vertex = 1; vertex < test.vertices; ++vertex)
        {
            const Point corner = Corner(*test.mesh, std::uint16_t(vertex));
            // The outline leaves out vertex 0, so each vertex sits one place earlier in it.
            const Vector4& point = outline[vertex - 1];
            EXPECT_EQ(Point({point.x, point.y, point.z}), corner);
            EXPECT_EQ(point.w, 1.0f);
        }
        // The cone's apex and the cylinder's bottom centre sit at the origin
        // too, as real vertices; the sphere's outline never reaches it.
        for (const Point& held : test.outlineMustHold)
            EXPECT_TRUE(std::any_of(outline.begin(), outline.end(), [&](const Vector4& point) {
                return Point({point.x, point.y, point.z}) == held;
            })) << held[0] << " " << held[1] << " " << held[2];
    }
}
} // namespace
