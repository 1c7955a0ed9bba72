// The low-quality sky: gradient, sun glow and fog, per vertex.
#include "SkyDome.hlsl"
struct SkyLowVaryings
{
    float4 position : SV_Position;
    float4 colour : COLOR0;
};
SkyLowVaryings main(float3 position : POSITION, float3 packedNormal : NORMAL)
{
    float3 normal = packedNormal * 2.0 - 1.0;
    float height = position.y;
    SkyLowVaryings result;
    result.position = DomeClipPosition(position);
    float3 towardsSun = TowardsSun(position);
    float3 colour = SkyGradient(height) + SunGlow(normal, towardsSun, height);
    float4 fog = DomeFog(DomeWorldPosition(position), saturate(dot(normal, towardsSun)));
    colour = lerp(colour, IN_SkyColorConst.rgb, IN_SkyColorConst.w);
    result.colour = float4(lerp(colour, fog.rgb, fog.a), 1.0);
    return result;
}
