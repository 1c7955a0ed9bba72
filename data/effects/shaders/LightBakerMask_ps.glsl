#version 150
// Flags the texels that a mesh covers.
out vec4 FragmentOUT_0;
void main()
{
    FragmentOUT_0 = vec4(0.0, 0.0, 0.0, 1.0);
}
