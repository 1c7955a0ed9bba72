#version 150
in vec4 OUTVARCOLOR0;
out vec4 FragmentOUT_0;
void main()
{
    FragmentOUT_0 = OUTVARCOLOR0;
}
