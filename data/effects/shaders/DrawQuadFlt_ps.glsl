#version 150
uniform sampler2D _FltTextureSampler;
in vec4 OUTVARYING0;
out vec4 FragmentOUT_0;
void main()
{
    FragmentOUT_0 = texture(_FltTextureSampler, OUTVARYING0.xy);
}
