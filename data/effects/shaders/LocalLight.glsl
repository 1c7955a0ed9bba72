// One point or spot light on a surface point. Position.w is the radius
// where fading starts, Params.x the inverse fade length, Params.z and .w the
// spot cone's cosine threshold and its inverse softness.
#ifndef LOCAL_LIGHT_GLSL
#define LOCAL_LIGHT_GLSL
// The light's fade with distance and cone at the surface point, and the
// unit vector from the point towards the light.
float LocalLightAttenuation(vec4 position, vec4 direction, vec4 params, vec3 surface, out vec3 towardsLight)
{
    towardsLight = position.xyz - surface;
    float dist = sqrt(dot(towardsLight, towardsLight) + 0.0001);
    towardsLight /= dist;
    float fade = 1.0 - clamp((dist - position.w) * params.x, 0.0, 1.0);
    float cone = clamp((dot(-towardsLight, direction.xyz) - params.z) * params.w, 0.0, 1.0);
    return fade * fade * cone;
}

vec3 LocalLight(vec4 position, vec4 direction, vec4 diffuse, vec4 params, vec3 normal, vec3 surface)
{
    vec3 towardsLight;
    float attenuation = LocalLightAttenuation(position, direction, params, surface, towardsLight);
    return diffuse.rgb * clamp(dot(normal, towardsLight), 0.0, 1.0) * attenuation;
}
#endif
