/*
 * Implements a block that holds four floats and offers the same storage to scripts as the value
 * type "Vector". In the block graph, Reset sets up four Float pins and Execute pulls their values
 * into the components by index. In scripts, free functions unwrap the BlockScriptValue, compute on
 * plain arrays, and either return a new value or store into the object they were called on.
 * RegisterScriptType binds those functions to the engine and must run before Block_VectorOp adds
 * its methods to the same type.
 */
#include "script/blocks/Block_Vector.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/BlockWatch.h"
#include "script/blocks/Block_Float.h"

using namespace AngelScript;

void Block_Vector::DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                                 std::string& line) const
{
    // The path ends at this block, so the line describes the block itself; a longer path goes on
    // to one component.
    if (level == depth)
    {
        line = AddressText(this) + " Block_Vector";
        return;
    }
    const std::int32_t child = BlockWatchChild(path, depth, level, kComponentCount);
    // With no valid child, line keeps whatever the caller had in it.
    if (child < 0)
        return;
    // Bound by reference so that AddressText gets the address of the stored float; a copy would
    // give the address of a local.
    const float& component = m_vectorValue[static_cast<std::size_t>(child)];
    line = BlockElementWatchLine(AddressText(&component), child, component);
}

std::int32_t Block_Vector::WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const
{
    return BlockWatchIndex(path, depth, level, kComponentCount);
}

void Block_Vector::Reset()
{
    // The base reset goes first so that it cannot overwrite the guid, name and pins set below.
    Block::Reset();
    SetTypeGuid(BlockKindGuid(BlockKind::Vector));
    SetName("Block_Vector");
    m_vectorValue = {};
    BlockPin pin;
    pin.guid = BlockKindGuid(BlockKind::Float);
    pin.name.AssignCString("Float");
    // One pin description is added four times. Pin and component indices must stay equal, because
    // Execute copies pin 0 to x, pin 1 to y and so on.
    for (std::int32_t index = 0; index < kComponentCount; ++index)
        AddPin(pin);
}

void Block_Vector::Execute()
{
    Block::Execute();
    // A pin that is empty or holds another kind of block fails the cast, and its component keeps
    // its last value. With a Float of 5 on pin 1 alone, (1, 2, 3, 4) becomes (1, 5, 3, 4).
    for (std::int32_t index = 0; index < kComponentCount; ++index)
        if (auto* source = dynamic_cast<Block_Float*>(GetPinBlock(index)))
            Component(index) = source->GetValue();
}

std::unique_ptr<Block> Block_Vector::Clone() const
{
    return std::make_unique<Block_Vector>(*this);
}

std::size_t Block_Vector::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    static constexpr const char* kLabels[kComponentCount] = {"X:", "Y:", "Z:", "W:"};
    // Index 1 gives "[Vector{0|1|Y:|NUMERIC|", the address of y, then "|-100|100|0.01|2}]". The
    // address lies inside this block, so the text is stale once the block is destroyed.
    for (std::int32_t index = 0; index < kComponentCount; ++index)
        sheet += "[Vector{0|" + std::to_string(index) + "|" + kLabels[index] + "|NUMERIC|" +
                 AddressText(&m_vectorValue[static_cast<std::size_t>(index)]) + "|-100|100|0.01|2}]";
    return sheet.size();
}

void Block_Vector::AssignFrom(Block& other)
{
    CopyValueFrom(other);
}

void Block_Vector::CopyValueFrom(Block& other)
{
    if (auto* source = dynamic_cast<Block_Vector*>(&other))
        SetValue(source->GetValue());
}

void Block_Vector::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteVector("m_vectorValue", Vec4Value{m_vectorValue[0], m_vectorValue[1], m_vectorValue[2],
                                                  m_vectorValue[3]});
}

namespace
{
// The other value and operation blocks use the same local names.
namespace Block_VectorLocal
{
    using Value = BlockScriptValue<Block_Vector>;
    using FloatValue = BlockScriptValue<Block_Float>;

    constexpr const char* kIndexOutOfRange = "Vector index out of range";

    BlockVectorValue Of(const Value& value)
    {
        return value.Get().GetValue();
    }

    BlockVectorValue Scaled(const BlockVectorValue& vector, float factor)
    {
        return {factor * vector[0], factor * vector[1], factor * vector[2], factor * vector[3]};
    }

    BlockVectorValue Divided(const BlockVectorValue& vector, float divisor)
    {
        // One division, then four multiplications: a divisor of 4 gives 0.25, so (8, 4, 2, 0)
        // becomes (2, 1, 0.5, 0). A zero divisor gives an infinite factor, which turns zero
        // components into NaN.
        const float factor = 1.0f / divisor;
        return {vector[0] * factor, vector[1] * factor, vector[2] * factor, vector[3] * factor};
    }

    BlockVectorValue Summed(const BlockVectorValue& a, const BlockVectorValue& b, float sign)
    {
        return {a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2], a[3] + sign * b[3]};
    }

    void ConstructWith(float x, float y, float z, float w, void* object)
    {
        // The engine passes raw memory, so the value must be constructed before Of may use it. The
        // object pointer follows the script's arguments, here and in the methods below.
        Value::Construct(object);
        Value::Of(object).SetValue({x, y, z, w});
    }
    bool Equals(const Value& other, Value* self)
    {
        const BlockVectorValue a = Of(*self);
        const BlockVectorValue b = Of(other);
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
    }
    Value Add(const Value& other, Value* self)
    {
        return Value::Holding(Summed(Of(*self), Of(other), 1.0f));
    }
    Value Sub(const Value& other, Value* self)
    {
        return Value::Holding(Summed(Of(*self), Of(other), -1.0f));
    }
    float Dot(const Value& other, Value* self)
    {
        const BlockVectorValue a = Of(*self);
        const BlockVectorValue b = Of(other);
        // w takes no part: (1, 2, 3, 9) and (4, 5, 6, 9) give 4 + 10 + 18 = 32.
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }
    // The argument crossed with this value.
    Value Cross(const Value& other, Value* self)
    {
        // The order decides the sign. In a script, x axis ^ y axis computes y cross x, which is
        // (0, 0, -1, 0).
        const BlockVectorValue u = Of(other);
        const BlockVectorValue v = Of(*self);
        return Value::Holding(BlockVectorValue{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0], 0.0f});
    }
    Value MulFloat(const FloatValue& factor, Value* self)
    {
        return Value::Holding(Scaled(Of(*self), factor.Get().GetValue()));
    }
    Value MulNumber(float factor, Value* self)
    {
        return Value::Holding(Scaled(Of(*self), factor));
    }
    Value DivFloat(const FloatValue& divisor, Value* self)
    {
        return Value::Holding(Divided(Of(*self), divisor.Get().GetValue()));
    }
    Value& Store(const BlockVectorValue& vector, Value* self)
    {
        // The new vector is already computed from copies when it arrives here, so v += v works.
        // Returning the object itself lets script assignments chain.
        self->Get().SetValue(vector);
        return *self;
    }
    Value& Assign(const Value& other, Value* self)
    {
        return Store(Of(other), self);
    }
    Value& AddAssign(const Value& other, Value* self)
    {
        return Store(Summed(Of(*self), Of(other), 1.0f), self);
    }
    Value& SubAssign(const Value& other, Value* self)
    {
        return Store(Summed(Of(*self), Of(other), -1.0f), self);
    }
    Value& MulAssignFloat(const FloatValue& factor, Value* self)
    {
        return Store(Scaled(Of(*self), factor.Get().GetValue()), self);
    }
    Value& MulAssignNumber(float factor, Value* self)
    {
        return Store(Scaled(Of(*self), factor), self);
    }
    Value& DivAssignFloat(const FloatValue& divisor, Value* self)
    {
        return Store(Divided(Of(*self), divisor.Get().GetValue()), self);
    }
    Value& DivAssignNumber(float divisor, Value* self)
    {
        return Store(Divided(Of(*self), divisor), self);
    }
    bool InRange(std::int32_t index)
    {
        if (index >= 0 && index < Block_Vector::kComponentCount)
            return true;
        // Indices such as -1 and 4 end here. The native caller still runs on, so GetIndexed
        // returns 0 and SetIndexed writes nothing.
        SetBlockScriptException(kIndexOutOfRange);
        return false;
    }
    float GetIndexed(std::int32_t index, Value* self)
    {
        return InRange(index) ? self->Get().Component(index) : 0.0f;
    }
    void SetIndexed(std::int32_t index, float number, Value* self)
    {
        if (InRange(index))
            self->Get().Component(index) = number;
    }
    Value& Itself(Value* self)
    {
        return *self;
    }

    // The accessors of one component, as a float and as a Float.
    template <std::int32_t Index>
    struct ComponentAccess
    {
        // The index is a template argument because a registered function is a bare address with no
        // room for extra data.
        static float Get(Value* self) { return self->Get().Component(Index); }
        static void Set(float number, Value* self) { self->Get().Component(Index) = number; }
        static FloatValue GetFloat(Value* self) { return FloatValue::Holding(Get(self)); }
        static void SetFloat(const FloatValue& number, Value* self) { Set(number.Get().GetValue(), self); }

        static void Register(BlockScriptRegistrar& type, char lower, char upper)
        {
            const std::string small(1, lower);
            const std::string large(1, upper);
            // A lower-case name trades in float, an upper-case one in Float. The joined string
            // lives until the call returns, which keeps c_str() valid.
            type.Method(("float get_" + small + "() const property").c_str(), asFUNCTION(Get));
            type.Method(("void set_" + small + "(float) property").c_str(), asFUNCTION(Set));
            type.Method(("Float get_" + large + "() const property").c_str(), asFUNCTION(GetFloat));
            type.Method(("void set_" + large + "(const Float& in) property").c_str(), asFUNCTION(SetFloat));
        }
    };
} // namespace Block_VectorLocal
}

bool Block_Vector::RegisterScriptType()
{
    using namespace Block_VectorLocal;
    BlockScriptRegistrar type("Vector");
    // The type has to exist before its behaviours and methods. Float must be known to the engine
    // too, since the declarations below name it.
    type.Type(sizeof(Value), asOBJ_VALUE | asGetTypeTraits<Value>());
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Value::Construct));
    type.Behaviour(asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Value::Destruct));
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f(float, float, float, float)", asFUNCTION(ConstructWith));
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f(const Vector &in)", asFUNCTION(Value::ConstructCopy));
    type.Method("bool opEquals(const Vector &in)", asFUNCTION(Equals));
    type.Method("Vector opAdd(const Vector &in)", asFUNCTION(Add));
    type.Method("Vector opSub(const Vector &in)", asFUNCTION(Sub));
    // Multiplying by a Vector gives the dot product as a float; multiplying by a number scales and
    // gives a Vector.
    type.Method("float opMul(const Vector &in)", asFUNCTION(Dot));
    type.Method("Vector opXor(const Vector &in)", asFUNCTION(Cross));
    type.Method("Vector opMul(const Float &in)", asFUNCTION(MulFloat));
    // Scaling gives the same result from either side, so the reversed operator shares the
    // function.
    type.Method("Vector opMul_r(const Float &in)", asFUNCTION(MulFloat));
    type.Method("Vector opMul(float)", asFUNCTION(MulNumber));
    type.Method("Vector opMul_r(float)", asFUNCTION(MulNumber));
    type.Method("Vector opDiv(const Float &in)", asFUNCTION(DivFloat));
    type.Method("Vector &opAssign(const Vector &in)", asFUNCTION(Assign));
    type.Method("Vector &opAddAssign(const Vector &in)", asFUNCTION(AddAssign));
    type.Method("Vector &opSubAssign(const Vector &in)", asFUNCTION(SubAssign));
    type.Method("Vector &opMulAssign(const Float &in)", asFUNCTION(MulAssignFloat));
    type.Method("Vector &opMulAssign(float)", asFUNCTION(MulAssignNumber));
    type.Method("Vector &opDivAssign(const Float &in)", asFUNCTION(DivAssignFloat));
    type.Method("Vector &opDivAssign(float)", asFUNCTION(DivAssignNumber));
    type.Method("float get_opIndex(int) const property", asFUNCTION(GetIndexed));
    type.Method("void set_opIndex(int, float) property", asFUNCTION(SetIndexed));
    // The block sits at a different offset inside each script value, so
    // the components are reached through accessors, not fixed offsets. The
    // engine takes accessors only when they are declared as properties.
    ComponentAccess<0>::Register(type, 'x', 'X');
    ComponentAccess<1>::Register(type, 'y', 'Y');
    ComponentAccess<2>::Register(type, 'z', 'Z');
    ComponentAccess<3>::Register(type, 'w', 'W');
    type.Method("Vector& GetVector()", asFUNCTION(Itself));
    return type.Ok();
}
