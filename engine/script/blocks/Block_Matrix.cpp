/*
 * Holds sixteen floats that connected blocks, the property sheet and scripts can all reach. In a
 * block graph, Reset creates four Vector pins, and Execute runs what is connected and copies each
 * vector into the row with its pin's number. The arithmetic functions for scripts take copies of
 * their operands, compute a new array, and either wrap it in a new script object or store it back
 * in self. RegisterScriptType binds them to the script type, and the script type Float has to be
 * registered before it because some signatures name it.
 */
#include "script/blocks/Block_Matrix.h"

#include "core/DataWriter.h"
#include "core/VectorMath.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockMathValues.h"
#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/BlockWatch.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Vector.h"

using namespace AngelScript;

void Block_Matrix::DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                                 std::string& line) const
{
    // The path ends at this block, so the line describes the matrix as a whole; a longer path
    // selects one element below it.
    if (level == depth)
    {
        line = AddressText(this) + " Block_Matrix";
        return;
    }
    const std::int32_t child = BlockWatchChild(path, depth, level, kElementCount);
    // A path that names no element leaves the caller's line as it was.
    if (child < 0)
        return;
    const float& element = m_matrixValue[static_cast<std::size_t>(child)];
    line = BlockElementWatchLine(AddressText(&element), child, element);
}

// Must use the same element count as DescribeWatch, or the two would disagree on which children
// exist.
std::int32_t Block_Matrix::WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const
{
    return BlockWatchIndex(path, depth, level, kElementCount);
}

void Block_Matrix::Reset()
{
    Block::Reset();
    SetTypeGuid(BlockKindGuid(BlockKind::Matrix));
    SetName("Block_Matrix");
    m_matrixValue = kBlockIdentityMatrix;
    // One pin description serves all four rows; the order of adding makes the pin index the row
    // index that Execute relies on.
    BlockPin pin;
    pin.guid = BlockKindGuid(BlockKind::Vector);
    pin.name.AssignCString("Vector");
    for (std::int32_t row = 0; row < kRowCount; ++row)
        AddPin(pin);
}

void Block_Matrix::Execute()
{
    // The connected blocks have to run first, otherwise the rows would be filled with their values
    // from before this run.
    Block::Execute();
    for (std::int32_t row = 0; row < kRowCount; ++row)
    {
        auto* source = dynamic_cast<Block_Vector*>(GetPinBlock(row));
        // A pin without a Vector block leaves its row alone, so identity or previously set numbers
        // remain there.
        if (!source)
            continue;
        const BlockVectorValue vector = source->GetValue();
        // Row 2, column 1 lands in element 2 * 4 + 1 = 9.
        for (std::int32_t column = 0; column < Block_Vector::kComponentCount; ++column)
            Element(row * kRowCount + column) = vector[static_cast<std::size_t>(column)];
    }
}

// The copy constructor carries the matrix over. A derived class needs its own Clone, since this
// one copies only the Block_Matrix part.
std::unique_ptr<Block> Block_Matrix::Clone() const
{
    return std::make_unique<Block_Matrix>(*this);
}

std::size_t Block_Matrix::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    // Each entry carries row, column and the address of the live float: index 6 becomes 1|2. The
    // addresses point into this block, so the text must not be used after the block is gone.
    for (std::int32_t index = 0; index < kElementCount; ++index)
        sheet += "[Matrix{" + std::to_string(index / kRowCount) + "|" + std::to_string(index % kRowCount) +
                 "||NUMERIC|" + AddressText(&m_matrixValue[static_cast<std::size_t>(index)]) +
                 "|-100|100|0.01|2}]";
    // The length covers the whole sheet, including text that was there before the call, which is
    // why the base call's result can be dropped.
    return sheet.size();
}

void Block_Matrix::AssignFrom(Block& other)
{
    CopyValueFrom(other);
}

// Reads and writes through the virtual GetValue and SetValue, so a derived class that overrides
// either one takes part in the copy.
void Block_Matrix::CopyValueFrom(Block& other)
{
    if (auto* source = dynamic_cast<Block_Matrix*>(&other))
        SetValue(source->GetValue());
}

void Block_Matrix::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    // Only a bare pointer is passed, without a count, so the storage has to stay sixteen floats in
    // a row.
    writer.WriteMatrix("m_matrixValue", m_matrixValue.data());
}

namespace
{
// The other value and operation blocks use the same local names.
namespace Block_MatrixLocal
{
    using Value = BlockScriptValue<Block_Matrix>;
    using FloatValue = BlockScriptValue<Block_Float>;

    constexpr const char* kMatrixIndexOutOfRange = "Matrix index out of range";

    BlockMatrixValue MatrixOf(const Value& value)
    {
        return value.Get().GetValue();
    }

    // One loop serves both sum and difference: sign is 1 for a + b and -1 for a - b.
    BlockMatrixValue Combined(const BlockMatrixValue& a, const BlockMatrixValue& b, float sign)
    {
        BlockMatrixValue sum;
        for (std::size_t index = 0; index < sum.size(); ++index)
            sum[index] = a[index] + sign * b[index];
        return sum;
    }

    BlockMatrixValue ScaledMatrix(const BlockMatrixValue& m, float factor)
    {
        BlockMatrixValue scaled;
        for (std::size_t index = 0; index < scaled.size(); ++index)
            scaled[index] = m[index] * factor;
        return scaled;
    }

    // Operand order matters. With row vectors multiplied from the left, the transform in a applies
    // before the one in b.
    BlockMatrixValue Product(const BlockMatrixValue& a, const BlockMatrixValue& b)
    {
        return ToBlockMatrix(MultiplyMatrices(ToMatrix4(a), ToMatrix4(b)));
    }

    void ConstructWithElements(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7,
                               float e8, float e9, float e10, float e11, float e12, float e13, float e14,
                               float e15, void* object)
    {
        // The script engine hands over raw memory, so the object must be constructed before
        // SetValue can be called on it.
        Value::Construct(object);
        Value::Of(object).SetValue({e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15});
    }
    bool MatrixEquals(const Value& other, Value* self)
    {
        const BlockMatrixValue a = MatrixOf(*self);
        const BlockMatrixValue b = MatrixOf(other);
        // Exact comparison without tolerance. The negated test makes NaN count as different, so a
        // matrix holding NaN is not equal even to itself, while 0 and -0 are equal.
        for (std::size_t index = 0; index < a.size(); ++index)
            if (!(a[index] == b[index]))
                return false;
        return true;
    }
    Value MatrixAdd(const Value& other, Value* self)
    {
        return Value::Holding(Combined(MatrixOf(*self), MatrixOf(other), 1.0f));
    }
    Value MatrixSub(const Value& other, Value* self)
    {
        return Value::Holding(Combined(MatrixOf(*self), MatrixOf(other), -1.0f));
    }
    Value MatrixMul(const Value& other, Value* self)
    {
        return Value::Holding(Product(MatrixOf(*self), MatrixOf(other)));
    }
    Value MatrixMulFloat(const FloatValue& factor, Value* self)
    {
        return Value::Holding(ScaledMatrix(MatrixOf(*self), factor.Get().GetValue()));
    }
    Value MatrixMulNumber(float factor, Value* self)
    {
        return Value::Holding(ScaledMatrix(MatrixOf(*self), factor));
    }
    // The compound assignments end here and return self, so script expressions can be chained.
    // Their operands were copied beforehand, which keeps m *= m correct.
    Value& StoreMatrix(const BlockMatrixValue& m, Value* self)
    {
        self->Get().SetValue(m);
        return *self;
    }
    Value& MatrixAssign(const Value& other, Value* self)
    {
        return StoreMatrix(MatrixOf(other), self);
    }
    Value& MatrixAddAssign(const Value& other, Value* self)
    {
        return StoreMatrix(Combined(MatrixOf(*self), MatrixOf(other), 1.0f), self);
    }
    Value& MatrixSubAssign(const Value& other, Value* self)
    {
        return StoreMatrix(Combined(MatrixOf(*self), MatrixOf(other), -1.0f), self);
    }
    Value& MatrixMulAssign(const Value& other, Value* self)
    {
        return StoreMatrix(Product(MatrixOf(*self), MatrixOf(other)), self);
    }
    // An index outside the matrix reads 0 and writes nothing, and the script
    // learns why.
    bool MatrixIndexInRange(std::int32_t index)
    {
        if (index >= 0 && index < Block_Matrix::kElementCount)
            return true;
        SetBlockScriptException(kMatrixIndexOutOfRange);
        return false;
    }
    // The range test comes first because Element itself does no checking; an index of 16 would
    // otherwise reach past the array.
    float GetMatrixElement(std::int32_t index, Value* self)
    {
        return MatrixIndexInRange(index) ? self->Get().Element(index) : 0.0f;
    }
    void SetMatrixElement(std::int32_t index, float number, Value* self)
    {
        if (MatrixIndexInRange(index))
            self->Get().Element(index) = number;
    }
} // namespace Block_MatrixLocal
}

bool Block_Matrix::RegisterScriptType()
{
    using namespace Block_MatrixLocal;
    BlockScriptRegistrar type("Matrix");
    // The type has to exist before behaviours and methods can be attached to it. Size and traits
    // are taken from the C++ wrapper, so they follow any change to it.
    type.Type(sizeof(Value), asOBJ_VALUE | asGetTypeTraits<Value>());
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Value::Construct));
    type.Behaviour(asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Value::Destruct));
    type.Behaviour(asBEHAVE_CONSTRUCT,
                   "void f(float, float, float, float, float, float, float, float, float, float, float, float, "
                   "float, float, float, float)",
                   asFUNCTION(ConstructWithElements));
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f(const Matrix &in)", asFUNCTION(Value::ConstructCopy));
    type.Method("bool opEquals(const Matrix &in)", asFUNCTION(MatrixEquals));
    type.Method("Matrix opAdd(const Matrix &in)", asFUNCTION(MatrixAdd));
    type.Method("Matrix opSub(const Matrix &in)", asFUNCTION(MatrixSub));
    type.Method("Matrix opMul(const Matrix &in)", asFUNCTION(MatrixMul));
    // Scaling every element by a number, from either side.
    type.Method("Matrix opMul(const Float &in)", asFUNCTION(MatrixMulFloat));
    // The reversed form can share the function because scaling gives the same result from either
    // side.
    type.Method("Matrix opMul_r(const Float &in)", asFUNCTION(MatrixMulFloat));
    type.Method("Matrix opMul(float)", asFUNCTION(MatrixMulNumber));
    type.Method("Matrix opMul_r(float)", asFUNCTION(MatrixMulNumber));
    type.Method("Matrix &opAssign(const Matrix &in)", asFUNCTION(MatrixAssign));
    type.Method("Matrix &opAddAssign(const Matrix &in)", asFUNCTION(MatrixAddAssign));
    type.Method("Matrix &opSubAssign(const Matrix &in)", asFUNCTION(MatrixSubAssign));
    type.Method("Matrix &opMulAssign(const Matrix &in)", asFUNCTION(MatrixMulAssign));
    // These two accessors let a script write m[5]: reading calls the getter with 5, assigning
    // calls the setter.
    type.Method("float get_opIndex(int) const property", asFUNCTION(GetMatrixElement));
    type.Method("void set_opIndex(int, float) property", asFUNCTION(SetMatrixElement));
    return type.Ok();
}
