/*
 * Computes a matrix from connected blocks by one numbered operation, and offers related operations
 * to scripts. Compute starts from the current value, Result reads the pins and applies the
 * operation in m_opType, and the outcome is stored only when Result returns true. The script
 * functions further down work on wrapped objects instead of pins; those that yield a matrix return
 * self for chaining. Both routes share the helpers on plain arrays, so changing a helper affects
 * graphs and scripts alike. The pin order made in Reset must stay in step with the pin numbers in
 * Result.
 */
#include "script/blocks/Block_MatrixOp.h"

#include "core/VectorMath.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockMathValues.h"
#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/IntegerArithmetic.h"

#include <array>
#include <cmath>

using namespace AngelScript;

namespace
{
// The other value and operation blocks use the same local names.
namespace Block_MatrixOpLocal
{
    // The values are positions in kMatrixOperationNames, so both lists must keep the same order.
    // The three axis entries and kSetTranslation must also stay adjacent, because Result derives a
    // row number from them.
    enum MatrixOperation : std::int32_t
    {
        kMatrixSet,
        kInverse,
        kIdentity,
        kTranspose,
        kMatrixMul,
        kGetTranslation,
        kGetRotation,
        kGetScale,
        kLookAt,
        kInterpolate,
        kPosOrientUp,
        kCreateTranslation,
        kCreateRotation,
        kCreateScale,
        kSetScale,
        kSetAxisX,
        kSetAxisY,
        kSetAxisZ,
        kSetTranslation,
        kSetValueAtIndex,
    };

    // The array size comes from the header: a surplus name fails to compile, but a missing one
    // would silently leave a null pointer at the end.
    constexpr std::array<const char*, Block_MatrixOp::kOperationCount> kMatrixOperationNames = {
        "Set",         "Inverse",           "Identity",       "Transpose",   "Mul",
        "GetTranslation", "GetRotation",    "GetScale",       "LookAt",      "Interpolate",
        "PosOrientUp", "CreateTranslation", "CreateRotation", "CreateScale", "SetScale",
        "SetAxisX",    "SetAxisY",          "SetAxisZ",       "SetTranslation", "SetValueAtIndex"};

    constexpr BlockOperationList kMatrixOperations(kMatrixOperationNames);

    // Rows 0 to 2 are the axes, so the translation occupies elements 12 to 15.
    constexpr std::int32_t kTranslationRow = 3;

    BlockMatrixValue Inverse(const BlockMatrixValue& m)
    {
        Matrix4 inverse;
        // MatrixInverse asks for a place to put the determinant; nothing here uses it afterwards.
        Vector4 determinant;
        return ToBlockMatrix(MatrixInverse(inverse, determinant, ToMatrix4(m)));
    }

    // Replaces all four elements of one row, the last column included: row 2 covers elements 8 to
    // 11. The matrix is taken by value, so the caller's copy stays as it is. The row is not
    // checked and must be 0 to 3.
    BlockMatrixValue WithRow(BlockMatrixValue m, std::int32_t row, const BlockVectorValue& vector)
    {
        for (std::size_t column = 0; column < vector.size(); ++column)
            m[static_cast<std::size_t>(row) * 4 + column] = vector[column];
        return m;
    }

    // The counterpart of WithRow, with the same unchecked range of 0 to 3; row 3 reads elements 12
    // to 15.
    BlockVectorValue RowOf(const BlockMatrixValue& m, std::int32_t row)
    {
        const std::size_t first = static_cast<std::size_t>(row) * 4;
        return {m[first], m[first + 1], m[first + 2], m[first + 3]};
    }

    // The identity with the given translation row.
    BlockMatrixValue TranslationMatrix(const BlockVectorValue& translation)
    {
        return WithRow(kBlockIdentityMatrix, kTranslationRow, translation);
    }

    BlockMatrixValue ScaleMatrix(float x, float y, float z)
    {
        BlockMatrixValue m = kBlockIdentityMatrix;
        // Elements 0, 5 and 10 are the diagonal of the three axis rows; element 15 keeps the 1 of
        // the identity.
        m[0] = x;
        m[5] = y;
        m[10] = z;
        return m;
    }

    // The scaling matrix of the lengths of the axes in rows 0-2.
    BlockMatrixValue AxisScaleMatrix(const BlockMatrixValue& m)
    {
        const Matrix4 matrix = ToMatrix4(m);
        // The length is the root of the row's dot product with itself, so an axis of (3, 4, 0)
        // gives 5. It is never negative: a mirrored axis of (-2, 0, 0) gives 2, and the sign is
        // lost.
        const auto length = [&matrix](std::size_t row) { return std::sqrt(Dot3(matrix.rows[row], matrix.rows[row])); };
        return ScaleMatrix(length(0), length(1), length(2));
    }

    // Clears the entire row 3, element 15 included. The axes are copied as they are, so any scale
    // in them stays.
    BlockMatrixValue RotationPart(const BlockMatrixValue& m)
    {
        return WithRow(m, kTranslationRow, {});
    }

    // A view at eye looking along eye - target; only x, y, z of the
    // vectors count.
    BlockMatrixValue LookAt(const BlockVectorValue& eye, const BlockVectorValue& target, const BlockVectorValue& up)
    {
        const Vector4 from = {eye[0], eye[1], eye[2], 0.0f};
        const Vector4 direction = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2], 0.0f};
        return ToBlockMatrix(MatrixLookTo(from, direction, {up[0], up[1], up[2], 0.0f}));
    }

    // Passes t on as given, without clamping it to the range 0 to 1.
    BlockMatrixValue Interpolated(const BlockMatrixValue& from, const BlockMatrixValue& to, float t)
    {
        return ToBlockMatrix(InterpolateMatrices(ToMatrix4(from), ToMatrix4(to), t));
    }

    BlockMatrixValue Rotation(const BlockVectorValue& angles)
    {
        return ToBlockMatrix(RotationMatrixFromRollPitchYaw(ToVector4(angles)));
    }

    // The element the index names, taken toward zero, when it is 0 to 15; a
    // NaN index names none.
    bool SetElementAt(BlockMatrixValue& m, float index, float value)
    {
        // NaN has to be caught before the conversion, as it has no integer value and would pass
        // for some arbitrary element.
        if (std::isnan(index))
            return false;
        const std::int64_t element = IntegerArithmetic::TruncatedToInt32(index);
        // The test applies to the truncated number: 15.9 writes element 15 and -0.5 writes element
        // 0, while 16 and -1 are refused and leave m untouched.
        if (element < 0 || element >= Block_Matrix::kElementCount)
            return false;
        m[static_cast<std::size_t>(element)] = value;
        return true;
    }
} // namespace Block_MatrixOpLocal
}

void Block_MatrixOp::Reset()
{
    SetValue(kBlockIdentityMatrix);
    // The type guid combines two kinds, Matrix first, which sets it apart from that of a plain
    // Block_Matrix.
    SetTypeGuid(BlockKindGuid(BlockKind::Matrix) + BlockKindGuid(BlockKind::MatrixOp));
    SetName("Block_MatrixOp");
    const auto addPins = [this](BlockKind kind, const char* name, std::int32_t count) {
        BlockPin pin;
        pin.guid = BlockKindGuid(kind);
        pin.name.AssignCString(name);
        for (std::int32_t index = 0; index < count; ++index)
            AddPin(pin);
    };
    // This order fixes the pin numbers that Result uses: matrices on 0 and 1, vectors on 2 to 5,
    // floats on 6 and 7.
    addPins(BlockKind::Matrix, "Matrix", 2);
    addPins(BlockKind::Vector, "Vector", 4);
    addPins(BlockKind::Float, "Float", 2);
    // No operation has the number -1, so until one is chosen Result returns false and the identity
    // set above remains.
    m_opType = -1;
}

void Block_MatrixOp::Compute()
{
    // Starting from the current value lets operations that replace one row or element keep the
    // rest from the previous run.
    BlockMatrixValue result = GetValue();
    if (Result(result))
        SetValue(result);
}

const BlockOperationList& Block_MatrixOp::Operations() const
{
    using namespace Block_MatrixOpLocal;
    return kMatrixOperations;
}

// Missing inputs are handled per operation: some fall back to the identity or to zeros and still
// return true, others return false so that the current value survives.
bool Block_MatrixOp::Result(BlockMatrixValue& result)
{
    using namespace Block_MatrixOpLocal;
    // The cast yields null for a block of another kind as well as for a null pointer, so both
    // count as a missing input.
    auto* first = dynamic_cast<Block_Matrix*>(GetPinBlock(0));
    auto* second = dynamic_cast<Block_Matrix*>(GetPinBlock(1));
    Block_Vector* vectors[3] = {};
    for (std::int32_t index = 0; index < 3; ++index)
        vectors[index] = dynamic_cast<Block_Vector*>(GetPinBlock(2 + index));
    auto* index = dynamic_cast<Block_Float*>(GetPinBlock(6));
    auto* element = dynamic_cast<Block_Float*>(GetPinBlock(7));
    // A missing first matrix reads as the identity, which is why transpose and scale need no test
    // of their own. Operations that must tell the two apart look at first itself.
    const BlockMatrixValue m0 = first ? first->GetValue() : kBlockIdentityMatrix;
    const auto vectorOn = [&vectors](std::int32_t slot) {
        return vectors[slot] ? vectors[slot]->GetValue() : BlockVectorValue{};
    };
    const BlockVectorValue p2 = vectorOn(0);
    switch (m_opType)
    {
    case kMatrixSet:
        if (!first || !second)
            return false;
        // This operation also writes to a connected block: the matrix on pin 1 receives the value
        // from pin 0, and this block takes the same value.
        second->SetValue(m0);
        result = m0;
        return true;
    case kInverse: result = first ? Inverse(m0) : kBlockIdentityMatrix; return true;
    case kIdentity: result = kBlockIdentityMatrix; return true;
    case kTranspose: result = ToBlockMatrix(TransposeMatrix(ToMatrix4(m0))); return true;
    case kMatrixMul:
        result = first && second ? ToBlockMatrix(MultiplyMatrices(ToMatrix4(m0), ToMatrix4(second->GetValue())))
                                 : kBlockIdentityMatrix;
        return true;
    case kGetTranslation:
        result = TranslationMatrix(first ? RowOf(m0, kTranslationRow) : BlockVectorValue{});
        return true;
    case kGetRotation: result = first ? RotationPart(m0) : kBlockIdentityMatrix; return true;
    case kGetScale: result = AxisScaleMatrix(m0); return true;
    case kLookAt: result = LookAt(p2, vectorOn(1), vectorOn(2)); return true;
    case kInterpolate:
        // Both matrices are required, but the factor is optional and counts as 0 when pin 6 has no
        // Float.
        result = first && second ? Interpolated(m0, second->GetValue(), index ? index->GetValue() : 0.0f)
                                 : kBlockIdentityMatrix;
        return true;
    case kCreateTranslation:
        if (!vectors[0])
            return false;
        // The last component is forced to 1 whatever the vector holds, unlike setting the
        // translation row below, which takes all four components.
        result = TranslationMatrix({p2[0], p2[1], p2[2], 1.0f});
        return true;
    case kCreateRotation: result = vectors[0] ? Rotation(p2) : kBlockIdentityMatrix; return true;
    case kCreateScale:
    case kSetScale:
        if (!vectors[0])
            return false;
        // Builds a fresh scaling matrix for both operations, so nothing of the previous value is
        // kept. The vector's fourth component is ignored.
        result = ScaleMatrix(p2[0], p2[1], p2[2]);
        return true;
    case kSetAxisX:
    case kSetAxisY:
    case kSetAxisZ:
    case kSetTranslation:
        if (!vectors[0])
            return false;
        // The row follows from the operation's position: kSetAxisX gives 15 - 15 = 0 and
        // kSetTranslation gives 18 - 15 = 3. The other three rows keep the current value.
        result = WithRow(result, m_opType - kSetAxisX, p2);
        return true;
    case kSetValueAtIndex:
        // Both floats must be present; a missing one, or an index that names no element, returns
        // false and nothing is stored.
        return index && element && SetElementAt(result, index->GetValue(), element->GetValue());
    default: return false;
    }
}

namespace
{
namespace Block_MatrixOpLocal
{
    using MatrixValue = BlockScriptValue<Block_Matrix>;
    using VectorValue = BlockScriptValue<Block_Vector>;
    using FloatValue = BlockScriptValue<Block_Float>;

    // Returns a copy of the array. The functions below rely on this: they can read an argument and
    // overwrite self even when both are the same object.
    BlockMatrixValue MatrixOf(MatrixValue& value)
    {
        return value.Get().GetValue();
    }
    BlockVectorValue VectorOf(VectorValue& value)
    {
        return value.Get().GetValue();
    }
    // Overwrites the object the method was called on and returns it, so that calls can be chained
    // in a script.
    MatrixValue& StoreMatrix(const BlockMatrixValue& m, MatrixValue* self)
    {
        self->Get().SetValue(m);
        return *self;
    }

    MatrixValue& InverseOf(MatrixValue& a, MatrixValue* self) { return StoreMatrix(Inverse(MatrixOf(a)), self); }
    MatrixValue& InverseSelf(MatrixValue* self) { return StoreMatrix(Inverse(MatrixOf(*self)), self); }
    // The argument exists only to match the signature; its value is not read, and self becomes the
    // identity.
    MatrixValue& IdentityOf(MatrixValue&, MatrixValue* self) { return StoreMatrix(kBlockIdentityMatrix, self); }
    MatrixValue& IdentitySelf(MatrixValue* self) { return StoreMatrix(kBlockIdentityMatrix, self); }
    MatrixValue& TransposeOf(MatrixValue& a, MatrixValue* self)
    {
        return StoreMatrix(ToBlockMatrix(TransposeMatrix(ToMatrix4(MatrixOf(a)))), self);
    }
    // Passing self as both source and target works because the transposed copy is complete before
    // it is stored.
    MatrixValue& TransposeSelf(MatrixValue* self) { return TransposeOf(*self, self); }
    MatrixValue& MulOf(MatrixValue& a, MatrixValue& b, MatrixValue* self)
    {
        return StoreMatrix(ToBlockMatrix(MultiplyMatrices(ToMatrix4(MatrixOf(a)), ToMatrix4(MatrixOf(b)))), self);
    }
    // Self is the left operand and the argument the right one, the same order as the opMulAssign
    // operator of the script type.
    MatrixValue& MulSelf(MatrixValue& a, MatrixValue* self) { return MulOf(*self, a, self); }
    // In spite of the Get in the script name, the result overwrites self. The form without an
    // argument therefore replaces the matrix by its own translation part, losing the axes.
    MatrixValue& TranslationMatrixOf(MatrixValue& a, MatrixValue* self)
    {
        return StoreMatrix(TranslationMatrix(RowOf(MatrixOf(a), kTranslationRow)), self);
    }
    MatrixValue& TranslationMatrixSelf(MatrixValue* self) { return TranslationMatrixOf(*self, self); }
    MatrixValue& RotationMatrixOf(MatrixValue& a, MatrixValue* self)
    {
        return StoreMatrix(RotationPart(MatrixOf(a)), self);
    }
    MatrixValue& RotationMatrixSelf(MatrixValue* self) { return RotationMatrixOf(*self, self); }
    MatrixValue& ScaleMatrixOf(MatrixValue& a, MatrixValue* self)
    {
        return StoreMatrix(AxisScaleMatrix(MatrixOf(a)), self);
    }
    MatrixValue& ScaleMatrixSelf(MatrixValue* self) { return ScaleMatrixOf(*self, self); }
    MatrixValue& LookAtOf(VectorValue& eye, VectorValue& target, VectorValue& up, MatrixValue* self)
    {
        return StoreMatrix(LookAt(VectorOf(eye), VectorOf(target), VectorOf(up)), self);
    }
    MatrixValue& InterpolateBetweenByFloat(MatrixValue& a, MatrixValue& b, FloatValue& t, MatrixValue* self)
    {
        return StoreMatrix(Interpolated(MatrixOf(a), MatrixOf(b), t.Get().GetValue()), self);
    }
    MatrixValue& InterpolateBetween(MatrixValue& a, MatrixValue& b, float t, MatrixValue* self)
    {
        return StoreMatrix(Interpolated(MatrixOf(a), MatrixOf(b), t), self);
    }
    // Self serves as the start matrix and receives the result, so repeated calls each continue
    // from the last outcome rather than from the original matrix.
    MatrixValue& InterpolateToByFloat(MatrixValue& a, FloatValue& t, MatrixValue* self)
    {
        return InterpolateBetweenByFloat(*self, a, t, self);
    }
    MatrixValue& InterpolateTo(MatrixValue& a, float t, MatrixValue* self)
    {
        return InterpolateBetween(*self, a, t, self);
    }
    MatrixValue& PosOrientUp3(VectorValue&, VectorValue&, VectorValue&, MatrixValue* self) { return *self; }
    MatrixValue& PosOrientUp2(VectorValue&, VectorValue&, MatrixValue* self) { return *self; }
    MatrixValue& PosOrientUp1(VectorValue&, MatrixValue* self) { return *self; }
    MatrixValue& CreateTranslationOf(VectorValue& a, MatrixValue* self)
    {
        const BlockVectorValue v = VectorOf(a);
        // The same rule as in the block: x, y and z are taken and the last element is set to 1.
        return StoreMatrix(TranslationMatrix({v[0], v[1], v[2], 1.0f}), self);
    }
    MatrixValue& CreateRotationOf(VectorValue& a, MatrixValue* self)
    {
        return StoreMatrix(Rotation(VectorOf(a)), self);
    }
    MatrixValue& CreateScaleOf(VectorValue& a, MatrixValue* self)
    {
        const BlockVectorValue v = VectorOf(a);
        return StoreMatrix(ScaleMatrix(v[0], v[1], v[2]), self);
    }
    MatrixValue& CreateMatrixOf(VectorValue& a, VectorValue& b, VectorValue& c, VectorValue& d, MatrixValue* self)
    {
        BlockMatrixValue m{};
        VectorValue* rows[] = {&a, &b, &c, &d};
        // The vectors become rows 0 to 3 in argument order, fourth components included, so the
        // last vector supplies the translation and element 15.
        for (std::int32_t row = 0; row < Block_Matrix::kRowCount; ++row)
            m = WithRow(m, row, VectorOf(*rows[row]));
        return StoreMatrix(m, self);
    }
    // The row is a template argument because the script signature has no place for it; each
    // instantiation is a separate function that can be registered under its own name.
    template <std::int32_t Row>
    MatrixValue& SetRow(VectorValue& a, MatrixValue* self)
    {
        return StoreMatrix(WithRow(MatrixOf(*self), Row, VectorOf(a)), self);
    }
    MatrixValue& SetValueAtIndexOf(FloatValue& index, FloatValue& value, MatrixValue* self)
    {
        BlockMatrixValue m = MatrixOf(*self);
        // An index that names no element leaves the matrix unchanged and raises no script
        // exception, unlike the index operator of the script type.
        if (SetElementAt(m, index.Get().GetValue(), value.Get().GetValue()))
            StoreMatrix(m, self);
        return *self;
    }
    // Fills the caller's vector with all four elements of row 3 and returns that vector, not the
    // matrix, which stays unchanged.
    VectorValue& GetTranslationInto(VectorValue& a, MatrixValue* self)
    {
        a.Get().SetValue(RowOf(MatrixOf(*self), kTranslationRow));
        return a;
    }
} // namespace Block_MatrixOpLocal
}

bool Block_MatrixOp::RegisterScriptMethods()
{
    using namespace Block_MatrixOpLocal;
    // Only methods are added here, so the script type Matrix must already be registered, as must
    // Vector and Float, which appear in the signatures.
    BlockScriptRegistrar type("Matrix");
    type.Method("Matrix& Inverse(Matrix&)", asFUNCTION(InverseOf));
    type.Method("Matrix& Inverse()", asFUNCTION(InverseSelf));
    type.Method("Matrix& Identity(Matrix&)", asFUNCTION(IdentityOf));
    type.Method("Matrix& Identity()", asFUNCTION(IdentitySelf));
    type.Method("Matrix& Transpose(Matrix&)", asFUNCTION(TransposeOf));
    type.Method("Matrix& Transpose()", asFUNCTION(TransposeSelf));
    type.Method("Matrix& Mul(Matrix&, Matrix&)", asFUNCTION(MulOf));
    type.Method("Matrix& Mul(Matrix&)", asFUNCTION(MulSelf));
    type.Method("Matrix& GetTranslationMatrix(Matrix&)", asFUNCTION(TranslationMatrixOf));
    type.Method("Matrix& GetTranslationMatrix()", asFUNCTION(TranslationMatrixSelf));
    type.Method("Matrix& GetRotationMatrix(Matrix&)", asFUNCTION(RotationMatrixOf));
    type.Method("Matrix& GetRotationMatrix()", asFUNCTION(RotationMatrixSelf));
    type.Method("Matrix& GetScaleMatrix(Matrix&)", asFUNCTION(ScaleMatrixOf));
    type.Method("Matrix& GetScaleMatrix()", asFUNCTION(ScaleMatrixSelf));
    type.Method("Matrix& LookAt(Vector&, Vector&, Vector&)", asFUNCTION(LookAtOf));
    // Each form exists for a Float object and for a plain number, with or without a separate start
    // matrix.
    type.Method("Matrix& Interpolate(Matrix&, Matrix&, Float&)", asFUNCTION(InterpolateBetweenByFloat));
    type.Method("Matrix& Interpolate(Matrix&, Matrix&, float)", asFUNCTION(InterpolateBetween));
    type.Method("Matrix& Interpolate(Matrix&, Float&)", asFUNCTION(InterpolateToByFloat));
    type.Method("Matrix& Interpolate(Matrix&, float)", asFUNCTION(InterpolateTo));
    type.Method("Matrix& PosOrientUp(Vector&, Vector&, Vector&)", asFUNCTION(PosOrientUp3));
    type.Method("Matrix& PosOrientUp(Vector&, Vector&)", asFUNCTION(PosOrientUp2));
    type.Method("Matrix& PosOrientUp(Vector&)", asFUNCTION(PosOrientUp1));
    type.Method("Matrix& CreateTranslationMatrix(Vector&)", asFUNCTION(CreateTranslationOf));
    type.Method("Matrix& CreateRotationMatrix(Vector&)", asFUNCTION(CreateRotationOf));
    type.Method("Matrix& CreateScaleMatrix(Vector&)", asFUNCTION(CreateScaleOf));
    // Shares its function with CreateScaleMatrix, so it replaces the whole matrix and does not
    // scale the existing axes.
    type.Method("Matrix& SetScale(Vector&)", asFUNCTION(CreateScaleOf));
    type.Method("Matrix& CreateMatrix(Vector&, Vector&, Vector&, Vector&)", asFUNCTION(CreateMatrixOf));
    type.Method("Matrix& SetAxisX(Vector&)", asFUNCTION(SetRow<0>));
    type.Method("Matrix& SetAxisY(Vector&)", asFUNCTION(SetRow<1>));
    type.Method("Matrix& SetAxisZ(Vector&)", asFUNCTION(SetRow<2>));
    // Uses the row setter of the axes, so the vector's fourth component ends up in element 15.
    type.Method("Matrix& SetTranslation(Vector&)", asFUNCTION(SetRow<kTranslationRow>));
    type.Method("Matrix& SetValueAtIndex(Float&, Float&)", asFUNCTION(SetValueAtIndexOf));
    type.Method("Vector& GetTranslation(Vector&)", asFUNCTION(GetTranslationInto));
    return type.Ok();
}
