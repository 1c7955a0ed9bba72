#version 150
// The material colours times the accumulated light, by the composition
// mode in the material byte, with ambient occlusion and fog.
#include "DeferredPixel.glsl"
#include "Fog.glsl"
uniform sampler2D _AlbedoTextureSampler;
uniform sampler2D _SIllTextureSampler;
uniform sampler2D _AccumulationTextureDiffuseSampler;
uniform sampler2D _AccumulationTextureSpecularSampler;
uniform sampler2D _SSAOTextureSampler;
uniform vec4 _IN_SSAOCtrl;
uniform vec4 _IN_DefaultLightDirection;
uniform vec4 _IN_ProjectionMatrix[4];
uniform vec4 _IN_CameraMatrixInv[4];
out vec4 FragmentOUT_0;

vec3 ComposedColour(int mode, vec4 albedo, vec4 selfIllumination, vec3 diffuse, vec3 specular)
{
    if (mode == 1)
        return mix(albedo.rgb * diffuse + specular * albedo.rgb, selfIllumination.rgb, selfIllumination.a);
    if (mode == 2)
        return albedo.rgb * (diffuse + 4.0 * selfIllumination.rgb) + specular * albedo.rgb;
    if (mode == 3)
        return albedo.rgb * 4.0 * selfIllumination.a + specular * selfIllumination.rgb;
    if (mode == 4)
        return albedo.rgb * (diffuse + 4.0 * selfIllumination.a) + specular * selfIllumination.rgb;
    return albedo.rgb * diffuse + specular * selfIllumination.rgb;
}

void main()
{
    vec2 uv = PixelCoordinates();
    vec2 flipped = FlipV(uv);
    float depth = LinearDepthAt(uv);
    vec2 inverseDiagonal = vec2(1.0 / _IN_ProjectionMatrix[0].x, 1.0 / _IN_ProjectionMatrix[1].y);
    vec3 position = ViewPosition(PixelClipXY(), depth, inverseDiagonal);
    SurfaceAt surface = SurfaceAtPixel(uv);

    vec4 albedo = pow(texture(_AlbedoTextureSampler, flipped), vec4(2.2));
    vec4 selfIllumination = texture(_SIllTextureSampler, flipped);
    selfIllumination.rgb = ToLinear(selfIllumination.rgb);
    float ambient = clamp(1.0 + _IN_SSAOCtrl.x * (texture(_SSAOTextureSampler, flipped).x - 1.0), 0.0, 1.0);
    vec3 diffuse = texture(_AccumulationTextureDiffuseSampler, flipped).rgb * ambient * ambient;
    vec3 specular = albedo.a * texture(_AccumulationTextureSpecularSampler, flipped).rgb;
    vec3 colour = ComposedColour(surface.mode, albedo, selfIllumination, diffuse, specular);

    float distanceSquared = dot(position, position);
    float worldHeight = TransformByRows(vec4(position, 1.0), _IN_CameraMatrixInv).y;
    vec3 fogColour = FogColourLit(FogBaseOf(distanceSquared), surface.normal, _IN_DefaultLightDirection.xyz);
    colour = mix(colour, fogColour, FogAmountOf(distanceSquared, worldHeight));
    FragmentOUT_0 = vec4(clamp(colour, 0.0, 128.0), depth);
}
