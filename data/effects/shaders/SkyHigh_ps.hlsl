// The high-quality sky's pixel stage: clouds (blended towards the next
// cloud texture while CloudsBlend is above 1/255), stars, the sun or moon
// sprite, then the sky fog, the constant tint and the fog.
#include "Common.hlsl"
#include "SkyHighVaryings.hlsl"
cbuffer SkyPixel : register(b0)
{
    float4 IN_CloudsAmbient;
    float4 IN_CloudsDiffuse;
    float4 IN_SkySunSpriteColor;
    float4 IN_SkyColorConst;
    float IN_CloudsBlend;
    float IN_Time;
    float IN_StarFactor;
    float IN_SunMoonMorph;
};
Texture2D IN_CloudsFrom : register(t0);
Texture2D IN_CloudsTo : register(t1);
Texture2D IN_Starfield : register(t2);
Texture2D IN_SunMoonFrom : register(t3);
Texture2D IN_SunMoonTo : register(t4);
SamplerState CloudsSampler : register(s0);
SamplerState StarfieldSampler : register(s1);
SamplerState SunMoonSampler : register(s2);

float3 CloudLayers(Texture2D clouds, SkyHighVaryings input)
{
    return float3(clouds.Sample(CloudsSampler, input.clouds.xy).r, clouds.Sample(CloudsSampler, input.clouds.zw).g,
                  clouds.Sample(CloudsSampler, input.stars.xy).b);
}

float4 main(SkyHighVaryings input) : SV_Target
{
    float starFade = input.terms.x;
    float sunFacing = input.terms.y;
    float height = input.terms.z;
    float3 layers = CloudLayers(IN_CloudsFrom, input);
    if (IN_CloudsBlend > 0.00392156886)
        layers = lerp(layers, CloudLayers(IN_CloudsTo, input), IN_CloudsBlend);
    float density = saturate(dot(layers, layers) / (layers.r + layers.g + layers.b + 0.01)) *
                    saturate((height - 0.33) * 3.33);
    float4 cloudColour = lerp(IN_CloudsAmbient, IN_CloudsDiffuse, saturate(sunFacing - density * 0.5));

    float4 result = input.colour;
    if (IN_StarFactor > 0.01)
    {
        float4 stars = IN_Starfield.Sample(StarfieldSampler, input.stars.zw);
        float4 twinkle = IN_Starfield.Sample(StarfieldSampler, input.stars.zw * 2.0 + 0.1 * IN_Time);
        result += float4(ToLinear(stars.rgb), twinkle.a) * IN_StarFactor * starFade * saturate(1.2 * twinkle.a);
    }

    float3 sprite = input.sprite.xyz / input.sprite.w;
    if (input.sprite.w > 0.0 && all(abs(sprite.xy) < 1.0))
    {
        float2 uv = sprite.xy * 0.5 + 0.5;
        float4 disc = lerp(IN_SunMoonFrom.SampleLevel(SunMoonSampler, uv, 0), IN_SunMoonTo.SampleLevel(SunMoonSampler, uv, 0),
                           IN_SunMoonMorph);
        result += float4(ToLinear(disc.rgb), disc.a) * IN_SkySunSpriteColor;
    }

    result.rgb = lerp(result.rgb, cloudColour.rgb, saturate(density));
    result = lerp(result, input.skyFog, input.skyFog.a);
    result.rgb = lerp(result.rgb, IN_SkyColorConst.rgb, IN_SkyColorConst.w);
    result.rgb = lerp(result.rgb, input.fog.rgb, input.fog.a);
    return result;
}
