#include "HDRChromaticLens.hlsl"
// The far ghost, scaled once more by the flare scale's w and tinted by the
// second flare colour.
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return float4(ChromaticGhost(uv, IN_ChromaticFlareScl.xyz * IN_ChromaticFlareScl.w) * IN_ChromaticFlareC1.rgb, 1.0);
}
