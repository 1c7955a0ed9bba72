/*
 * Builds indexed triangle meshes from boxes and spheres. AddBox and AddSphere append to the one
 * mesh_, each noting the vertex count first so that its indices start after the shapes already
 * there. Vertices go through AddVertex and faces through AddTriangle, so these two fix the stored
 * layout, which must match the format set in the constructor.
 */
#include "LowPolyMesh.h"

#include <cmath>

namespace
{
    void AppendWord(std::vector<std::uint8_t>& bytes, const void* word)
    {
        const auto* first = static_cast<const std::uint8_t*>(word);
        bytes.insert(bytes.end(), first, first + 4);
    }

    struct BoxFace
    {
        LowPolyMesh::Point normal;
        LowPolyMesh::Point u;
        LowPolyMesh::Point v;
    };

    // u x v is the normal, so every face winds the same way seen from outside.
    constexpr BoxFace kBoxFaces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };

    constexpr float kPi = 3.14159265f;
}

LowPolyMesh::LowPolyMesh()
{
    mesh_.format = MeshSamples::kNormal | MeshSamples::kTexcoord0;
}

void LowPolyMesh::AddBox(const Point& centre, const Point& half)
{
    // Corners run counter-clockwise in the face's (u, v) plane. Each face has four vertices of its
    // own, as the three faces meeting at a corner need different normals: 24 vertices and 12
    // triangles per box.
    constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const BoxFace& face : kBoxFaces)
    {
        const std::uint32_t first = mesh_.vertexCount;
        for (const auto& corner : kCorners)
        {
            Point position{};
            for (int axis = 0; axis < 3; ++axis)
            {
                // Face +x with corner (-1, -1) gives (1, -1, 1): each component is 1 or -1, and
                // half scales it to the box.
                const float offset = face.normal[axis] + face.u[axis] * corner[0] + face.v[axis] * corner[1];
                position[axis] = centre[axis] + offset * half[axis];
            }
            AddVertex(position, face.normal, (corner[0] + 1) * 0.5f, (1 - corner[1]) * 0.5f);
        }
        AddTriangle(first, first + 1, first + 2);
        AddTriangle(first, first + 2, first + 3);
    }
}

void LowPolyMesh::AddSphere(const Point& centre, float radius, std::uint32_t slices, std::uint32_t stacks, bool inward)
{
    const std::uint32_t first = mesh_.vertexCount;
    // An inward sphere flips both the normals here and the winding below; the two must agree.
    const float facing = inward ? -1.0f : 1.0f;
    // A seam column of its own, so the texture wraps without a jump.
    for (std::uint32_t stack = 0; stack <= stacks; ++stack)
    {
        const float polar = kPi * static_cast<float>(stack) / static_cast<float>(stacks);
        for (std::uint32_t slice = 0; slice <= slices; ++slice)
        {
            const float azimuth = 2.0f * kPi * static_cast<float>(slice) / static_cast<float>(slices);
            const Point direction{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
            const Point position{centre[0] + direction[0] * radius, centre[1] + direction[1] * radius,
                                 centre[2] + direction[2] * radius};
            AddVertex(position, {direction[0] * facing, direction[1] * facing, direction[2] * facing},
                      static_cast<float>(slice) / static_cast<float>(slices),
                      static_cast<float>(stack) / static_cast<float>(stacks));
        }
    }
    // Vertices per stack row, including the seam column. Below, a and b lie on the same meridian,
    // b one row further from the top. With 8 slices and 4 stacks there are 45 vertices and 2 * 8 *
    // 3 = 48 triangles; a single stack gives no triangles.
    const std::uint32_t row = slices + 1;
    for (std::uint32_t stack = 0; stack < stacks; ++stack)
    {
        for (std::uint32_t slice = 0; slice < slices; ++slice)
        {
            const std::uint32_t a = first + stack * row + slice;
            const std::uint32_t b = a + row;
            // Counter-clockwise seen from the side the faces turn to, as the
            // boxes; at the poles one of the two would have no area.
            if (stack > 0)
            {
                if (inward)
                    AddTriangle(a, b, a + 1);
                else
                    AddTriangle(a, a + 1, b);
            }
            if (stack + 1 < stacks)
            {
                if (inward)
                    AddTriangle(a + 1, b, b + 1);
                else
                    AddTriangle(a + 1, b + 1, b);
            }
        }
    }
}

void LowPolyMesh::AddVertex(const Point& position, const Point& normal, float u, float v)
{
    for (const float coordinate : position)
        AppendWord(mesh_.vertexBytes, &coordinate);
    // A vertex takes 24 bytes: 12 for the position, 4 for the packed normal and 8 for the texture
    // coordinates.
    const std::uint32_t packed = MeshSamples::PackDirection(normal[0], normal[1], normal[2]);
    AppendWord(mesh_.vertexBytes, &packed);
    AppendWord(mesh_.vertexBytes, &u);
    AppendWord(mesh_.vertexBytes, &v);
    ++mesh_.vertexCount;
}

void LowPolyMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Indices are stored in 16 bits, so the mesh must stay within 65536 vertices; index 65536
    // would turn into 0.
    for (const std::uint32_t index : {a, b, c})
        mesh_.indices.push_back(static_cast<std::uint16_t>(index));
}
