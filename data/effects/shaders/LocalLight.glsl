// One point or spot light on a surface point. Position.w is the radius
// where fading starts, Params.x the inverse fade length, Params.z and .w the
// spot cone's cosine threshold and its inverse softness.
#ifndef LOCAL_LIGHT_GLSL
#define LOCAL_LIGHT_GLSL
vec3 LocalLight(vec4 position, vec4 direction, vec4 diffuse, vec4 params, vec3 normal, vec3 surface)
{
    vec3 towardsLight = position.xyz - surface;
    float dist = sqrt(dot(towardsLight, towardsLight) + 0.0001);
    towardsLight /= dist;
    float fade = 1.0 - clamp((dist - position.w) * params.x, 0.0, 1.0);
    float cone = clamp((dot(-towardsLight, direction.xyz) - params.z) * params.w, 0.0, 1.0);
    return diffuse.rgb * clamp(dot(normal, towardsLight), 0.0, 1.0) * fade * fade * cone;
}
#endif
