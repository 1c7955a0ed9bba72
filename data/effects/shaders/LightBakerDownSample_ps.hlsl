#include "LightBakerDownSample.hlsl"
Texture2D IN_FinalLMap : register(t0);
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return FinishedTexel(FourTexels(IN_FinalLMap, uv, IN_FinalLMapTSize.xy), uv);
}
