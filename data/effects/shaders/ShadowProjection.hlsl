// The current shadow projection of the shadow-map passes.
#ifndef SHADOW_PROJECTION_HLSL
#define SHADOW_PROJECTION_HLSL
cbuffer ShadowProjection : register(b6)
{
    float4x4 IN_CSProjectionMatrix;
    float4x4 IN_CSTotalMatrix;
    float4 IN_CSShadowParams;
};
#endif
