#include "HDRPost.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float logLuminance = log(max(0.0, HDRLuminance(Texture0Point(uv).rgb)) + 0.0001);
    return float4(logLuminance, logLuminance, logLuminance, logLuminance);
}
