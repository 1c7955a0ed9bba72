#version 150
// One point or spot light on the G-buffer, drawn as its volume or as a
// full-screen quad. CUBE_PROJECTION and TEXTURE_PROJECTION colour it by its
// projection cube map or texture, SHADOWED applies its paraboloid shadow.
#include "DeferredPixel.glsl"
#include "DeferredLighterParameters.glsl"
#include "LocalLight.glsl"
uniform vec4 _IN_PVL_PositionWS;
uniform vec4 _IN_PVL_Position;
uniform vec4 _IN_PVL_Direction;
uniform vec4 _IN_PVL_Diffuse;
uniform vec4 _IN_PVL_Specular;
uniform vec4 _IN_PVL_Params;
uniform vec4 _IN_WorldSpaceMatrixInv[4];
#ifdef CUBE_PROJECTION
uniform samplerCube _CubemapProjectionSampler;
#endif
#ifdef TEXTURE_PROJECTION
uniform sampler2D _TexProjectionSampler;
#endif
#ifdef SHADOWED
#include "CascadeShadow.glsl"
#include "DeferredParaboloidShadow.glsl"
#endif
out vec4 FragmentOUT_0;
out vec4 FragmentOUT_1;

// The direction from the light to the world point in the light's own frame.
vec3 LightFrameDirection(vec3 world)
{
    vec3 fromLight = world - _IN_PVL_PositionWS.xyz;
    return normalize(TransformByRows(vec4(fromLight, 0.0), _IN_WorldSpaceMatrixInv).xyz);
}

void main()
{
    vec2 uv = PixelCoordinates();
    float depth = LinearDepthAt(uv);
    vec3 position = PixelViewPosition(depth);
    vec3 world = WorldPosition(position);
    SurfaceAt surface = SurfaceAtPixel(uv);
    vec3 towardsLight;
    float attenuation = LocalLightAttenuation(_IN_PVL_Position, _IN_PVL_Direction, _IN_PVL_Params, position, towardsLight);
    float facing = clamp(dot(surface.normal, towardsLight), 0.0, 1.0);
    vec3 diffuse = _IN_PVL_Diffuse.rgb * facing * attenuation;
#ifdef CUBE_PROJECTION
    diffuse *= texture(_CubemapProjectionSampler, LightFrameDirection(world)).rgb;
#endif
#ifdef TEXTURE_PROJECTION
    diffuse *= texture(_TexProjectionSampler, 0.5 + 0.5 * LightFrameDirection(world).xy).rgb;
#endif
#ifdef SHADOWED
    for (int turn = 0; turn < TurnsWhen(dot(diffuse, vec3(0.2125, 0.7154, 0.0721)) > 0.0009765625); ++turn)
    {
        float shadow = ParaboloidShadow(world);
        diffuse *= shadow;
        facing *= shadow;
    }
#endif
    vec3 halfway = normalize(towardsLight + normalize(-position));
    float specular = SpecularTerm(surface, towardsLight, halfway, surface.exponent * _IN_AtmosphereSpecularModifier.w);
    specular *= clamp(4.0 * facing, 0.0, 1.0) * attenuation;
    FragmentOUT_0 = AccumulatedLight(diffuse);
    FragmentOUT_1 = AccumulatedLight(specular * _IN_PVL_Specular.rgb);
}
