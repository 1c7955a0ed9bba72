#version 150
out vec4 FragmentOUT_0;
void main()
{
    FragmentOUT_0 = vec4(0.0);
}
