// The deferred stages' full-screen quad, just in front of the far plane so
// that a "greater" depth test keeps the pixels where geometry was drawn.
#include "Common.hlsl"
#include "DeferredVaryings.hlsl"
cbuffer Placement : register(b0)
{
    float4 IN_Viewport;
};
DeferredVaryings main(float2 position : POSITION)
{
    DeferredVaryings result;
    result.position = ViewportPosition(position, IN_Viewport);
    result.position.z = 0.999997973;
    result.clip = result.position;
    return result;
}
