#pragma once

#include <cstdint>
#include <string>

// The text a caller's 2D pixel function "PSMain" is wrapped in: a prologue
// for the device kind that maps the shading languages onto each other and
// declares the inputs, and an epilogue that samples both textures, calls
// PSMain with the samples and the vertex colour, and fades out colours
// within 1/255 of the kill colour. One text serves HLSL and GLSL.

// Kinds 0 Direct3D 11, 1, 2 OpenGL, 3 and 4 open the text with their own
// defines; any other kind with an "#error".
std::string CustomShaderPrologue(std::int32_t deviceKind);
std::string CustomShaderEpilogue();
// Prologue, the caller's text (none for null) and epilogue.
std::string WrapCustomShader(std::int32_t deviceKind, const char* text);
