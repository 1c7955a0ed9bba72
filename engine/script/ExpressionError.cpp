/*
 * Turns an expression error's code into its fixed message and resets the record.
 */
#include "script/ExpressionError.h"

namespace
{
    // Indexed by code, so the order has to follow ExpressionErrorCode: entry 14 is the text of
    // kMissingParenthesis. A new code needs its message at the same position.
    constexpr const char* kMessages[] = {
        "No error.",
        "Internal error.",
        "Invalid name.",
        "Name conflict.",
        "User defined binary operator conflicts with a builtin one",
        "Expression is empty.",
        "Unrecognized token",
        "Unexpected operator found.",
        "Function arguments used without a function.",
        "Unexpected end of expression or expression sequence.",
        "Unexpected argument separator found.",
        "Unexpected value found.",
        "Unexpected variable found.",
        "Unexpected parenthesis found.",
        "Missing parenthesis.",
        "Unexpected function.",
        "Too many parameters.",
        "Too few parameters.",
        "No suitable overload for operator.",
    };
}

const char* ExpressionError::Message() const
{
    constexpr auto count = static_cast<std::int32_t>(sizeof(kMessages) / sizeof(kMessages[0]));
    // The table covers 0 to 18; -1 or 19 gives "Internal error."
    return code >= 0 && code < count ? kMessages[code] : kMessages[ExpressionErrorCode::kInternal];
}

void ExpressionError::Clear()
{
    code = ExpressionErrorCode::kNone;
    text.MakeEmpty();
}
