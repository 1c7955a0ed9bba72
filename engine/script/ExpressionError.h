#pragma once

#include "core/String.h"

#include <cstdint>

// Codes of expression errors; each has a fixed message.
namespace ExpressionErrorCode
{
    constexpr std::int32_t kNone = 0;
    constexpr std::int32_t kInternal = 1;
    constexpr std::int32_t kInvalidName = 2;
    constexpr std::int32_t kNameConflict = 3;
    constexpr std::int32_t kBuiltinOverload = 4;
    constexpr std::int32_t kEmptyExpression = 5;
    constexpr std::int32_t kUnrecognizedToken = 6;
    constexpr std::int32_t kUnexpectedOperator = 7;
    constexpr std::int32_t kUnexpectedArgument = 8;
    constexpr std::int32_t kUnexpectedEnd = 9;
    constexpr std::int32_t kUnexpectedSeparator = 10;
    constexpr std::int32_t kUnexpectedValue = 11;
    constexpr std::int32_t kUnexpectedVariable = 12;
    constexpr std::int32_t kUnexpectedParenthesis = 13;
    constexpr std::int32_t kMissingParenthesis = 14;
    constexpr std::int32_t kUnexpectedFunction = 15;
    constexpr std::int32_t kTooManyParameters = 16;
    constexpr std::int32_t kTooFewParameters = 17;
    constexpr std::int32_t kNoOverload = 18;
}

// One expression error: its code and the text the error site gave, as a rule
// the offending token or name.
struct ExpressionError
{
    std::int32_t code = ExpressionErrorCode::kNone;
    String text;

    // The fixed message of the code; codes outside the table read as internal errors.
    const char* Message() const;
    void Clear();
};
