#version 150
// The low-quality sky: gradient, sun glow and fog, per vertex.
#include "Common.glsl"
#include "Fog.glsl"
#include "SkyDome.glsl"
out vec4 OUTVARCOLOR0;
void main()
{
    vec3 normal = NORMAL * 2.0 - 1.0;
    float height = POSITION.y;
    gl_Position = DomeClipPosition(POSITION);
    vec3 towardsSun = TowardsSun(POSITION);
    vec3 colour = SkyGradient(height) + SunGlow(normal, towardsSun, height);
    vec4 fog = DomeFog(DomeWorldPosition(POSITION), clamp(dot(normal, towardsSun), 0.0, 1.0));
    colour = mix(colour, _IN_SkyColorConst.rgb, _IN_SkyColorConst.w);
    OUTVARCOLOR0 = vec4(mix(colour, fog.rgb, fog.a), 1.0);
}
