#version 150
// The high-quality sky's vertex stage: the low-quality terms, and what the
// pixel stage needs for clouds, stars, the sun sprite and the sky fog.
#include "Common.glsl"
#include "Fog.glsl"
#include "SkyDome.glsl"
uniform vec4 _IN_HemiSunPos[4];
uniform vec4 _IN_WindDirection;
uniform float _IN_CloudsDensity;
uniform float _IN_Time;
uniform vec4 _IN_SkyFogColor;
uniform float _IN_SkyFogHeight;
uniform float _IN_SkyFogPower;
out vec4 OUTVARCOLOR0;
out vec4 OUTVARYING0;
out vec4 OUTVARYING1;
out vec4 OUTVARYING2;
out vec4 OUTVARYING3;
out vec4 OUTVARYING4;
out vec4 OUTVARYING5;

vec2 Rotated(vec2 v, float degrees)
{
    float angle = radians(degrees);
    float c = cos(angle);
    float s = sin(angle);
    return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

void main()
{
    vec3 normal = NORMAL * 2.0 - 1.0;
    float height = POSITION.y;
    gl_Position = DomeClipPosition(POSITION);
    vec3 towardsSun = TowardsSun(POSITION);
    float sunFacing = clamp(dot(normal, towardsSun), 0.0, 1.0);
    OUTVARCOLOR0 = vec4(SkyGradient(height) + SunGlow(normal, towardsSun, height), 1.0);
    vec3 world = DomeWorldPosition(POSITION);
    OUTVARYING5 = DomeFog(world, sunFacing);

    // Three cloud layers drifting with the wind at their own speeds and
    // angles, wobbling slightly over time and place.
    vec2 wind = _IN_WindDirection.xy;
    vec2 wobble = Rotated(vec2(0.001), 40.0 * (_IN_Time + 100.0 * (POSITION.x + POSITION.z)));
    vec2 ground = POSITION.xz;
    OUTVARYING0.xy = (ground + Rotated(wind * 0.000099, -20.0) + wobble) * 1.8 * _IN_CloudsDensity;
    OUTVARYING0.zw = (ground + wind * 0.00006 - wobble) * 1.75 * _IN_CloudsDensity;
    OUTVARYING1.xy = (ground + Rotated(wind * 0.00005, 90.0) + 1.5 * wobble) * 2.0 * _IN_CloudsDensity;
    OUTVARYING1.zw = ground * 5.0;
    OUTVARYING2 = vec4(clamp((height - 0.35) * 10.0, 0.0, 1.0), sunFacing * HorizonFactor(height), height, 0.0);
    float skyFog = FogPow(1.0 - clamp((height - _IN_SkyFogHeight) * 10.0, 0.0, 1.0), _IN_SkyFogPower);
    OUTVARYING3 = vec4(_IN_SkyFogColor.rgb, _IN_SkyFogColor.w * skyFog);
    OUTVARYING4 = TransformByRows(vec4(world, 1.0), _IN_HemiSunPos);
}
