#version 150
uniform sampler2D _FontTextureSampler;
in vec4 OUTVARYING0;
in vec4 OUTVARCOLOR0;
out vec4 FragmentOUT_0;
// The glyph's coverage is the texture's alpha.
void main()
{
    FragmentOUT_0 = vec4(OUTVARCOLOR0.rgb, OUTVARCOLOR0.a * texture(_FontTextureSampler, OUTVARYING0.xy).a);
}
