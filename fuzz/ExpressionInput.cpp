#include "FuzzReaders.h"

#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// Compiles the bytes, up to the first NUL, as a formula of a fresh parser
// that knows two slot names, evaluates it with every variable and slot set,
// and compiles it again, which must give the same id. Returns the size of
// the store.
std::uint32_t CompileExpression(const std::uint8_t* data, std::size_t size)
{
    GetExpressionErrorSlot().Clear();
    ExpressionParser parser;
    parser.DefineSlotName(0, 0, "health");
    parser.DefineSlotName(1, 63, "range");
    float slots[ExpressionParser::kSlotCount];
    for (std::uint32_t i = 0; i < ExpressionParser::kSlotCount; ++i)
        slots[i] = static_cast<float>(i) * 0.5f;
    parser.SetSlotValues(slots);
    parser.SetVariable(ExpressionVariable::A, 0.75f);
    parser.SetVariable(ExpressionVariable::B, -2.0f);
    parser.SetVariable(ExpressionVariable::Rnd, 0.25f);

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int32_t id = parser.Compile(text.c_str());
    static_cast<void>(parser.Evaluate(id));
    // A failed compile leaves its error, which fails the second one too.
    if (parser.Compile(text.c_str()) != id)
        std::abort();
    GetExpressionErrorSlot().Clear();
    return parser.GetExpressionCount();
}

const FuzzReaderRegistration expressionRegistration("Expression", CompileExpression);
} // namespace
