// The sun's light on the texel's surface, shadowed by the baked shadow.
#include "LightBakerPixel.hlsl"
cbuffer LightBakerSun : register(b2)
{
    float4 IN_DefaultLightDirection;
    float4 IN_DefaultLightColor;
    float4 IN_DefaultLightAmbient;
};
float4 main(LightBakerVaryings input) : SV_Target
{
    float facing = saturate(dot(normalize(input.normal.xyz), IN_DefaultLightDirection.xyz));
    return float4(LitFraction(input.uv.xy) * facing * IN_DefaultLightColor.rgb + IN_DefaultLightAmbient.rgb, 1.0);
}
