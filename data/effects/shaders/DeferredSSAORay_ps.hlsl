// Ambient occlusion by rays: the sample kernel reflected by the pixel's
// random plane and bent towards the normal, each probe weighed by how far
// it lies behind stored depth.
#include "DeferredPixel.hlsl"
#include "DeferredLighterParameters.hlsl"
#include "DeferredOcclusion.hlsl"

float GatherOcclusion(float3 position, float3 normal, float4 rotation)
{
    float3 plane = rotation.xyz * 2.0 - 1.0;
    float occlusion = 0.0;
    int samples = min(int(IN_SSAOSamplesCount.x), 32);
    for (int i = 0; i < samples; ++i)
    {
        float3 offset = IN_SSAOSamples[i].xyz;
        offset -= 2.0 * plane * dot(plane, offset);
        float3 probe = position + normalize(offset + 2.0 * normal) * IN_SSAOTextureCtrl.w;
        float difference = StoredDepthOf(probe) - probe.z;
        occlusion += saturate(sign(difference) / (difference * difference * 0.00666 + 0.00001));
    }
    return saturate(occlusion / max(IN_SSAOSamplesCount.x, 1.0));
}
