#pragma once

#include <cstdint>

// What an editor shows of a compiled formula: whether the error slot holds
// an error and its text, whether the formula is empty, and its value.
struct ExpressionResult
{
    bool error = false;
    bool empty = false;
    char message[256] = {};
    // Kept for the editor's layout; nothing fills it.
    char token[50] = {};
    std::int32_t position = -1;
    std::int32_t secondPosition = -1;
    float value = 0.0f;
};
