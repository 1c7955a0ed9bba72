// The rim highlight: transparent where the surface faces the camera,
// green-grey at silhouettes.
#ifndef OVERLAY_HLSL
#define OVERLAY_HLSL
float4 RimColour(float3 normal, float3 eye)
{
    float rim = saturate(1.0 - abs(dot(eye, normal)));
    return float4(0.5, 0.7, 0.5, rim * rim * rim);
}
#endif
