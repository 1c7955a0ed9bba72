#pragma once

#include "script/ExpressionError.h"

// The process-wide first-error record of every expression parser. Compiling
// never throws: the first error goes here and stays until it is taken or
// cleared, and a compile that starts while it holds an error fails at once.
// Main thread only.

// Made empty on first use, destroyed at exit.
ExpressionError& GetExpressionErrorSlot();
// Stores the error only while the slot holds none.
void SetExpressionErrorIfEmpty(std::int32_t code, const char* text);
// Moves the slot's record into out and leaves the slot empty.
void TakeExpressionError(ExpressionError& out);
// Puts a taken record back, unless another error arrived meanwhile.
void RestoreExpressionError(const ExpressionError& in);
