// What the deferred passes' vertex stages hand on: the clip position.
#ifndef DEFERRED_VARYINGS_HLSL
#define DEFERRED_VARYINGS_HLSL
struct DeferredVaryings
{
    float4 position : SV_Position;
    float4 clip : TEXCOORD0;
};
#endif
