// What both ambient occlusion methods share: the fade with distance, the
// rotation texture and the finishing curve. SSAOTextureCtrl.z is the range,
// .w the sampling radius.
#ifndef DEFERRED_OCCLUSION_HLSL
#define DEFERRED_OCCLUSION_HLSL
cbuffer DeferredOcclusion : register(b2)
{
    float4 IN_SSAOTextureCtrl;
    float4 IN_SSAOSamples[32];
    float4 IN_SSAOSamplesCount;
    float4 IN_SSAOSamplesCtrl;
};
Texture2D IN_SSAOTextureRnd : register(t8);
SamplerState PointSamplerWrap : register(s1);

// 1 near the camera, 0 at and beyond the range.
float OcclusionFade(float depth)
{
    return pow(1.0 - saturate(-depth / IN_SSAOTextureCtrl.z), 1.5);
}

float4 OcclusionRotation(float2 uv)
{
    return IN_SSAOTextureRnd.SampleLevel(PointSamplerWrap, uv * 32.0, 0);
}

// Where a camera-space point lands on the screen, and the linear depth
// stored there.
float StoredDepthOf(float3 probe)
{
    return LinearDepthAt(ScreenCoordinates(mul(float4(probe, 1.0), IN_ProjectionMatrix)));
}

// The squared ambient term and the depth, for the bilateral filters.
float4 OcclusionResult(float occlusion, float fade, float depth)
{
    float ambient = 1.0 - saturate((occlusion - 0.125) * 1.25);
    ambient = lerp(1.0, ambient, fade);
    return float4(ambient * ambient, depth, 0.0, 0.0);
}

// The occlusion that a method gathers around the camera-space probe.
float GatherOcclusion(float3 position, float3 normal, float4 rotation);

float4 main(DeferredVaryings input) : SV_Target
{
    float2 uv = ScreenCoordinates(input.clip);
    float depth = LinearDepthAt(uv);
    float fade = OcclusionFade(depth);
    if (fade < 0.01)
        return float4(1.0, 0.0, 0.0, 0.0);
    float3 position = PixelViewPosition(input, depth);
    float occlusion = GatherOcclusion(position, SurfaceAtPixel(uv).normal, OcclusionRotation(uv));
    return OcclusionResult(occlusion, fade, depth);
}
#endif
