// The sun's light on a surface, per vertex.
#ifndef SUN_LIGHT_GLSL
#define SUN_LIGHT_GLSL
uniform vec4 _IN_DefaultLightDirectionWorldSpace;
uniform vec4 _IN_DefaultLightColor;

vec3 SunDiffuse(vec3 normal)
{
    return clamp(dot(normal, _IN_DefaultLightDirectionWorldSpace.xyz), 0.0, 1.0) * _IN_DefaultLightColor.rgb;
}

// eye: the unit vector from the camera to the surface.
float SunHighlight(vec3 normal, vec3 eye)
{
    vec3 halfway = normalize(_IN_DefaultLightDirectionWorldSpace.xyz - eye);
    return clamp(dot(normal, halfway), 0.0, 1.0);
}
#endif
