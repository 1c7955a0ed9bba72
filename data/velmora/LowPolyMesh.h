#pragma once

// Geometry of the set's models: boxes and faceted spheres in the stored
// vertex layout with normals and texture coordinates (format 0x21), few
// enough triangles that the whole set is written in seconds.

#include "tools/MeshSamples.h"

#include <array>
#include <cstdint>

class LowPolyMesh
{
public:
    using Point = std::array<float, 3>;

    LowPolyMesh();

    // A box of those half extents; each face takes the whole texture.
    void AddBox(const Point& centre, const Point& half);
    // A sphere of slices x stacks facets, the texture wrapped once around
    // it; inward turns the faces to the inside, for the sky around the
    // camera.
    void AddSphere(const Point& centre, float radius, std::uint32_t slices, std::uint32_t stacks, bool inward = false);

    const MeshSamples::Mesh& Mesh() const { return mesh_; }
    // Whether every vertex can be named by the layout's 16-bit indices.
    bool FitsIndices() const { return mesh_.vertexCount <= 0x10000; }

private:
    void AddVertex(const Point& position, const Point& normal, float u, float v);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    MeshSamples::Mesh mesh_;
};
