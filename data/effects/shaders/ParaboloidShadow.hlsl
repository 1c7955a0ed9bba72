// One hemisphere of a point light's paraboloid shadow map. The light sits
// at the fourth row of CSProjectionMatrix; CSShadowParams.x picks the
// hemisphere (+1 or -1), .y scales the stored distance. A vertex of the
// other hemisphere is dropped (w = -1); one in the split plane stays in
// both.
#ifndef PARABOLOID_SHADOW_HLSL
#define PARABOLOID_SHADOW_HLSL
#include "ShadowProjection.hlsl"

float4 ParaboloidPosition(float3 world)
{
    float3 fromLight = world - IN_CSProjectionMatrix[3].xyz;
    float side = IN_CSShadowParams.x;
    if ((fromLight.y < 0.0 && side > 0.0) || (fromLight.y > 0.0 && side < 0.0))
        return float4(0.0, 0.0, 0.0, -1.0);
    float len = length(fromLight);
    fromLight.y *= side;
    fromLight /= len;
    return float4(fromLight.x / (fromLight.y + 1.0), fromLight.z / (fromLight.y + 1.0), len * IN_CSShadowParams.y, 1.0);
}
#endif
