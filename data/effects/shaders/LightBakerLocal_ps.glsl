#version 150
// One local light on the texel's surface. SHADOWED takes the baked shadow
// in, CUBE_PROJECTION and TEXTURE_PROJECTION colour the light by its
// projection cube map or texture.
#include "LightBakerPixel.glsl"
#include "LocalLight.glsl"
uniform vec4 _IN_PVL_Position;
uniform vec4 _IN_PVL_Direction;
uniform vec4 _IN_PVL_Diffuse;
uniform vec4 _IN_PVL_Params;
#ifdef CUBE_PROJECTION
uniform samplerCube _CubemapProjectionSampler;
#endif
#ifdef TEXTURE_PROJECTION
uniform sampler2D _TexProjectionSampler;

// Where the light's axis and a frame around it put the direction from the
// light on its projected texture.
vec2 ProjectionCoordinates(vec3 fromLight, vec3 axis)
{
    vec3 side = normalize(cross(axis, abs(axis.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 up = cross(side, axis);
    float depth = max(dot(fromLight, axis), 1.0e-4);
    return vec2(dot(fromLight, side), dot(fromLight, up)) / depth * 0.5 + 0.5;
}
#endif
void main()
{
    vec3 surface = OUTVARYING0.xyz;
    vec3 light = LocalLight(_IN_PVL_Position, _IN_PVL_Direction, _IN_PVL_Diffuse, _IN_PVL_Params,
                            normalize(OUTVARYING1.xyz), surface);
    vec3 fromLight = surface - _IN_PVL_Position.xyz;
#ifdef CUBE_PROJECTION
    light *= texture(_CubemapProjectionSampler, fromLight).rgb;
#endif
#ifdef TEXTURE_PROJECTION
    light *= texture(_TexProjectionSampler, ProjectionCoordinates(fromLight, _IN_PVL_Direction.xyz)).rgb;
#endif
#ifdef SHADOWED
    light *= LitFraction(OUTVARYING2.xy);
#endif
    FragmentOUT_0 = vec4(light, 1.0);
}
