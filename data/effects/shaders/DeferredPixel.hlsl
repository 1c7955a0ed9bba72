// What the deferred passes read of the G-buffer and the linear depth at
// the pixel.
#ifndef DEFERRED_PIXEL_HLSL
#define DEFERRED_PIXEL_HLSL
#include "DeferredVaryings.hlsl"
#include "GBuffer.hlsl"
Texture2D IN_NBufferTexture : register(t0);
Texture2D IN_DepthTexture : register(t1);
SamplerState PointSampler : register(s0);

// The pixel's place on the screen: x right, y down, both 0 to 1.
float2 ScreenCoordinates(float4 clip)
{
    return clip.xy / clip.w * float2(0.5, -0.5) + 0.5;
}

// View-space z (negative in front of the camera).
float LinearDepthAt(float2 uv)
{
    return IN_DepthTexture.SampleLevel(PointSampler, uv, 0).r;
}

// The camera-space point at the pixel from its clip x, y and its linear
// depth; inverseDiagonal: 1 over the projection's x and y scales.
float3 ViewPosition(float2 clipXY, float depth, float2 inverseDiagonal)
{
    return float3(clipXY * inverseDiagonal, -1.0) * -depth;
}

// The same unprojected through the whole projection, for projections that
// are not symmetric.
float3 ViewPositionUnprojected(float2 clipXY, float depth, float4x4 projection, float4x4 projectionInverse)
{
    float ndcZ = (depth * projection[2].z + projection[3].z) / (depth * projection[2].w + projection[3].w);
    float4 view = mul(float4(clipXY, ndcZ, 1.0), projectionInverse);
    return view.xyz / view.w;
}

// The G-buffer's second target: normal, lighting model (0 plain, 1
// normalized), composition mode and specular exponent.
struct SurfaceAt
{
    float3 normal;
    int model;
    int mode;
    float exponent;
};

SurfaceAt SurfaceOf(float4 encoded)
{
    SurfaceAt surface;
    surface.normal = DecodeViewNormal(encoded.xy);
    int material = int(floor(encoded.z * 255.0 + 0.5));
    surface.model = material / 32;
    surface.mode = material - surface.model * 32;
    surface.exponent = encoded.w * 255.0;
    return surface;
}

SurfaceAt SurfaceAtPixel(float2 uv)
{
    return SurfaceOf(IN_NBufferTexture.SampleLevel(PointSampler, uv, 0));
}

// The normalized specular model of "BumpSimple".
float NormalizedSpecular(float3 normal, float3 towardsLight, float3 halfway, float exponent)
{
    float lh = saturate(dot(towardsLight, halfway));
    return saturate((1.0 + exponent) / max(8.0 * lh * lh * lh, 0.05) * pow(saturate(dot(normal, halfway)), exponent));
}

float SpecularTerm(SurfaceAt surface, float3 towardsLight, float3 halfway, float exponent)
{
    if (surface.model == 0)
        return pow(saturate(dot(halfway, surface.normal)), exponent);
    return NormalizedSpecular(surface.normal, towardsLight, halfway, exponent);
}

// Accumulated light stays within [0, 128].
float4 AccumulatedLight(float3 light)
{
    return float4(clamp(light, 0.0, 128.0), 1.0);
}

// The two accumulation targets.
struct AccumulatedOutput
{
    float4 diffuse : SV_Target0;
    float4 specular : SV_Target1;
};
#endif
