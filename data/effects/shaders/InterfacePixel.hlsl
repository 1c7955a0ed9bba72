// What the 2D layers' pixel stages share: the two textures at their own
// coordinate pairs, the vertex colour, the gray conversion and the kill step.
#include "InterfaceVertex.hlsl"
cbuffer InterfaceColours : register(b0)
{
    float4 IN_KillColor;
    float4 IN_PColor0;
    float4 IN_PColor1;
    float4 IN_PColor2;
    float4 IN_PColor3;
};
Texture2D IN_Texture0 : register(t0);
Texture2D IN_Texture1 : register(t1);
SamplerState IN_Sampler0 : register(s0);
SamplerState IN_Sampler1 : register(s1);

float4 Texture0(InterfaceVertex input)
{
    return IN_Texture0.Sample(IN_Sampler0, input.uv.xy);
}

float4 Texture1(InterfaceVertex input)
{
    return IN_Texture1.Sample(IN_Sampler1, input.uv.zw);
}

float4 Gray(float4 colour)
{
    float gray = dot(colour.rgb, float3(0.2125, 0.7154, 0.0721));
    return float4(gray, gray, gray, colour.a);
}

// Transparent within 1/255 of the key colour in every channel, opaque from
// 2/255 on.
float4 Kill(float4 colour)
{
    float3 difference = abs(colour.rgb - IN_KillColor.rgb);
    float largest = max(difference.r, max(difference.g, difference.b));
    return float4(colour.rgb, colour.a * saturate((largest - 0.00392156886) * 255.0));
}

float4 MaskTint(InterfaceVertex input)
{
    float4 mask = Texture1(input);
    float4 tint = mask.r * IN_PColor0 + mask.g * IN_PColor1 + mask.b * IN_PColor2 + mask.a * IN_PColor3;
    return float4(saturate(tint.rgb), 1.0);
}
