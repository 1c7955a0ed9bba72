// Luminance of a linear colour, as the HDR chain weighs it.
float HDRLuminance(float3 colour)
{
    return dot(colour, float3(0.2125, 0.7154, 0.0721));
}
