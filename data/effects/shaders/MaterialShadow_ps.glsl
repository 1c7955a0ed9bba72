#version 150
// Shadow maps keep depth only.
out vec4 FragmentOUT_0;
void main()
{
    FragmentOUT_0 = vec4(0.0);
}
