#include "script/Expression.h"

#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"
#include "script/ExpressionResult.h"

#include <cstdio>

void Expression::Compile(const char* text)
{
    ExpressionParser* parser = GetExpressionParser();
    if (!text || !*text || !parser)
        return;
    id_ = parser->Compile(text);
}

float Expression::Evaluate()
{
    ExpressionParser* parser = GetExpressionParser();
    value_ = parser ? parser->Evaluate(id_) : 0.0f;
    return value_;
}

void Expression::GetResult(ExpressionResult& out)
{
    out = ExpressionResult();
    out.value = Evaluate();
    const ExpressionError& slot = GetExpressionErrorSlot();
    if (slot.code != ExpressionErrorCode::kNone)
    {
        out.error = true;
        std::snprintf(out.message, sizeof(out.message), "%s", slot.text.CStr());
    }
    if (id_ == 0)
    {
        out.empty = true;
        std::snprintf(out.message, sizeof(out.message), "%s", "Empty expression..");
    }
}
