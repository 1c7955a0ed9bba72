// The view and sun values that the lighter's passes share.
#ifndef DEFERRED_LIGHTER_PARAMETERS_HLSL
#define DEFERRED_LIGHTER_PARAMETERS_HLSL
cbuffer DeferredView : register(b1)
{
    float4 IN_InvProjectionDiagonal;
    float4 IN_AtmosphereSpecularModifier;
    float4 IN_DefaultLightDirection;
    float4 IN_DefaultLightAmbient;
    float4 IN_DefaultLightColor;
    float4 IN_DefaultLightSpecular;
    float4x4 IN_CameraMatrixInv;
    float4x4 IN_ProjectionMatrix;
    float4x4 IN_ProjectionMatrixInv;
};

// The camera-space point at the pixel; UNPROJECT_3D unprojects it through
// the whole projection.
float3 PixelViewPosition(DeferredVaryings input, float depth)
{
    float2 clipXY = input.clip.xy / input.clip.w;
#ifdef UNPROJECT_3D
    return ViewPositionUnprojected(clipXY, depth, IN_ProjectionMatrix, IN_ProjectionMatrixInv);
#else
    return ViewPosition(clipXY, depth, IN_InvProjectionDiagonal.xy);
#endif
}

float3 WorldPosition(float3 view)
{
    return mul(float4(view, 1.0), IN_CameraMatrixInv).xyz;
}
#endif
