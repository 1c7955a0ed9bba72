// One point or spot light on a surface point. Position.w is the radius
// where fading starts, Params.x the inverse fade length, Params.z and .w the
// spot cone's cosine threshold and its inverse softness.
#ifndef LOCAL_LIGHT_HLSL
#define LOCAL_LIGHT_HLSL
// The light's fade with distance and cone at the surface point, and the
// unit vector from the point towards the light.
float LocalLightAttenuation(float4 position, float4 direction, float4 params, float3 surface, out float3 towardsLight)
{
    towardsLight = position.xyz - surface;
    float dist = sqrt(dot(towardsLight, towardsLight) + 0.0001);
    towardsLight /= dist;
    float fade = 1.0 - saturate((dist - position.w) * params.x);
    float cone = saturate((dot(-towardsLight, direction.xyz) - params.z) * params.w);
    return fade * fade * cone;
}

float3 LocalLight(float4 position, float4 direction, float4 diffuse, float4 params, float3 normal, float3 surface)
{
    float3 towardsLight;
    float attenuation = LocalLightAttenuation(position, direction, params, surface, towardsLight);
    return diffuse.rgb * saturate(dot(normal, towardsLight)) * attenuation;
}
#endif
