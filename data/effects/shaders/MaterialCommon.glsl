// What every stage of the material effects shares.
#include "Common.glsl"
#include "MaterialKind.inc"
uniform vec4 _IN_CameraPosition;
uniform vec4 _IN_CameraMatrix[4];

// Normals, tangents and binormals are stored in [0, 1].
vec3 ExpandUnit(vec3 stored)
{
    return stored * 2.0 - 1.0;
}

// The view-space direction of a world-space one.
vec3 ToView(vec3 world)
{
    return TransformByRows(vec4(world, 0.0), _IN_CameraMatrix).xyz;
}

// The camera looks down -z.
float ViewDepth(vec3 world)
{
    return -TransformByRows(vec4(world, 1.0), _IN_CameraMatrix).z;
}
