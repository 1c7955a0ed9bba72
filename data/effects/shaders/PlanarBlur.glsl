// Five taps through the linear sampler at 0, +-1.25 and +-2.5 texels along
// the axis, weighted 0.35, 0.2 and 0.125.
uniform sampler2D _Texture0LNSampler;
uniform vec4 _IN_Texture0Size;
in vec4 OUTVARYING0;
out vec4 FragmentOUT_0;

vec4 Blur(vec2 axis)
{
    vec2 step = axis * _IN_Texture0Size.zw;
    vec2 uv = OUTVARYING0.xy;
    return 0.35 * texture(_Texture0LNSampler, uv) +
           0.2 * (texture(_Texture0LNSampler, uv + 1.25 * step) + texture(_Texture0LNSampler, uv - 1.25 * step)) +
           0.125 * (texture(_Texture0LNSampler, uv + 2.5 * step) + texture(_Texture0LNSampler, uv - 2.5 * step));
}
