#version 150
#include "Common.glsl"
uniform sampler2D _Texture0LNSampler;
uniform vec4 _IN_ShdCtrl;
in vec4 OUTVARYING0;
out vec4 FragmentOUT_0;
// The blurred mask at the receiver's screen position darkens it by the
// shadow colour.
void main()
{
    vec2 uv = vec2(OUTVARYING0.x / OUTVARYING0.w * 0.5 + 0.5, OUTVARYING0.y / OUTVARYING0.w * -0.5 + 0.5);
    vec4 mask = texture(_Texture0LNSampler, FlipV(uv));
    FragmentOUT_0 = vec4(_IN_ShdCtrl.rgb, clamp(1.0 - mask.r, 0.0, 1.0) * _IN_ShdCtrl.w);
}
