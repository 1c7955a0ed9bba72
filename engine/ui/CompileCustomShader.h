#pragma once

#include <cstdint>

// Compiles a caller's "PSMain", wrapped for the device kind, into compiled
// code through the external shader compiler: a new block of *length bytes
// (one more allocated, the caller deletes it with delete[]), or null when
// the kind compiles its own text at run time (the OpenGL kinds 2 and 4),
// when the compiler is missing or when it fails.
char* CompileCustomShader(std::int32_t deviceKind, const char* text, std::int32_t* length);
