#pragma once

#include <angelscript.h>

#include <cstdint>

// Registers a script value type over the native vector of the element type
// ("int" or "float"): constructors, indexing, assignment, size, resize,
// push_back and pop_back. 0, or the first refused registration's result.
std::int32_t RegisterVectorType(const char* vectorName, const char* elementName,
                                AngelScript::asIScriptEngine* engine);
