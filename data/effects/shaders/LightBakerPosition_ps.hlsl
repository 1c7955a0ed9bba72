// The texel's object-space position.
#include "LightBakerVaryings.hlsl"
float4 main(LightBakerVaryings input) : SV_Target
{
    return float4(input.surface.xyz, 0.0);
}
