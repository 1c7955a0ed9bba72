// Luminance of a linear colour, as the HDR chain weighs it.
float HDRLuminance(vec3 colour)
{
    return dot(colour, vec3(0.2125, 0.7154, 0.0721));
}
