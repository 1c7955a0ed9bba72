#version 150
// For passes that count only for depth, stencil or an occlusion query: no
// colour.
out vec4 FragmentOUT_0;
void main()
{
    FragmentOUT_0 = vec4(0.0);
}
