// Conventions shared by the built-in effects' OpenGL form.

// The 2D and full-screen passes place a position given in the layer's units
// on the screen: p * viewport.xy + viewport.zw.
vec4 ViewportPosition(vec2 position, vec4 viewport)
{
    return vec4(position * viewport.xy + viewport.zw, 0.0, 1.0);
}

// A point times a matrix given as its four rows: vectors are rows.
vec4 TransformByRows(vec4 point, vec4 rows[4])
{
    return point.x * rows[0] + point.y * rows[1] + point.z * rows[2] + point.w * rows[3];
}

// The scene's render targets are read with the vertical coordinate flipped.
vec2 FlipV(vec2 uv)
{
    return vec2(uv.x, 1.0 - uv.y);
}

// Stored depth in [0, 1] to the clip-space depth in [-1, 1].
float DepthToClip(float depth)
{
    return 2.0 * depth - 1.0;
}

// Colour textures are raised to 2.2 before lighting.
vec3 ToLinear(vec3 colour)
{
    return pow(colour, vec3(2.2));
}
