/*
 * Stores a 64-bit integer for the block graph and exposes the same class to scripts as the value
 * type "Integer". Blocks read and write it through the virtual GetValue and SetValue. Script
 * values wrap a Block_Integer in BlockScriptValue, and the local functions unwrap it, calculate
 * and store the result. Division is checked first and raises a script exception when it can't be
 * done.
 */
#include "script/blocks/Block_Integer.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/BlockWatch.h"
#include "script/blocks/IntegerArithmetic.h"


using namespace AngelScript;
using namespace IntegerArithmetic;

void Block_Integer::DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                                  std::string& line) const
{
    // At the end of the path the line describes the block itself; one level further in, child 0 is
    // the stored number. For another child the line stays as it was.
    if (level == depth)
        line = AddressText(this) + " Block_Integer";
    else if (BlockWatchChild(path, depth, level, 1) == 0)
        line = AddressText(&m_intValue) + " Integer m_intValue " + std::to_string(m_intValue);
}

std::int32_t Block_Integer::WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const
{
    return BlockWatchIndex(path, depth, level, 1);
}

void Block_Integer::Reset()
{
    Block::Reset();
    SetTypeGuid(BlockKindGuid(BlockKind::Integer));
    m_intValue = 0;
    SetName("Block_Integer");
}

std::unique_ptr<Block> Block_Integer::Clone() const
{
    return std::make_unique<Block_Integer>(*this);
}

std::size_t Block_Integer::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    sheet += "[Integer{0|0|m_intValue|NUMERIC|" + AddressText(&m_intValue) + "|-1000|1000|1|0}]";
    return sheet.size();
}

void Block_Integer::AssignFrom(Block& other)
{
    CopyValueFrom(other);
}

void Block_Integer::CopyValueFrom(Block& other)
{
    // Going through the virtual accessors lets derived blocks take part with their own way of
    // reading and storing. A source of another kind casts to null and leaves the value alone.
    if (auto* source = dynamic_cast<Block_Integer*>(&other))
        SetValue(source->GetValue());
}

void Block_Integer::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    // Needs the 64-bit writer: a 32-bit field would lose values above 2147483647.
    writer.WriteI64("m_intValue", m_intValue);
}

namespace
{
// The other value and operation blocks use the same local names.
namespace Block_IntegerLocal
{
    using Value = BlockScriptValue<Block_Integer>;

    std::int64_t Of(const Value& value)
    {
        return value.Get().GetValue();
    }

    // The processor faults on a zero divisor and on the smallest value
    // divided by -1: both raise a script exception instead.
    bool Divisible(std::int64_t a, std::int64_t b)
    {
        if (CanDivide(a, b))
            return true;
        // Dividing -9223372036854775808 by -1 would give 9223372036854775808, one more than the
        // type can hold.
        SetBlockScriptException(b == 0 ? "Integer division by zero" : "Integer division overflow");
        return false;
    }

    void ConstructWith(std::int32_t number, void* object)
    {
        // The object is still raw memory at this point, so it must be constructed before Of may
        // touch it.
        Value::Construct(object);
        Value::Of(object).SetValue(number);
    }
    // The script object comes as the last parameter, after the script's own arguments, here and in
    // the functions below.
    void Set(std::int64_t number, Value* self)
    {
        self->Get().SetValue(number);
    }
    std::int64_t Get(Value* self)
    {
        return Of(*self);
    }
    bool Equals(const Value& other, Value* self)
    {
        return Of(*self) == Of(other);
    }
    Value Add(const Value& other, Value* self)
    {
        // Returns a new value and leaves both operands unchanged. The sum wraps:
        // 9223372036854775807 plus 1 gives -9223372036854775808.
        return Value::Holding(Plus(Of(*self), Of(other)));
    }
    Value Sub(const Value& other, Value* self)
    {
        return Value::Holding(Minus(Of(*self), Of(other)));
    }
    Value Mul(const Value& other, Value* self)
    {
        return Value::Holding(Times(Of(*self), Of(other)));
    }
    Value Div(const Value& other, Value* self)
    {
        if (!Divisible(Of(*self), Of(other)))
            return Value::Holding(Of(*self));
        return Value::Holding(Of(*self) / Of(other));
    }
    Value& AssignNumber(std::int32_t number, Value* self)
    {
        self->Get().SetValue(number);
        return *self;
    }
    // Shared end of the assignments; returning the object itself is what lets a script chain them.
    Value& Store(std::int64_t number, Value* self)
    {
        self->Get().SetValue(number);
        return *self;
    }
    Value& Assign(const Value& other, Value* self)
    {
        return Store(Of(other), self);
    }
    Value& AddAssign(const Value& other, Value* self)
    {
        // Both operands are read before the store, so adding a value to itself works: 5 becomes
        // 10.
        return Store(Plus(Of(*self), Of(other)), self);
    }
    Value& SubAssign(const Value& other, Value* self)
    {
        return Store(Minus(Of(*self), Of(other)), self);
    }
    Value& MulAssign(const Value& other, Value* self)
    {
        return Store(Times(Of(*self), Of(other)), self);
    }
    Value& DivAssign(const Value& other, Value* self)
    {
        if (!Divisible(Of(*self), Of(other)))
            return *self;
        // The quotient is cut towards zero: -7 divided by 2 gives -3.
        return Store(Of(*self) / Of(other), self);
    }
} // namespace Block_IntegerLocal
}

bool Block_Integer::RegisterScriptType()
{
    using namespace Block_IntegerLocal;
    BlockScriptRegistrar type("Integer");
    // The type has to be known to the engine before behaviours and methods can be attached to it,
    // so this call stays first.
    type.Type(sizeof(Value), asOBJ_VALUE | asGetTypeTraits<Value>());
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Value::Construct));
    type.Behaviour(asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Value::Destruct));
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f(int)", asFUNCTION(ConstructWith));
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f(const Integer &in)", asFUNCTION(Value::ConstructCopy));
    type.Method("void SetInt(int64)", asFUNCTION(Set));
    type.Method("int64 GetInt() const", asFUNCTION(Get));
    type.Method("bool opEquals(const Integer &in)", asFUNCTION(Equals));
    type.Method("Integer opAdd(const Integer &in)", asFUNCTION(Add));
    type.Method("Integer opSub(const Integer &in)", asFUNCTION(Sub));
    type.Method("Integer opMul(const Integer &in)", asFUNCTION(Mul));
    type.Method("Integer opDiv(const Integer &in)", asFUNCTION(Div));
    type.Method("Integer &opAssign(int)", asFUNCTION(AssignNumber));
    type.Method("Integer &opAssign(const Integer&)", asFUNCTION(Assign));
    type.Method("Integer &opAddAssign(const Integer &in)", asFUNCTION(AddAssign));
    type.Method("Integer &opSubAssign(const Integer &in)", asFUNCTION(SubAssign));
    type.Method("Integer &opMulAssign(const Integer &in)", asFUNCTION(MulAssign));
    type.Method("Integer &opDivAssign(const Integer &in)", asFUNCTION(DivAssign));
    // One answer covers all the registrations above, so a single refused declaration makes the
    // whole result false.
    return type.Ok();
}
