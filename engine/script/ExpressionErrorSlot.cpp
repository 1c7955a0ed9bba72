/*
 * Keeps one error record in which the first error wins. Taking the record and restoring it later
 * lets other work run with an empty slot in between.
 */
#include "script/ExpressionErrorSlot.h"

ExpressionError& GetExpressionErrorSlot()
{
    static ExpressionError slot;
    return slot;
}

void SetExpressionErrorIfEmpty(std::int32_t code, const char* text)
{
    ExpressionError& slot = GetExpressionErrorSlot();
    if (slot.code != ExpressionErrorCode::kNone)
        return;
    slot.code = code;
    slot.text.AssignCString(text);
}

void TakeExpressionError(ExpressionError& out)
{
    ExpressionError& slot = GetExpressionErrorSlot();
    out.code = slot.code;
    // Copied before Clear, which empties the slot's text.
    out.text.AssignString(slot.text);
    slot.Clear();
}

void RestoreExpressionError(const ExpressionError& in)
{
    ExpressionError& slot = GetExpressionErrorSlot();
    if (slot.code != ExpressionErrorCode::kNone)
        return;
    slot.code = in.code;
    slot.text.AssignString(in.text);
}
