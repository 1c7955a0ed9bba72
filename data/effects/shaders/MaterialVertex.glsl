// The material effects' vertex inputs and their way to world space:
// skinned forms move the object-space values by the bones first.
#include "MaterialCommon.glsl"
uniform vec4 _IN_WorldMatrix[4];
in vec3 POSITION;
#ifdef SKINNED
#include "Skinning.glsl"
#else
vec4 Skin(vec4 value)
{
    return value;
}
#endif

vec4 WorldPosition()
{
    return TransformByRows(Skin(vec4(POSITION, 1.0)), _IN_WorldMatrix);
}

// A stored direction (normal, tangent, binormal) in world space, unit length.
vec3 WorldDirection(vec3 stored)
{
    return normalize(TransformByRows(Skin(vec4(ExpandUnit(stored), 0.0)), _IN_WorldMatrix).xyz);
}
