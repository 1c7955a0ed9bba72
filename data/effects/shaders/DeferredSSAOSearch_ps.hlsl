// Ambient occlusion by search: rays around the normal, each marched until
// it passes behind stored depth within the radius.
#include "DeferredPixel.hlsl"
#include "DeferredLighterParameters.hlsl"
#include "DeferredOcclusion.hlsl"

float GatherOcclusion(float3 position, float3 normal, float4 rotation)
{
    float3 bitangent = normalize(cross(normal, float3(1.0, 0.0, 0.0)));
    float3 tangent = cross(bitangent, normal);
    float radius = IN_SSAOTextureCtrl.w;
    float occlusion = 0.0;
    int directions = min(int(IN_SSAOSamplesCount.x), 32);
    for (int i = 0; i < directions; ++i)
    {
        float2 t = IN_SSAOSamples[i].xy;
        float2 turned = float2(t.x * rotation.y - t.y * rotation.x, t.x * rotation.x + t.y * rotation.y);
        float3 across = tangent * turned.x + bitangent * turned.y;
        for (int j = 1; j <= int(IN_SSAOSamplesCount.y); ++j)
        {
            float f = float(j) / (IN_SSAOSamplesCount.y + 0.015);
            float3 ray = across * sqrt(f) + normal * sqrt(1.0 - f);
            for (int k = 1; k <= int(IN_SSAOSamplesCount.z); ++k)
            {
                float3 probe = position + ray * (float(k) + rotation.z) * IN_SSAOSamplesCount.w;
                float stored = StoredDepthOf(probe);
                float3 hit = float3(probe.xy, stored) - position;
                float distanceSquared = dot(hit, hit);
                if (stored > probe.z && distanceSquared < radius * radius)
                {
                    occlusion += IN_SSAOSamplesCtrl.y * (radius - IN_SSAOSamplesCtrl.x * sqrt(distanceSquared)) / radius;
                    break;
                }
            }
        }
    }
    return occlusion;
}
