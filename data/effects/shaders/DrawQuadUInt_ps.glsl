#version 150
// An integer texture needs an integer sampler.
uniform usampler2D _UIntTextureSampler;
in vec4 OUTVARYING0;
out vec4 FragmentOUT_0;
void main()
{
    FragmentOUT_0 = vec4(texture(_UIntTextureSampler, OUTVARYING0.xy)) / 255.0;
}
