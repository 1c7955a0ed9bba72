#pragma once

#include <cstdint>

class InterfaceTextField;

// How many lines of its font the field holds, at least one; a field
// without a font holds one.
std::int32_t TextFieldLines(const InterfaceTextField& field);
