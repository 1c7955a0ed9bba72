#include "HDRChromaticLens.hlsl"
// The near ghost, tinted by the first flare colour.
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return float4(ChromaticGhost(uv, IN_ChromaticFlareScl.xyz) * IN_ChromaticFlareC0.rgb, 1.0);
}
