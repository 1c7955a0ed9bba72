/*
 * Implements the float block twice over: as a graph block that can be reset, cloned, watched,
 * edited and written out, and as the script type "Float". The script half consists of free
 * functions on BlockScriptValue wrappers, which read and write the wrapped block through GetValue
 * and SetValue. RegisterScriptType binds them to AngelScript declarations.
 */
#include "script/blocks/Block_Float.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/BlockText.h"
#include "script/blocks/BlockWatch.h"

using namespace AngelScript;

// A path that ends at this level describes the block itself; one that goes on to child 0 describes
// the value. For another child the line keeps what it held.
void Block_Float::DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                                std::string& line) const
{
    if (level == depth)
        line = AddressText(this) + " Block_Float";
    else if (BlockWatchChild(path, depth, level, 1) == 0)
        line = AddressText(&m_floatValue) + " Float m_floatValue " + BlockFixedText(m_floatValue);
}

std::int32_t Block_Float::WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const
{
    return BlockWatchIndex(path, depth, level, 1);
}

void Block_Float::Reset()
{
    // The base is reset first, so the guid and name set afterwards are the ones that stay.
    Block::Reset();
    SetTypeGuid(BlockKindGuid(BlockKind::Float));
    m_floatValue = 0.0f;
    SetName("Block_Float");
}

std::unique_ptr<Block> Block_Float::Clone() const
{
    return std::make_unique<Block_Float>(*this);
}

std::size_t Block_Float::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    // The entry carries the field's address, so it holds only while this block stays alive in the
    // same place.
    sheet += "[Float{0|0|m_floatValue|NUMERIC|" + AddressText(&m_floatValue) + "|-1000|1000|0.01|2}]";
    return sheet.size();
}

void Block_Float::AssignFrom(Block& other)
{
    CopyValueFrom(other);
}

void Block_Float::CopyValueFrom(Block& other)
{
    // The cast also accepts classes derived from Block_Float, and the virtual getter then supplies
    // their value. A failed cast leaves this value alone.
    if (auto* source = dynamic_cast<Block_Float*>(&other))
        SetValue(source->GetValue());
}

void Block_Float::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteFloat("m_floatValue", m_floatValue);
}

namespace
{
// The other value and operation blocks use the same local names.
namespace Block_FloatLocal
{
    using Value = BlockScriptValue<Block_Float>;

    float Of(const Value& value)
    {
        return value.Get().GetValue();
    }

    // The object is raw memory from the engine, so the wrapper must be constructed before Of may
    // treat it as a Value.
    void ConstructWith(float number, void* object)
    {
        Value::Construct(object);
        Value::Of(object).SetValue(number);
    }
    void Set(float number, Value* self)
    {
        self->Get().SetValue(number);
    }
    float Get(Value* self)
    {
        return Of(*self);
    }
    // An exact comparison without tolerance; NaN is unequal even to itself.
    bool Equals(const Value& other, Value* self)
    {
        return Of(*self) == Of(other);
    }
    Value Add(const Value& other, Value* self)
    {
        return Value::Holding(Of(*self) + Of(other));
    }
    // The script object comes last in the argument list but is the left operand: with self 5 and
    // other 3 the result is 2. Neither operand changes.
    Value Sub(const Value& other, Value* self)
    {
        return Value::Holding(Of(*self) - Of(other));
    }
    Value Mul(const Value& other, Value* self)
    {
        return Value::Holding(Of(*self) * Of(other));
    }
    // A zero divisor raises no script exception; IEEE arithmetic gives infinity for 1 / 0 and NaN
    // for 0 / 0.
    Value Div(const Value& other, Value* self)
    {
        return Value::Holding(Of(*self) / Of(other));
    }
    // Returns the object itself so that assignments can be chained; the compound operators end
    // here too.
    Value& AssignNumber(float number, Value* self)
    {
        self->Get().SetValue(number);
        return *self;
    }
    Value& Assign(const Value& other, Value* self)
    {
        self->Get().SetValue(Of(other));
        return *self;
    }
    // The sum is complete before it is stored, so x += x turns 3 into 6.
    Value& AddAssign(const Value& other, Value* self)
    {
        return AssignNumber(Of(*self) + Of(other), self);
    }
    Value& SubAssign(const Value& other, Value* self)
    {
        return AssignNumber(Of(*self) - Of(other), self);
    }
    Value& MulAssign(const Value& other, Value* self)
    {
        return AssignNumber(Of(*self) * Of(other), self);
    }
    Value& DivAssign(const Value& other, Value* self)
    {
        return AssignNumber(Of(*self) / Of(other), self);
    }
} // namespace Block_FloatLocal
}

bool Block_Float::RegisterScriptType()
{
    using namespace Block_FloatLocal;
    BlockScriptRegistrar type("Float");
    // The type has to exist before behaviours and methods can be attached to it. The flags are
    // derived from the C++ wrapper because native calls depend on how it is passed and returned by
    // value.
    type.Type(sizeof(Value), asOBJ_VALUE | asGetTypeTraits<Value>());
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Value::Construct));
    type.Behaviour(asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Value::Destruct));
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f(float)", asFUNCTION(ConstructWith));
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f(const Float &in)", asFUNCTION(Value::ConstructCopy));
    type.Method("void SetFloat(float)", asFUNCTION(Set));
    type.Method("float GetFloat()", asFUNCTION(Get));
    type.Method("bool opEquals(const Float &in)", asFUNCTION(Equals));
    type.Method("Float opAdd(const Float &in)", asFUNCTION(Add));
    type.Method("Float opSub(const Float &in)", asFUNCTION(Sub));
    type.Method("Float opMul(const Float &in)", asFUNCTION(Mul));
    type.Method("Float opDiv(const Float &in)", asFUNCTION(Div));
    type.Method("Float &opAssign(float)", asFUNCTION(AssignNumber));
    type.Method("Float &opAssign(const Float&)", asFUNCTION(Assign));
    type.Method("Float &opAddAssign(const Float &in)", asFUNCTION(AddAssign));
    type.Method("Float &opSubAssign(const Float &in)", asFUNCTION(SubAssign));
    type.Method("Float &opMulAssign(const Float &in)", asFUNCTION(MulAssign));
    type.Method("Float &opDivAssign(const Float &in)", asFUNCTION(DivAssign));
    return type.Ok();
}
