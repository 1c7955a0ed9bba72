// Conventions shared by the built-in effects' Direct3D 11 form.

// The 2D and full-screen passes place a position given in the layer's units
// on the screen: p * viewport.xy + viewport.zw.
float4 ViewportPosition(float2 position, float4 viewport)
{
    return float4(position * viewport.xy + viewport.zw, 0.0, 1.0);
}

// Colour textures are raised to 2.2 before lighting.
float3 ToLinear(float3 colour)
{
    return pow(colour, 2.2);
}
