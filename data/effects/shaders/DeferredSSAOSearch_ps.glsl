#version 150
// Ambient occlusion by search: rays around the normal, each marched until
// it passes behind stored depth within the radius.
#include "DeferredPixel.glsl"
#include "DeferredLighterParameters.glsl"
#include "DeferredOcclusion.glsl"

float GatherOcclusion(vec3 position, vec3 normal, vec4 rotation)
{
    vec3 bitangent = normalize(cross(normal, vec3(1.0, 0.0, 0.0)));
    vec3 tangent = cross(bitangent, normal);
    float radius = _IN_SSAOTextureCtrl.w;
    float occlusion = 0.0;
    int directions = min(int(_IN_SSAOSamplesCount.x), 32);
    for (int i = 0; i < directions; ++i)
    {
        vec2 t = _IN_SSAOSamples[i].xy;
        vec2 turned = vec2(t.x * rotation.y - t.y * rotation.x, t.x * rotation.x + t.y * rotation.y);
        vec3 across = tangent * turned.x + bitangent * turned.y;
        for (int j = 1; j <= int(_IN_SSAOSamplesCount.y); ++j)
        {
            float f = float(j) / (_IN_SSAOSamplesCount.y + 0.015);
            vec3 ray = across * sqrt(f) + normal * sqrt(1.0 - f);
            for (int k = 1; k <= int(_IN_SSAOSamplesCount.z); ++k)
            {
                vec3 probe = position + ray * (float(k) + rotation.z) * _IN_SSAOSamplesCount.w;
                float stored = StoredDepthOf(probe);
                vec3 hit = vec3(probe.xy, stored) - position;
                float distanceSquared = dot(hit, hit);
                if (stored > probe.z && distanceSquared < radius * radius)
                {
                    occlusion += _IN_SSAOSamplesCtrl.y * (radius - _IN_SSAOSamplesCtrl.x * sqrt(distanceSquared)) / radius;
                    break;
                }
            }
        }
    }
    return occlusion;
}
