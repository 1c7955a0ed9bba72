/*
 * Calculates with integers in two ways that share the random helpers and the wrapping arithmetic.
 * In the block graph, m_opType selects an operation, Result reads the operands from the pins, and
 * Compute stores what comes out. In scripts, the same operations are methods of the "Integer" type
 * that write into the object they are called on. The two differ on undefined results: the block
 * quietly keeps its value, while a script also gets an exception.
 */
#include "script/blocks/Block_IntegerOp.h"

#include "core/RuntimeRandom.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockOperationList.h"
#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/IntegerArithmetic.h"

#include <algorithm>
#include <array>

using namespace AngelScript;
using namespace IntegerArithmetic;

namespace
{
// The other value and operation blocks use the same local names.
namespace Block_IntegerOpLocal
{
    // The values run from 0 to 17 and double as indexes into kOperationNames, so both lists must
    // keep the same order. NOT_B, for example, is 15 and stands before XOR_B.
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
        kAndBits,
        kOrBits,
        kNotBits,
        kXorBits,
        kToInteger,
    };

    constexpr std::array<const char*, Block_IntegerOp::kOperationCount> kOperationNames = {
        "Set",     "Increment", "Decrement", "Addition", "Substraction", "Mul",   "Division", "Modulo", "Negative",
        "Random",  "AND_L",     "OR_L",      "NOT_L",    "AND_B",        "OR_B",  "NOT_B",    "XOR_B",  "ToInteger"};

    constexpr BlockOperationList kOperations(kOperationNames);

    std::int64_t Draw()
    {
        return static_cast<std::int64_t>(GetRuntimeRandom().Next());
    }

    // A draw below the divisor; none for a zero divisor.
    bool RandomBelow(std::int64_t divisor, std::int64_t& result)
    {
        if (divisor == 0)
            return false;
        // The sign of the divisor doesn't matter to the remainder: a draw of 17 gives 2 for both 5
        // and -5.
        result = Draw() % divisor;
        return true;
    }

    // lo + a draw below hi - lo; none when the bounds are equal.
    bool RandomBetween(std::int64_t a, std::int64_t b, std::int64_t& result)
    {
        // Sorting makes the order of the bounds irrelevant. For 10 and 4 the range is 6, so a draw
        // of 17 gives offset 5 and the result 9; 10 itself is never returned.
        const std::int64_t lo = std::min(a, b);
        const std::int64_t hi = std::max(a, b);
        std::int64_t offset = 0;
        if (!RandomBelow(Minus(hi, lo), offset))
            return false;
        result = Plus(lo, offset);
        return true;
    }

    std::int64_t Truth(bool value)
    {
        return value ? 1 : 0;
    }
} // namespace Block_IntegerOpLocal
}

void Block_IntegerOp::Reset()
{
    Block_Integer::Reset();
    // Replaces the plain Integer type set by the base Reset, so it must come after that call.
    SetTypeGuid(BlockKindGuid(BlockKind::Integer) + BlockKindGuid(BlockKind::IntegerOp));
    SetName("Block_IntegerOp");
    BlockPin pin;
    pin.guid = BlockKindGuid(BlockKind::Integer);
    pin.name.AssignCString("Integer");
    // Pins 0 and 1 are the integer operands and pin 2 the Float that only ToInteger uses; Result
    // looks them up by these positions.
    AddPin(pin);
    AddPin(pin);
    pin.guid = BlockKindGuid(BlockKind::Float);
    pin.name.AssignCString("Float");
    AddPin(pin);
    // No case matches -1, so Compute leaves the value alone until an operation is chosen.
    m_opType = -1;
}

void Block_IntegerOp::Compute()
{
    std::int64_t result = 0;
    // False means the operation has no result, as with 7 divided by 0, and the previous value
    // stays.
    if (Result(result))
        SetValue(result);
}

// Returns whether there is something to store. A true return with result 0 is a real outcome and
// overwrites the old value.
bool Block_IntegerOp::Result(std::int64_t& result)
{
    using namespace Block_IntegerOpLocal;
    auto* first = dynamic_cast<Block_Integer*>(GetPinBlock(0));
    auto* second = dynamic_cast<Block_Integer*>(GetPinBlock(1));
    auto* number = dynamic_cast<Block_Float*>(GetPinBlock(2));
    const bool both = first && second;
    // A missing operand reads as 0, so the cases below need first, second and both to tell it from
    // a real zero.
    const std::int64_t p0 = first ? first->GetValue() : 0;
    const std::int64_t p1 = second ? second->GetValue() : 0;
    result = 0;
    switch (m_opType)
    {
    case kSet:
        if (!both)
            return false;
        // Set also writes into the block on pin 1, not just into this one.
        second->SetValue(p0);
        result = p0;
        return true;
    case kIncrement: result = first ? Plus(p0, 1) : 0; return true;
    case kDecrement: result = first ? Minus(p0, 1) : 0; return true;
    // One operand is enough: 5 on pin 0 and nothing on pin 1 gives 5. Mul, by contrast, gives 0
    // unless both are there.
    case kAddition: result = Plus(p0, p1); return true;
    case kSubstraction:
        if (second && !first)
        {
            // The block on pin 1 runs once more before its value is read.
            second->Execute();
            // The earlier p1 was read before that run, so the value is fetched again; 5 gives -5.
            result = Negated(second->GetValue());
            return true;
        }
        result = Minus(p0, p1);
        return true;
    case kMul: result = both ? Times(p0, p1) : 0; return true;
    case kDivision:
        // A missing operand stores the 0 set above, whereas an impossible division returns false
        // and keeps the old value. Modulo follows the same rule.
        if (!both)
            return true;
        if (!CanDivide(p0, p1))
            return false;
        result = p0 / p1;
        return true;
    case kModulo:
        if (!both)
            return true;
        if (!CanDivide(p0, p1))
            return false;
        // The remainder takes the sign of the dividend: -7 modulo 3 gives -1.
        result = p0 % p1;
        return true;
    case kNegative: result = first ? Negated(p0) : 0; return true;
    case kRandom:
        // The limit of 100 applies whenever pin 0 is empty, even if pin 1 has a block. With pin 0
        // alone its value is the limit, and with both they are the bounds.
        if (!first)
            return RandomBelow(100, result);
        if (!second)
            return RandomBelow(p0, result);
        return RandomBetween(p0, p1, result);
    case kAndLogical: result = Truth(both && p0 != 0 && p1 != 0); return true;
    // Both operands must be present: a lone 1 gives 0, not 1.
    case kOrLogical: result = Truth(both && (p0 != 0 || p1 != 0)); return true;
    // A missing operand gives 0 here, although a present 0 gives 1.
    case kNotLogical: result = Truth(first && p0 == 0); return true;
    case kAndBits: result = both ? (p0 & p1) : 0; return true;
    case kOrBits: result = both ? (p0 | p1) : 0; return true;
    case kNotBits: result = first ? ~p0 : 0; return true;
    case kXorBits: result = both ? (p0 ^ p1) : 0; return true;
    case kToInteger: result = number ? TruncatedToInt32(number->GetValue()) : 0; return true;
    default: return false;
    }
}

const BlockOperationList& Block_IntegerOp::Operations() const
{
    using namespace Block_IntegerOpLocal;
    // The list has static storage, so the reference stays valid for the whole run of the program
    // and is shared by all blocks of this class.
    return kOperations;
}

namespace
{
namespace Block_IntegerOpLocal
{
    using Value = BlockScriptValue<Block_Integer>;
    using FloatValue = BlockScriptValue<Block_Float>;

    std::int64_t Of(Value& value)
    {
        return value.Get().GetValue();
    }
    Value& Store(std::int64_t number, Value* self)
    {
        self->Get().SetValue(number);
        return *self;
    }
    // Stores the result when there is one; otherwise the value stays and the
    // script learns why.
    Value& StoreOr(bool defined, std::int64_t number, const char* failure, Value* self)
    {
        if (!defined)
        {
            // The number is ignored in this branch, so callers may pass whatever they hold.
            SetBlockScriptException(failure);
            return *self;
        }
        return Store(number, self);
    }
    Value& Quotient(std::int64_t a, std::int64_t b, bool remainder, Value* self)
    {
        // One test guards both operators, since the smallest value modulo -1 is as undefined as
        // the division. With 17 and 5, the remainder is 2 and the quotient 3.
        if (!CanDivide(a, b))
            return StoreOr(false, 0, b == 0 ? "Integer division by zero" : "Integer division overflow", self);
        return Store(remainder ? a % b : a / b, self);
    }

    // The operations come in two forms: this one takes its operand from the argument and leaves it
    // unchanged, the next one works on the object itself. With a at 4, c.Inc(a) stores 5 in c.
    Value& IncOf(Value& a, Value* self) { return Store(Plus(Of(a), 1), self); }
    Value& Inc(Value* self) { return Store(Plus(Of(*self), 1), self); }
    Value& DecOf(Value& a, Value* self) { return Store(Minus(Of(a), 1), self); }
    Value& Dec(Value* self) { return Store(Minus(Of(*self), 1), self); }
    Value& AddOf(Value& a, Value& b, Value* self) { return Store(Plus(Of(a), Of(b)), self); }
    Value& Add(Value& a, Value* self) { return Store(Plus(Of(*self), Of(a)), self); }
    // Both arguments are read before the store, so the target may also be an operand: with a at 10
    // and c at 3, c.Sub(a, c) leaves 7 in c.
    Value& SubOf(Value& a, Value& b, Value* self) { return Store(Minus(Of(a), Of(b)), self); }
    Value& Sub(Value& a, Value* self) { return Store(Minus(Of(*self), Of(a)), self); }
    Value& MulOf(Value& a, Value& b, Value* self) { return Store(Times(Of(a), Of(b)), self); }
    Value& Mul(Value& a, Value* self) { return Store(Times(Of(*self), Of(a)), self); }
    Value& DivOf(Value& a, Value& b, Value* self) { return Quotient(Of(a), Of(b), false, self); }
    Value& Div(Value& a, Value* self) { return Quotient(Of(*self), Of(a), false, self); }
    Value& ModOf(Value& a, Value& b, Value* self) { return Quotient(Of(a), Of(b), true, self); }
    Value& Mod(Value& a, Value* self) { return Quotient(Of(*self), Of(a), true, self); }
    Value& Neg(Value& a, Value* self) { return Store(Negated(Of(a)), self); }
    Value& RandBetween(Value& a, Value& b, Value* self)
    {
        std::int64_t result = 0;
        // Equal bounds leave result at 0 and defined false; StoreOr then raises the exception
        // instead of storing that 0.
        const bool defined = RandomBetween(Of(a), Of(b), result);
        return StoreOr(defined, result, "Random range is empty", self);
    }
    Value& RandBelow(Value& a, Value* self)
    {
        std::int64_t result = 0;
        const bool defined = RandomBelow(Of(a), result);
        return StoreOr(defined, result, "Random range is empty", self);
    }
    // Uses the same limit of 100 as the block's Random with pin 0 empty, and can't fail, as the
    // divisor is fixed.
    Value& Rand(Value* self) { return Store(Draw() % 100, self); }
    // Script operands are always there, so the logical methods look only at the values and have no
    // missing-operand case.
    Value& AndL(Value& a, Value& b, Value* self) { return Store(Truth(Of(a) != 0 && Of(b) != 0), self); }
    Value& OrL(Value& a, Value& b, Value* self) { return Store(Truth(Of(a) != 0 || Of(b) != 0), self); }
    Value& NotL(Value& a, Value* self) { return Store(Truth(Of(a) == 0), self); }
    Value& AndB(Value& a, Value& b, Value* self) { return Store(Of(a) & Of(b), self); }
    Value& OrB(Value& a, Value& b, Value* self) { return Store(Of(a) | Of(b), self); }
    Value& XorB(Value& a, Value& b, Value* self) { return Store(Of(a) ^ Of(b), self); }
    Value& NotB(Value& a, Value* self) { return Store(~Of(a), self); }
    Value& ToInteger(FloatValue& a, Value* self) { return Store(TruncatedToInt32(a.Get().GetValue()), self); }
} // namespace Block_IntegerOpLocal
}

bool Block_IntegerOp::RegisterScriptMethods()
{
    using namespace Block_IntegerOpLocal;
    // Only adds methods and doesn't register the type itself, so Block_Integer::RegisterScriptType
    // has to run first. The Float type must be known as well, because ToInteger names it.
    BlockScriptRegistrar type("Integer");
    // Scripts see overloads of one name, but the C++ functions have separate names so that
    // asFUNCTION can take the address of each without ambiguity.
    type.Method("Integer& Inc(Integer&)", asFUNCTION(IncOf));
    type.Method("Integer& Inc()", asFUNCTION(Inc));
    type.Method("Integer& Dec(Integer&)", asFUNCTION(DecOf));
    type.Method("Integer& Dec()", asFUNCTION(Dec));
    type.Method("Integer& Add(Integer&, Integer&)", asFUNCTION(AddOf));
    type.Method("Integer& Add(Integer&)", asFUNCTION(Add));
    type.Method("Integer& Sub(Integer&, Integer&)", asFUNCTION(SubOf));
    type.Method("Integer& Sub(Integer&)", asFUNCTION(Sub));
    type.Method("Integer& Mul(Integer&, Integer&)", asFUNCTION(MulOf));
    type.Method("Integer& Mul(Integer&)", asFUNCTION(Mul));
    type.Method("Integer& Div(Integer&, Integer&)", asFUNCTION(DivOf));
    type.Method("Integer& Div(Integer&)", asFUNCTION(Div));
    type.Method("Integer& Mod(Integer&, Integer&)", asFUNCTION(ModOf));
    type.Method("Integer& Mod(Integer&)", asFUNCTION(Mod));
    type.Method("Integer& Neg(Integer&)", asFUNCTION(Neg));
    type.Method("Integer& Rand(Integer&, Integer&)", asFUNCTION(RandBetween));
    type.Method("Integer& Rand(Integer&)", asFUNCTION(RandBelow));
    type.Method("Integer& Rand()", asFUNCTION(Rand));
    type.Method("Integer& AND_L(Integer&, Integer&)", asFUNCTION(AndL));
    type.Method("Integer& OR_L(Integer&, Integer&)", asFUNCTION(OrL));
    type.Method("Integer& NOT_L(Integer&)", asFUNCTION(NotL));
    type.Method("Integer& AND_B(Integer&, Integer&)", asFUNCTION(AndB));
    type.Method("Integer& OR_B(Integer&, Integer&)", asFUNCTION(OrB));
    type.Method("Integer& XOR_B(Integer&, Integer&)", asFUNCTION(XorB));
    type.Method("Integer& NOT_B(Integer&)", asFUNCTION(NotB));
    type.Method("Integer& ToInteger(Float&)", asFUNCTION(ToInteger));
    return type.Ok();
}
