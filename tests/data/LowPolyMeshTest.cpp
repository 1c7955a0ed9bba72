/*
 * Builds boxes and spheres with LowPolyMesh and checks the raw vertex bytes and indices that come
 * out. LowPolyFacing walks the index list three at a time, reads the corners through
 * LowPolyPosition and reduces the winding of the whole mesh to one sign for the first test. The
 * second test checks that a later shape's indices are shifted past the vertices of an earlier one.
 */
#include "LowPolyMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
    using Point = LowPolyMesh::Point;

    // Position, packed normal, texture coordinates.
    constexpr std::size_t kLowPolyStride = 24;

    // The position lies at the start of each vertex, so vertex 24 is read from byte 24 * 24 = 576.
    // The index is not checked here: it must be one the mesh holds.
    Point LowPolyPosition(const MeshSamples::Mesh& mesh, std::uint16_t index)
    {
        Point position{};
        std::memcpy(position.data(), mesh.vertexBytes.data() + index * kLowPolyStride, sizeof position);
        return position;
    }

    // For every triangle, the side its counter-clockwise face turns to, as
    // the sign of the dot product of its normal with the way out from the
    // centre: +1 when all turn outwards, -1 when all turn inwards, 0 when
    // they disagree.
    int LowPolyFacing(const MeshSamples::Mesh& mesh, const Point& centre)
    {
        int facing = 0;
        for (std::size_t first = 0; first + 2 < mesh.indices.size(); first += 3)
        {
            const Point a = LowPolyPosition(mesh, mesh.indices[first]);
            const Point b = LowPolyPosition(mesh, mesh.indices[first + 1]);
            const Point c = LowPolyPosition(mesh, mesh.indices[first + 2]);
            const Point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const Point v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // Cross product of two edges, left unnormalised because only the sign of the dot
            // product counts.
            const Point normal{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            float out = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
                out += normal[axis] * ((a[axis] + b[axis] + c[axis]) / 3.0f - centre[axis]);
            // A triangle without area gives 0 and counts as inwards, so a result of 0 means
            // disagreement or a mesh with no triangles.
            const int side = out > 0.0f ? 1 : -1;
            if (facing != 0 && side != facing)
                return 0;
            facing = side;
        }
        return facing;
    }
}

TEST(LowPolyMesh, BoxesAndSpheresFaceOutwardsAndTheSkyInwards)
{
    const Point centre{1.0f, -2.0f, 3.0f};
    LowPolyMesh box;
    box.AddBox(centre, {2.0f, 0.5f, 4.0f});
    LowPolyMesh sphere;
    sphere.AddSphere(centre, 5.0f, 8, 4);
    LowPolyMesh sky;
    sky.AddSphere(centre, 5.0f, 8, 4, true);

    EXPECT_EQ(LowPolyFacing(box.Mesh(), centre), 1);
    EXPECT_EQ(LowPolyFacing(sphere.Mesh(), centre), 1);
    EXPECT_EQ(LowPolyFacing(sky.Mesh(), centre), -1);
    for (const LowPolyMesh* mesh : {&box, &sphere, &sky})
    {
        EXPECT_EQ(mesh->Mesh().format, MeshSamples::kNormal | MeshSamples::kTexcoord0);
        EXPECT_EQ(mesh->Mesh().vertexBytes.size(), mesh->Mesh().vertexCount * kLowPolyStride);
        for (const std::uint16_t index : mesh->Mesh().indices)
            ASSERT_LT(index, mesh->Mesh().vertexCount);
    }
}

TEST(LowPolyMesh, ShapesFollowEachOtherInOneMesh)
{
    LowPolyMesh mesh;
    mesh.AddBox({0, 0, 0}, {1, 1, 1});
    mesh.AddBox({10, 0, 0}, {1, 1, 1});
    // Each box has 6 faces of 4 vertices and 2 triangles: 24 vertices and 36 indices.
    ASSERT_EQ(mesh.Mesh().vertexCount, 48u);
    ASSERT_EQ(mesh.Mesh().indices.size(), 72u);
    // The second box's triangles name its own vertices, around its own centre.
    for (std::size_t index = 36; index < 72; ++index)
        EXPECT_GE(mesh.Mesh().indices[index], 24u);
    // Centre 10 plus 1: the sizes given to AddBox reach from the centre to a side.
    EXPECT_FLOAT_EQ(LowPolyPosition(mesh.Mesh(), 24)[0], 11.0f);
    EXPECT_TRUE(mesh.FitsIndices());
}
