#version 150
// Ambient occlusion by rays: the sample kernel reflected by the pixel's
// random plane and bent towards the normal, each probe weighed by how far
// it lies behind stored depth.
#include "DeferredPixel.glsl"
#include "DeferredLighterParameters.glsl"
#include "DeferredOcclusion.glsl"

float GatherOcclusion(vec3 position, vec3 normal, vec4 rotation)
{
    vec3 plane = rotation.xyz * 2.0 - 1.0;
    float occlusion = 0.0;
    int samples = min(int(_IN_SSAOSamplesCount.x), 32);
    for (int i = 0; i < samples; ++i)
    {
        vec3 offset = _IN_SSAOSamples[i].xyz;
        offset -= 2.0 * plane * dot(plane, offset);
        vec3 probe = position + normalize(offset + 2.0 * normal) * _IN_SSAOTextureCtrl.w;
        float difference = StoredDepthOf(probe) - probe.z;
        occlusion += clamp(sign(difference) / (difference * difference * 0.00666 + 0.00001), 0.0, 1.0);
    }
    return clamp(occlusion / max(_IN_SSAOSamplesCount.x, 1.0), 0.0, 1.0);
}
