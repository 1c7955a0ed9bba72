#version 150
// The high-quality sky's pixel stage: clouds (blended towards the next
// cloud texture while CloudsBlend is above 1/255), stars, the sun or moon
// sprite, then the sky fog, the constant tint and the fog.
#include "Common.glsl"
uniform sampler2D _CloudsFromSampler;
uniform sampler2D _CloudsToSampler;
uniform sampler2D _StarfieldSampler;
uniform sampler2D _SunFromSampler;
uniform sampler2D _SunToSampler;
uniform float _IN_CloudsBlend;
uniform vec4 _IN_CloudsAmbient;
uniform vec4 _IN_CloudsDiffuse;
uniform float _IN_Time;
uniform float _IN_StarFactor;
uniform float _IN_SunMoonMorph;
uniform vec4 _IN_SkySunSpriteColor;
uniform vec4 _IN_SkyColorConst;
in vec4 OUTVARCOLOR0;
in vec4 OUTVARYING0;
in vec4 OUTVARYING1;
in vec4 OUTVARYING2;
in vec4 OUTVARYING3;
in vec4 OUTVARYING4;
in vec4 OUTVARYING5;
out vec4 FragmentOUT_0;

vec3 CloudLayers(sampler2D clouds)
{
    return vec3(texture(clouds, OUTVARYING0.xy).r, texture(clouds, OUTVARYING0.zw).g, texture(clouds, OUTVARYING1.xy).b);
}

void main()
{
    float starFade = OUTVARYING2.x;
    float sunFacing = OUTVARYING2.y;
    float height = OUTVARYING2.z;
    vec3 layers = CloudLayers(_CloudsFromSampler);
    if (_IN_CloudsBlend > 0.00392156886)
        layers = mix(layers, CloudLayers(_CloudsToSampler), _IN_CloudsBlend);
    float density = clamp(dot(layers, layers) / (layers.r + layers.g + layers.b + 0.01), 0.0, 1.0) *
                    clamp((height - 0.33) * 3.33, 0.0, 1.0);
    vec4 cloudColour = mix(_IN_CloudsAmbient, _IN_CloudsDiffuse, clamp(sunFacing - density * 0.5, 0.0, 1.0));

    vec4 result = OUTVARCOLOR0;
    if (_IN_StarFactor > 0.01)
    {
        vec4 stars = texture(_StarfieldSampler, OUTVARYING1.zw);
        vec4 twinkle = texture(_StarfieldSampler, OUTVARYING1.zw * 2.0 + 0.1 * _IN_Time);
        result += vec4(ToLinear(stars.rgb), twinkle.a) * _IN_StarFactor * starFade * clamp(1.2 * twinkle.a, 0.0, 1.0);
    }

    vec3 sprite = OUTVARYING4.xyz / OUTVARYING4.w;
    if (OUTVARYING4.w > 0.0 && all(lessThan(abs(sprite.xy), vec2(1.0))))
    {
        vec2 uv = sprite.xy * 0.5 + 0.5;
        vec4 disc = mix(textureLod(_SunFromSampler, uv, 0.0), textureLod(_SunToSampler, uv, 0.0), _IN_SunMoonMorph);
        result += vec4(ToLinear(disc.rgb), disc.a) * _IN_SkySunSpriteColor;
    }

    result.rgb = mix(result.rgb, cloudColour.rgb, clamp(density, 0.0, 1.0));
    result = mix(result, OUTVARYING3, OUTVARYING3.a);
    result.rgb = mix(result.rgb, _IN_SkyColorConst.rgb, _IN_SkyColorConst.w);
    result.rgb = mix(result.rgb, OUTVARYING5.rgb, OUTVARYING5.a);
    FragmentOUT_0 = result;
}
