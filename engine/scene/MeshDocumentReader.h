#pragma once

#include "core/RefHolder.h"
#include "scene/VertexFormat.h"

#include <vector>

class DAL_Device;
class DataReader;
class MeshBuffer;
class VertexBounds;

struct LoadedMesh
{
    RefHolder<MeshBuffer> buffer;
    RefHolder<VertexBounds> bounds;
};

// Pulls the document to its end: every element holding a "Vertexes" child
// (and, optionally, an "Indices" one) gives one mesh buffer in the target
// format, in document order. A mesh whose data is refused is left out.
std::vector<LoadedMesh> ReadMeshDocument(DataReader& reader, DAL_Device& device, VertexFormat targetFormat);
