// The G-buffer's view-space normal: x and y over (z + 1), scaled by 1/1.125
// into [0, 1]. A normal facing straight away from the camera (z = -1) has
// no encoding.
#ifndef GBUFFER_HLSL
#define GBUFFER_HLSL
float2 EncodeViewNormal(float3 normal)
{
    return saturate(normal.xy / (normal.z + 1.0) / 1.125 * 0.5 + 0.5);
}

float3 DecodeViewNormal(float2 encoded)
{
    float2 projected = (encoded * 2.0 - 1.0) * 1.125;
    float lengthSquared = dot(projected, projected);
    return float3(2.0 * projected, 1.0 - lengthSquared) / (1.0 + lengthSquared);
}

// Target 1: the encoded normal, the material byte and the specular
// exponent / 255.
float4 GBufferNormalTarget(float3 viewNormal, float material, float specularPower)
{
    return float4(EncodeViewNormal(viewNormal), material, specularPower * 0.00392156886);
}
#endif
