/*
 * Computes a float by one of 25 operations and offers the same set as methods of the script type
 * "Float". On the graph side Compute calls Result, which reads six typed pins and switches on
 * m_opType; when it returns false the block keeps its previous value. On the script side small
 * functions take their operands as arguments, store into the object they are called on and return
 * it. Both sides share the helpers for modulo, dot products, matrix access and random draws, so a
 * change there shows in graphs and scripts alike.
 */
#include "script/blocks/Block_FloatOp.h"

#include "core/RuntimeRandom.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockOperationList.h"
#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Matrix.h"
#include "script/blocks/Block_Vector.h"
#include "script/blocks/IntegerArithmetic.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace AngelScript;

namespace
{
// The other value and operation blocks use the same local names.
namespace Block_FloatOpLocal
{
    // Each enumerator is both a value of m_opType and a position in kOperationNames: kMul is 5,
    // and so is the index of "Mul". A new operation goes into both at the same place, with
    // kOperationCount raised to match.
    enum Operation : std::int32_t
    {
        kSet,
        kIncrement,
        kDecrement,
        kAddition,
        kSubstraction,
        kMul,
        kDivision,
        kModulo,
        kNegative,
        kRandom,
        kAndLogical,
        kOrLogical,
        kNotLogical,
        // The four components must stay consecutive and in this order, because Result derives the
        // vector index by subtracting kComponentX.
        kComponentX,
        kComponentY,
        kComponentZ,
        kComponentW,
        kLength2D,
        kLength2DSquared,
        kLength3D,
        kLength3DSquared,
        kDot2D,
        kDot3D,
        kGetValueAtIndex,
        kToFloat,
    };

    // The array size comes from kOperationCount: too many names fail to compile, but too few would
    // silently leave null pointers at the end.
    constexpr std::array<const char*, Block_FloatOp::kOperationCount> kOperationNames = {
        "Set",        "Increment",  "Decrement",  "Addition",     "Substraction", "Mul",          "Division",
        "Modulo",     "Negative",   "Random",     "AND_L",        "OR_L",         "NOT_L",        "ComponentX",
        "ComponentY", "ComponentZ", "ComponentW", "Length2D",     "Length2D_SQR", "Length3D",     "Length3D_SQR",
        "Dot2D",      "Dot3D",      "GetValueAtIndex", "ToFloat"};

    constexpr BlockOperationList kOperations(kOperationNames);

    // Every value other than zero counts as true, including negative numbers and NaN.
    bool IsTrue(float value)
    {
        return value != 0.0f;
    }
    float Truth(bool value)
    {
        return value ? 1.0f : 0.0f;
    }
    // The result takes the sign of the dividend: -7 and 3 give -1, 7 and -3 give 1. A zero divisor
    // gives NaN.
    float Modulo(float a, float b)
    {
        return static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b)));
    }
    float Dot2D(const BlockVectorValue& a, const BlockVectorValue& b)
    {
        return a[0] * b[0] + a[1] * b[1];
    }
    float Dot3D(const BlockVectorValue& a, const BlockVectorValue& b)
    {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }

    // Element index of the matrix in storage order, read from the low 32
    // bits of the index; 0 outside the matrix.
    float ElementAt(std::int64_t index, const BlockMatrixValue& matrix)
    {
        // The unsigned cast makes one comparison cover both ends: -1 becomes 4294967295 and fails
        // the size check.
        const auto element = static_cast<std::uint32_t>(index);
        return element < matrix.size() ? matrix[element] : 0.0f;
    }

    // A signed 64-bit draw can be divided by a negative bound without that bound turning into a
    // large unsigned number.
    std::int64_t Draw()
    {
        return static_cast<std::int64_t>(GetRuntimeRandom().Next());
    }
    float UnitRandom()
    {
        // Dividing by kMax means that a draw equal to kMax gives exactly 1, so the upper end is
        // included.
        return static_cast<float>(Draw()) / static_cast<float>(RuntimeRandom::kMax);
    }
    // A whole draw below the bound taken toward zero; none when that is zero.
    bool RandomBelow(float bound, float& result)
    {
        // A bound of 4.9 becomes 4, and a draw of 10 then gives 10 % 4 = 2. A bound of 0.5 becomes
        // 0 and must be turned away, since an integer remainder by zero is undefined. With -3.7
        // the divisor is -3, and the same draw gives 1, because the remainder follows the sign of
        // the draw.
        const std::int64_t divisor = IntegerArithmetic::TruncatedToInt32(bound);
        if (divisor == 0)
            return false;
        result = static_cast<float>(Draw() % divisor);
        return true;
    }
    // The bounds may come in either order. The offset from the lower one is whole and stays below
    // the distance: 5.5 and 2.5 are 3 apart, so the outcome is 2.5, 3.5 or 4.5. Bounds less than 1
    // apart hold no draw, and the result is then left untouched.
    bool RandomBetween(float a, float b, float& result)
    {
        const float lo = std::min(a, b);
        float offset = 0.0f;
        if (!RandomBelow(std::max(a, b) - lo, offset))
            return false;
        result = lo + offset;
        return true;
    }
} // namespace Block_FloatOpLocal
}

void Block_FloatOp::Reset()
{
    Block_Float::Reset();
    SetTypeGuid(BlockKindGuid(BlockKind::Float) + BlockKindGuid(BlockKind::FloatOp));
    SetName("Block_FloatOp");
    const auto addPin = [this](BlockKind kind, const char* name) {
        BlockPin pin;
        pin.guid = BlockKindGuid(kind);
        pin.name.AssignCString(name);
        AddPin(pin);
    };
    // Result reads these pins by position, so their order is fixed: floats on 0 and 1, the integer
    // on 2, vectors on 3 and 4, the matrix on 5.
    addPin(BlockKind::Float, "Float");
    addPin(BlockKind::Float, "Float");
    addPin(BlockKind::Integer, "Integer");
    addPin(BlockKind::Vector, "Vector");
    addPin(BlockKind::Vector, "Vector");
    addPin(BlockKind::Matrix, "Matrix");
    // No operation is chosen yet; Result then reaches its default case and the value stays at 0.
    m_opType = -1;
}

void Block_FloatOp::Compute()
{
    // The result goes through a local, so an operation that yields nothing keeps the last value
    // instead of storing 0.
    float result = 0.0f;
    if (Result(result))
        SetValue(result);
}

bool Block_FloatOp::Result(float& result)
{
    using namespace Block_FloatOpLocal;
    // A pin without a block, or with one of another kind, comes out null here. The values below
    // then fall back to zero, while the pointers still let each case tell a missing operand from
    // one that is 0.
    auto* first = dynamic_cast<Block_Float*>(GetPinBlock(0));
    auto* second = dynamic_cast<Block_Float*>(GetPinBlock(1));
    auto* integer = dynamic_cast<Block_Integer*>(GetPinBlock(2));
    auto* vector = dynamic_cast<Block_Vector*>(GetPinBlock(3));
    auto* otherVector = dynamic_cast<Block_Vector*>(GetPinBlock(4));
    auto* matrix = dynamic_cast<Block_Matrix*>(GetPinBlock(5));
    const bool both = first && second;
    const float p0 = first ? first->GetValue() : 0.0f;
    const float p1 = second ? second->GetValue() : 0.0f;
    const BlockVectorValue p3 = vector ? vector->GetValue() : BlockVectorValue{};
    const BlockVectorValue p4 = otherVector ? otherVector->GetValue() : BlockVectorValue{};
    result = 0.0f;
    switch (m_opType)
    {
    // The one operation that also writes to a pin's block: with 2 on pin 0, both the block on pin
    // 1 and this block become 2. Unless both are present, nothing changes.
    case kSet:
        if (!both)
            return false;
        second->SetValue(p0);
        result = p0;
        return true;
    // A missing operand gives 0, not 0 + 1.
    case kIncrement: result = first ? p0 + 1.0f : 0.0f; return true;
    case kDecrement: result = first ? p0 - 1.0f : 0.0f; return true;
    // A single operand passes through unchanged, whichever of the two pins it is on.
    case kAddition: result = first && second ? p0 + p1 : (first ? p0 : p1); return true;
    // A missing operand counts as 0, so 3 on pin 1 alone gives -3.
    case kSubstraction: result = first ? p0 - p1 : -p1; return true;
    case kMul: result = both ? p0 * p1 : 0.0f; return true;
    // The check is for a missing block, not for a zero value: an absent divisor gives 0, while a
    // present one holding 0 gives infinity or NaN.
    case kDivision: result = both ? p0 / p1 : 0.0f; return true;
    case kModulo: result = both ? Modulo(p0, p1) : 0.0f; return true;
    case kNegative: result = first ? -p0 : 0.0f; return true;
    // The filled pins select the form. With pin 0 empty it is a fraction up to 1, even if pin 1 is
    // filled; pin 0 alone gives a whole number below its value; both give a draw between them. An
    // empty range returns false and keeps the old value.
    case kRandom:
        if (!first)
        {
            result = UnitRandom();
            return true;
        }
        if (!second)
            return RandomBelow(p0, result);
        return RandomBetween(p0, p1, result);
    case kAndLogical: result = Truth(both && IsTrue(p0) && IsTrue(p1)); return true;
    // Both operands must be present even for OR: a true value on pin 0 alone still gives 0.
    case kOrLogical: result = Truth(both && (IsTrue(p0) || IsTrue(p1))); return true;
    // A missing operand gives 0, although NOT of a present 0 gives 1.
    case kNotLogical: result = Truth(first && !IsTrue(p0)); return true;
    case kComponentX:
    case kComponentY:
    case kComponentZ:
    // For kComponentZ this is 15 - 13 = 2. Without a vector the component reads as 0.
    case kComponentW: result = p3[static_cast<std::size_t>(m_opType - kComponentX)]; return true;
    // Only x and y count: (3, 4) has the dot product 25 and the length 5. The squared variants
    // skip the root and return 25.
    case kLength2D: result = std::sqrt(Dot2D(p3, p3)); return true;
    case kLength2DSquared: result = Dot2D(p3, p3); return true;
    case kLength3D: result = std::sqrt(Dot3D(p3, p3)); return true;
    case kLength3DSquared: result = Dot3D(p3, p3); return true;
    case kDot2D: result = vector && otherVector ? Dot2D(p3, p4) : 0.0f; return true;
    case kDot3D: result = vector && otherVector ? Dot3D(p3, p4) : 0.0f; return true;
    case kGetValueAtIndex:
        result = integer && matrix ? ElementAt(integer->GetValue(), matrix->GetValue()) : 0.0f;
        return true;
    // A float holds whole numbers exactly only up to 2^24; 16777217 becomes 16777216.
    case kToFloat: result = integer ? static_cast<float>(integer->GetValue()) : 0.0f; return true;
    // Reached for -1 and for values outside the list.
    default: return false;
    }
}

const BlockOperationList& Block_FloatOp::Operations() const
{
    using namespace Block_FloatOpLocal;
    return kOperations;
}

namespace
{
namespace Block_FloatOpLocal
{
    using Value = BlockScriptValue<Block_Float>;
    using IntegerValue = BlockScriptValue<Block_Integer>;
    using VectorValue = BlockScriptValue<Block_Vector>;
    using MatrixValue = BlockScriptValue<Block_Matrix>;

    float Of(Value& value)
    {
        return value.Get().GetValue();
    }
    BlockVectorValue Of(VectorValue& value)
    {
        return value.Get().GetValue();
    }
    // Common end of the script operations. The argument is computed before the store, so an
    // operand may be the target itself: a.Sub(b, a) with a = 2 and b = 5 leaves 3 in a.
    Value& Store(float number, Value* self)
    {
        self->Get().SetValue(number);
        return *self;
    }
    // Stores the draw when the range holds one; otherwise the value stays and
    // the script learns why.
    Value& StoreDraw(bool drawn, float number, Value* self)
    {
        // A graph block passes over an empty range silently; a script gets an exception.
        if (!drawn)
        {
            SetBlockScriptException("Random range is empty");
            return *self;
        }
        return Store(number, self);
    }

    // Reads a and changes only the object: with a = 4 the object becomes 5 and a stays 4. The form
    // without an argument counts the object itself up.
    Value& IncOf(Value& a, Value* self) { return Store(Of(a) + 1.0f, self); }
    Value& Inc(Value* self) { return Store(Of(*self) + 1.0f, self); }
    Value& DecOf(Value& a, Value* self) { return Store(Of(a) - 1.0f, self); }
    Value& Dec(Value* self) { return Store(Of(*self) - 1.0f, self); }
    Value& Add(Value& a, Value& b, Value* self) { return Store(Of(a) + Of(b), self); }
    Value& Sub(Value& a, Value& b, Value* self) { return Store(Of(a) - Of(b), self); }
    Value& Mul(Value& a, Value& b, Value* self) { return Store(Of(a) * Of(b), self); }
    // The operands are references, so the graph's rule for missing blocks has no counterpart here;
    // a zero divisor follows IEEE arithmetic.
    Value& Div(Value& a, Value& b, Value* self) { return Store(Of(a) / Of(b), self); }
    Value& Mod(Value& a, Value& b, Value* self) { return Store(Modulo(Of(a), Of(b)), self); }
    Value& Neg(Value& a, Value* self) { return Store(-Of(a), self); }
    Value& RandBetween(Value& a, Value& b, Value* self)
    {
        float result = 0.0f;
        // The flag travels with the number, because the 0 left by a failed draw would look like a
        // valid result.
        const bool drawn = RandomBetween(Of(a), Of(b), result);
        return StoreDraw(drawn, result, self);
    }
    Value& RandBelow(Value& a, Value* self)
    {
        float result = 0.0f;
        const bool drawn = RandomBelow(Of(a), result);
        return StoreDraw(drawn, result, self);
    }
    Value& Rand(Value* self) { return Store(UnitRandom(), self); }
    Value& AndL(Value& a, Value& b, Value* self) { return Store(Truth(IsTrue(Of(a)) && IsTrue(Of(b))), self); }
    Value& OrL(Value& a, Value& b, Value* self) { return Store(Truth(IsTrue(Of(a)) || IsTrue(Of(b))), self); }
    Value& NotL(Value& a, Value* self) { return Store(Truth(!IsTrue(Of(a))), self); }
    Value& GetX(VectorValue& a, Value* self) { return Store(Of(a)[0], self); }
    Value& GetY(VectorValue& a, Value* self) { return Store(Of(a)[1], self); }
    Value& GetZ(VectorValue& a, Value* self) { return Store(Of(a)[2], self); }
    Value& GetW(VectorValue& a, Value* self) { return Store(Of(a)[3], self); }
    Value& Length2D(VectorValue& a, Value* self) { return Store(std::sqrt(Dot2D(Of(a), Of(a))), self); }
    Value& Length2DSquared(VectorValue& a, Value* self) { return Store(Dot2D(Of(a), Of(a)), self); }
    Value& Length3D(VectorValue& a, Value* self) { return Store(std::sqrt(Dot3D(Of(a), Of(a))), self); }
    Value& Length3DSquared(VectorValue& a, Value* self) { return Store(Dot3D(Of(a), Of(a)), self); }
    Value& Dot2DOf(VectorValue& a, VectorValue& b, Value* self) { return Store(Dot2D(Of(a), Of(b)), self); }
    Value& Dot3DOf(VectorValue& a, VectorValue& b, Value* self) { return Store(Dot3D(Of(a), Of(b)), self); }
    Value& GetValueAtIndex(IntegerValue& index, MatrixValue& matrix, Value* self)
    {
        // An index outside the matrix stores 0 and raises no exception.
        return Store(ElementAt(index.Get().GetValue(), matrix.Get().GetValue()), self);
    }
    Value& ToFloat(IntegerValue& a, Value* self) { return Store(static_cast<float>(a.Get().GetValue()), self); }
} // namespace Block_FloatOpLocal
}

bool Block_FloatOp::RegisterScriptMethods()
{
    using namespace Block_FloatOpLocal;
    // Adds to an existing type, so Block_Float::RegisterScriptType has to run first. Integer,
    // Vector and Matrix must be known to the engine as well, since the declarations name them.
    BlockScriptRegistrar type("Float");
    type.Method("Float& Inc(Float&)", asFUNCTION(IncOf));
    type.Method("Float& Inc()", asFUNCTION(Inc));
    type.Method("Float& Dec(Float&)", asFUNCTION(DecOf));
    type.Method("Float& Dec()", asFUNCTION(Dec));
    type.Method("Float& Add(Float&, Float&)", asFUNCTION(Add));
    type.Method("Float& Sub(Float&, Float&)", asFUNCTION(Sub));
    type.Method("Float& Mul(Float&, Float&)", asFUNCTION(Mul));
    type.Method("Float& Div(Float&, Float&)", asFUNCTION(Div));
    type.Method("Float& Mod(Float&, Float&)", asFUNCTION(Mod));
    type.Method("Float& Neg(Float&)", asFUNCTION(Neg));
    // The script overloads share one name, but each needs its own C++ function name, because
    // asFUNCTION cannot choose between overloads.
    type.Method("Float& Rand(Float&, Float&)", asFUNCTION(RandBetween));
    type.Method("Float& Rand(Float&)", asFUNCTION(RandBelow));
    type.Method("Float& Rand()", asFUNCTION(Rand));
    type.Method("Float& AND_L(Float&, Float&)", asFUNCTION(AndL));
    type.Method("Float& OR_L(Float&, Float&)", asFUNCTION(OrL));
    type.Method("Float& NOT_L(Float&)", asFUNCTION(NotL));
    type.Method("Float& GetX(Vector&)", asFUNCTION(GetX));
    type.Method("Float& GetY(Vector&)", asFUNCTION(GetY));
    type.Method("Float& GetZ(Vector&)", asFUNCTION(GetZ));
    type.Method("Float& GetW(Vector&)", asFUNCTION(GetW));
    type.Method("Float& Length2D(Vector&)", asFUNCTION(Length2D));
    type.Method("Float& Length2D_SQR(Vector&)", asFUNCTION(Length2DSquared));
    type.Method("Float& Length3D(Vector&)", asFUNCTION(Length3D));
    type.Method("Float& Length3D_SQR(Vector&)", asFUNCTION(Length3DSquared));
    type.Method("Float& Dot2D(Vector&, Vector&)", asFUNCTION(Dot2DOf));
    type.Method("Float& Dot3D(Vector&, Vector&)", asFUNCTION(Dot3DOf));
    type.Method("Float& GetValueAtIndex(Integer&, Matrix&)", asFUNCTION(GetValueAtIndex));
    type.Method("Float& ToFloat(Integer&)", asFUNCTION(ToFloat));
    return type.Ok();
}
