/*
 * Does arithmetic, length, component and matrix operations on vectors in two ways that share one
 * set of helpers on plain four-float arrays. In the block graph, Compute seeds a result with the
 * current value, Result reads the pins and switches on m_opType, and the value is replaced only
 * when Result returns true. From scripts, thin wrappers read their arguments, call the same
 * helpers and store into the object they were called on. RegisterScriptMethods adds the wrappers
 * to "Vector", so that type, Float and Matrix must be registered with the engine first.
 */
#include "script/blocks/Block_VectorOp.h"

#include "core/VectorMath.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockMathValues.h"
#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Float.h"

#include <array>
#include <cmath>
#include <limits>

using namespace AngelScript;

namespace
{
// The other value and operation blocks use the same local names.
namespace Block_VectorOpLocal
{
    // The order matters twice. It matches kVectorOperationNames entry by entry, from 0 for "Set"
    // to 24 for "GetScale", and Result does arithmetic on runs of neighbours: the four SetLength
    // entries, SetX to SetW, and GetAxisX to GetTranslation. A new entry needs its name at the
    // same position and a higher kOperationCount.
    enum VectorOperation : std::int32_t
    {
        kVectorSet,
        kNormalize,
        kVectorAddition,
        kVectorSubstraction,
        kCross2D,
        kCross3D,
        kMultiplication,
        kVectorDivision,
        kSetLength2D,
        kSetLength2DSquared,
        kSetLength3D,
        kSetLength3DSquared,
        kSetX,
        kSetY,
        kSetZ,
        kSetW,
        kSetXYZ,
        kSetXYZW,
        kMultiplicationMatrix,
        kGetAxisX,
        kGetAxisY,
        kGetAxisZ,
        kGetTranslation,
        kGetRotation,
        kGetScale,
    };

    // Too many names fail to compile, but too few do not: the array would be filled up with null
    // pointers.
    constexpr std::array<const char*, Block_VectorOp::kOperationCount> kVectorOperationNames = {
        "Set",         "Normalize",       "Addition",    "Substraction",         "Cross2D",
        "Cross3D",     "Multiplication",  "Division",    "SetLength2D",          "SetLength2D_SQR",
        "SetLength3D", "SetLength3D_SQR", "SetX",        "SetY",                 "SetZ",
        "SetW",        "SetXYZ",          "SetXYZW",     "MultiplicationMatrix", "GetAxisX",
        "GetAxisY",    "GetAxisZ",        "GetTranslation", "GetRotation",       "GetScale"};

    // Lives as long as the program, so Operations can hand out a reference to it.
    constexpr BlockOperationList kVectorOperations(kVectorOperationNames);

    using Components = BlockVectorValue;

    // Lets a single number act on a whole vector, w included: adding Splat(2) to (1, 2, 3, 0)
    // gives (3, 4, 5, 2).
    Components Splat(float value)
    {
        return {value, value, value, value};
    }
    Components PlusEach(const Components& a, const Components& b)
    {
        return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
    }
    Components MinusEach(const Components& a, const Components& b)
    {
        return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
    }
    Components TimesEach(const Components& a, const Components& b)
    {
        return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
    }
    Components OverEach(const Components& a, const Components& b)
    {
        return {a[0] / b[0], a[1] / b[1], a[2] / b[2], a[3] / b[3]};
    }
    Components ScaledBy(const Components& a, float factor)
    {
        return TimesEach(Splat(factor), a);
    }
    Components Normalized(const Components& a)
    {
        return ToBlockVector(Normalize3(ToVector4(a)));
    }
    Components Cross2DOf(const Components& a, const Components& b)
    {
        // The single number of a 2D cross product goes into all four components: (1, 0) and (0, 1)
        // give (1, 1, 1, 1).
        return Splat(a[0] * b[1] - a[1] * b[0]);
    }
    Components Cross3DOf(const Components& a, const Components& b)
    {
        return ToBlockVector(Cross3(ToVector4(a), ToVector4(b)));
    }
    // Takes a by value, so the caller's vector stays as it was. The index is not checked and must
    // be 0 to 3.
    Components WithComponent(Components a, std::int32_t index, float value)
    {
        a[static_cast<std::size_t>(index)] = value;
        return a;
    }

    // a rescaled so that its length, measured on x, y (and z), is the
    // target; all four components scale together. A zero or infinite squared
    // length stands for the direction too; a length already equal to the
    // target, or a NaN target, leaves a as it is.
    Components WithLength(const Components& a, float target, bool measureZ)
    {
        // With a = (3, 4, 0, 2), a target of 10 and measureZ false, squared is 25, the reciprocal
        // 0.2 and the length 5. The direction is then (0.6, 0.8, 0, 0.4) and the result (6, 8, 0,
        // 4).
        const float squared = a[0] * a[0] + a[1] * a[1] + (measureZ ? a[2] * a[2] : 0.0f);
        float length = squared;
        // Starting values for a zero or infinite squared length, where the reciprocal root would
        // be infinite or zero. A zero vector therefore stays zero for a finite target instead of
        // turning into NaN.
        Components direction = Splat(squared);
        if (squared != 0.0f && squared != std::numeric_limits<float>::infinity())
        {
            const float reciprocal = 1.0f / std::sqrt(squared);
            length = squared * reciprocal;
            direction = ScaledBy(a, reciprocal);
        }
        // Both comparisons are false for a NaN, which is how a NaN target gets past the scaling.
        if (length > target || length < target)
            return ScaledBy(direction, target);
        return a;
    }

    Components RowOfMatrix(const BlockMatrixValue& m, std::int32_t row)
    {
        return ToBlockVector(ToMatrix4(m).rows[row]);
    }
    // The row vector (a.x, a.y, a.z, 1) times m.
    Components TransformedPoint(const Components& a, const BlockMatrixValue& m)
    {
        // The incoming w is replaced by 1, so the matrix's last row is added in full. With
        // identity axes and a last row of (10, 0, 0, 1), (1, 2, 3, 7) becomes (11, 2, 3, 1).
        return ToBlockVector(TransformRowVector({a[0], a[1], a[2], 1.0f}, ToMatrix4(m)));
    }
    Components RotationAngles(const BlockMatrixValue& m)
    {
        // The decomposition fills all three outputs; only the rotation is used here.
        Vector4 scale;
        Vector4 rotation;
        Vector4 translation;
        DecomposeMatrixToQuaternion(ToMatrix4(m), scale, rotation, translation);
        return ToBlockVector(EulerAnglesFromQuaternion(rotation));
    }
    Components AxisLengths(const BlockMatrixValue& m)
    {
        const Matrix4 matrix = ToMatrix4(m);
        // The length of an axis row is its scale. The sign is lost on the way: a row of (0, -2, 0)
        // reports 2.
        const auto length = [&matrix](std::size_t row) { return std::sqrt(Dot3(matrix.rows[row], matrix.rows[row])); };
        return {length(0), length(1), length(2), 0.0f};
    }
} // namespace Block_VectorOpLocal
}

void Block_VectorOp::Reset()
{
    // Only the value is cleared here; Block_Vector::Reset is not called, as it would add four
    // Float pins of its own.
    SetValue({});
    // The guid is the sum of the Vector and VectorOp guids, not the VectorOp one alone.
    SetTypeGuid(BlockKindGuid(BlockKind::Vector) + BlockKindGuid(BlockKind::VectorOp));
    SetName("Block_VectorOp");
    const auto addPin = [this](BlockKind kind, const char* name) {
        BlockPin pin;
        pin.guid = BlockKindGuid(kind);
        pin.name.AssignCString(name);
        AddPin(pin);
    };
    // Result reads by fixed position: vectors on pins 0 and 1, floats on 2 to 5, the matrix on 6.
    // Change this order only together with the indices there.
    addPin(BlockKind::Vector, "Vector");
    addPin(BlockKind::Vector, "Vector");
    for (std::int32_t pin = 0; pin < 4; ++pin)
        addPin(BlockKind::Float, "Float");
    addPin(BlockKind::Matrix, "Matrix");
    // Matches no operation, so Result returns false and the value stays zero until one is chosen.
    m_opType = -1;
}

void Block_VectorOp::Compute()
{
    // Seeded with the current value because one branch of the subtraction reads result before
    // writing it.
    BlockVectorValue result = GetValue();
    if (Result(result))
        SetValue(result);
}

const BlockOperationList& Block_VectorOp::Operations() const
{
    using namespace Block_VectorOpLocal;
    return kVectorOperations;
}

bool Block_VectorOp::Result(BlockVectorValue& result)
{
    using namespace Block_VectorOpLocal;
    // An empty pin or a block of another kind gives null. The values read below then fall back to
    // defaults, while the pointers still tell the cases apart.
    auto* first = dynamic_cast<Block_Vector*>(GetPinBlock(0));
    auto* second = dynamic_cast<Block_Vector*>(GetPinBlock(1));
    Block_Float* numbers[4] = {};
    for (std::int32_t index = 0; index < 4; ++index)
        numbers[index] = dynamic_cast<Block_Float*>(GetPinBlock(2 + index));
    auto* matrix = dynamic_cast<Block_Matrix*>(GetPinBlock(6));
    const Components a = first ? first->GetValue() : Components{};
    const Components b = second ? second->GetValue() : Components{};
    const auto numberOn = [&numbers](std::int32_t slot) { return numbers[slot] ? numbers[slot]->GetValue() : 0.0f; };
    // f is 0 both for a missing Float and for one that holds 0, so the cases test this pointer to
    // know whether a factor is connected.
    Block_Float* const factor = numbers[0];
    const float f = numberOn(0);
    const bool both = first && second;
    const BlockMatrixValue m = matrix ? matrix->GetValue() : BlockMatrixValue{};
    switch (m_opType)
    {
    case kVectorSet:
        if (!both)
            return false;
        // Copies the first vector into the block on the second pin as well as into this one, so
        // running this changes a connected block.
        second->SetValue(a);
        result = a;
        return true;
    case kNormalize: result = Normalized(a); return true;
    case kVectorAddition:
        // With a factor connected, the first vector decides: a + b + f when it is there, zero when
        // only the second is, and f in all components when neither is. A first vector (1, 2, 3, 4)
        // alone with f = 2 gives (3, 4, 5, 6).
        if (factor)
            result = first ? PlusEach(PlusEach(a, b), Splat(f)) : (second ? Components{} : Splat(f));
        else
            result = PlusEach(a, b);
        return true;
    case kVectorSubstraction:
        // Follows the addition when a factor is connected, with -f in all components if both
        // vectors are missing.
        if (factor)
            result = first ? MinusEach(MinusEach(a, b), Splat(f)) : (second ? Components{} : Splat(-f));
        else if (first || !second)
            result = MinusEach(a, b);
        else
            result = MinusEach(result, b);
        return true;
    case kCross2D: result = both ? Cross2DOf(a, b) : Components{}; return true;
    case kCross3D: result = both ? Cross3DOf(a, b) : Components{}; return true;
    case kMultiplication:
        // With a factor the second vector is optional: a * b * f, or a * f without it. With no
        // factor both vectors are needed, else the result is zero.
        if (factor)
            result = first ? ScaledBy(second ? TimesEach(a, b) : a, f) : Components{};
        else
            result = both ? TimesEach(a, b) : Components{};
        return true;
    case kVectorDivision:
        result = both ? (factor ? ScaledBy(OverEach(a, b), f) : OverEach(a, b)) : Components{};
        return true;
    case kSetLength2D:
    case kSetLength2DSquared:
    case kSetLength3D:
    case kSetLength3DSquared:
    {
        // Written as !(f > 0) so that a NaN target is caught along with zero and negative ones.
        if (!first || !factor || !(f > 0.0f))
        {
            result = {};
            return true;
        }
        const bool squaredTarget = m_opType == kSetLength2DSquared || m_opType == kSetLength3DSquared;
        // Within this case, entries from kSetLength3D on are the 3D ones, so the comparison says
        // whether z counts. A squared target of 25 asks for a length of 5.
        result = WithLength(a, squaredTarget ? std::sqrt(f) : f, m_opType >= kSetLength3D);
        return true;
    }
    case kSetX:
    case kSetY:
    case kSetZ:
    case kSetW:
        // Returning false keeps the block's value, whereas most operations above give zero for
        // missing input.
        if (!first || !factor)
            return false;
        // The offset from kSetX is the component index, so kSetZ gives 2. The other three
        // components come from the first vector, not from the value held.
        result = WithComponent(a, m_opType - kSetX, f);
        return true;
    // Missing numbers count as 0, and w is cleared rather than kept.
    case kSetXYZ: result = {numberOn(0), numberOn(1), numberOn(2), 0.0f}; return true;
    case kSetXYZW: result = {numberOn(0), numberOn(1), numberOn(2), numberOn(3)}; return true;
    case kMultiplicationMatrix: result = first && matrix ? TransformedPoint(a, m) : Components{}; return true;
    case kGetAxisX:
    case kGetAxisY:
    case kGetAxisZ:
    // The offset from kGetAxisX is the row: 0 to 2 for the axes and 3 for the translation.
    case kGetTranslation: result = RowOfMatrix(m, m_opType - kGetAxisX); return true;
    case kGetRotation: result = matrix ? RotationAngles(m) : Components{}; return true;
    case kGetScale: result = AxisLengths(m); return true;
    default: return false;
    }
}

namespace
{
namespace Block_VectorOpLocal
{
    using Value = BlockScriptValue<Block_Vector>;
    using FloatValue = BlockScriptValue<Block_Float>;
    using MatrixValue = BlockScriptValue<Block_Matrix>;

    Components VectorOf(Value& value)
    {
        return value.Get().GetValue();
    }
    float NumberOf(FloatValue& value)
    {
        return value.Get().GetValue();
    }
    BlockMatrixValue MatrixOf(MatrixValue& value)
    {
        return value.Get().GetValue();
    }
    // Arguments are read into copies before anything is stored, so the target may also be an
    // argument, as in v.Addition(v, w). Returning it lets script calls chain.
    Value& StoreVector(const Components& vector, Value* self)
    {
        self->Get().SetValue(vector);
        return *self;
    }

    Value& NormalizeOf(Value& a, Value* self) { return StoreVector(Normalized(VectorOf(a)), self); }
    Value& NormalizeSelf(Value* self) { return NormalizeOf(*self, self); }
    // Script overloads get distinct C++ names from here on, because asFUNCTION takes the address
    // of one function and an overloaded name would be ambiguous.
    Value& AddWithFloat(Value& a, Value& b, FloatValue& f, Value* self)
    {
        return StoreVector(PlusEach(PlusEach(VectorOf(a), VectorOf(b)), Splat(NumberOf(f))), self);
    }
    Value& AddVectors(Value& a, Value& b, Value* self) { return StoreVector(PlusEach(VectorOf(a), VectorOf(b)), self); }
    Value& AddFloat(Value& a, FloatValue& f, Value* self)
    {
        return StoreVector(PlusEach(VectorOf(a), Splat(NumberOf(f))), self);
    }
    Value& SubWithFloat(Value& a, Value& b, FloatValue& f, Value* self)
    {
        return StoreVector(MinusEach(MinusEach(VectorOf(a), VectorOf(b)), Splat(NumberOf(f))), self);
    }
    Value& SubVectors(Value& a, Value& b, Value* self) { return StoreVector(MinusEach(VectorOf(a), VectorOf(b)), self); }
    Value& SubFloat(Value& a, FloatValue& f, Value* self)
    {
        return StoreVector(MinusEach(VectorOf(a), Splat(NumberOf(f))), self);
    }
    Value& Cross2DMethod(Value& a, Value& b, Value* self) { return StoreVector(Cross2DOf(VectorOf(a), VectorOf(b)), self); }
    Value& Cross3DMethod(Value& a, Value& b, Value* self) { return StoreVector(Cross3DOf(VectorOf(a), VectorOf(b)), self); }
    Value& MulWithFloat(Value& a, Value& b, FloatValue& f, Value* self)
    {
        return StoreVector(ScaledBy(TimesEach(VectorOf(a), VectorOf(b)), NumberOf(f)), self);
    }
    Value& MulVectors(Value& a, Value& b, Value* self) { return StoreVector(TimesEach(VectorOf(a), VectorOf(b)), self); }
    Value& MulFloat(Value& a, FloatValue& f, Value* self) { return StoreVector(ScaledBy(VectorOf(a), NumberOf(f)), self); }
    Value& DivWithFloat(Value& a, Value& b, FloatValue& f, Value* self)
    {
        return StoreVector(ScaledBy(OverEach(VectorOf(a), VectorOf(b)), 1.0f / NumberOf(f)), self);
    }
    Value& DivVectors(Value& a, Value& b, Value* self) { return StoreVector(OverEach(VectorOf(a), VectorOf(b)), self); }
    Value& DivFloat(Value& a, FloatValue& f, Value* self)
    {
        return StoreVector(ScaledBy(VectorOf(a), 1.0f / NumberOf(f)), self);
    }
    template <bool MeasureZ, bool SquaredTarget>
    Value& SetLength(Value& a, FloatValue& f, Value* self)
    {
        // The target is not limited to positive numbers here. A negative one turns the vector
        // round: (3, 4, 0, 0) with -10 gives (-6, -8, 0, 0). With SquaredTarget its root is NaN,
        // and WithLength returns the vector unchanged.
        const float target = SquaredTarget ? std::sqrt(NumberOf(f)) : NumberOf(f);
        return StoreVector(WithLength(VectorOf(a), target, MeasureZ), self);
    }
    template <std::int32_t Index>
    Value& SetComponent(FloatValue& f, Value* self)
    {
        // Changes one component of the object it is called on, while the pin operation starts from
        // the vector on its first pin.
        return StoreVector(WithComponent(VectorOf(*self), Index, NumberOf(f)), self);
    }
    Value& SetXYZFloats(FloatValue& x, FloatValue& y, FloatValue& z, Value* self)
    {
        return StoreVector({NumberOf(x), NumberOf(y), NumberOf(z), 0.0f}, self);
    }
    Value& SetXYZNumbers(float x, float y, float z, Value* self) { return StoreVector({x, y, z, 0.0f}, self); }
    Value& SetXYZWFloats(FloatValue& x, FloatValue& y, FloatValue& z, FloatValue& w, Value* self)
    {
        return StoreVector({NumberOf(x), NumberOf(y), NumberOf(z), NumberOf(w)}, self);
    }
    Value& SetXYZWNumbers(float x, float y, float z, float w, Value* self) { return StoreVector({x, y, z, w}, self); }
    Value& MultiplicationMatrixOf(Value& a, MatrixValue& m, Value* self)
    {
        return StoreVector(TransformedPoint(VectorOf(a), MatrixOf(m)), self);
    }
    template <std::int32_t Row>
    Value& GetRow(MatrixValue& m, Value* self)
    {
        return StoreVector(RowOfMatrix(MatrixOf(m), Row), self);
    }
    Value& GetRotationOf(MatrixValue& m, Value* self) { return StoreVector(RotationAngles(MatrixOf(m)), self); }
    Value& GetScaleOf(MatrixValue& m, Value* self) { return StoreVector(AxisLengths(MatrixOf(m)), self); }
} // namespace Block_VectorOpLocal
}

bool Block_VectorOp::RegisterScriptMethods()
{
    using namespace Block_VectorOpLocal;
    BlockScriptRegistrar type("Vector");
    type.Method("Vector& Normalize(Vector&)", asFUNCTION(NormalizeOf));
    type.Method("Vector& Normalize()", asFUNCTION(NormalizeSelf));
    type.Method("Vector& Addition(Vector&, Vector&, Float&)", asFUNCTION(AddWithFloat));
    type.Method("Vector& Addition(Vector&, Vector&)", asFUNCTION(AddVectors));
    type.Method("Vector& Addition(Vector&, Float&)", asFUNCTION(AddFloat));
    type.Method("Vector& Substraction(Vector&, Vector&, Float&)", asFUNCTION(SubWithFloat));
    type.Method("Vector& Substraction(Vector&, Vector&)", asFUNCTION(SubVectors));
    type.Method("Vector& Substraction(Vector&, Float&)", asFUNCTION(SubFloat));
    type.Method("Vector& Cross2D(Vector&, Vector&)", asFUNCTION(Cross2DMethod));
    type.Method("Vector& Cross3D(Vector&, Vector&)", asFUNCTION(Cross3DMethod));
    type.Method("Vector& Mul(Vector&, Vector&, Float&)", asFUNCTION(MulWithFloat));
    type.Method("Vector& Mul(Vector&, Vector&)", asFUNCTION(MulVectors));
    type.Method("Vector& Mul(Vector&, Float&)", asFUNCTION(MulFloat));
    type.Method("Vector& Division(Vector&, Vector&, Float&)", asFUNCTION(DivWithFloat));
    type.Method("Vector& Division(Vector&, Vector&)", asFUNCTION(DivVectors));
    type.Method("Vector& Division(Vector&, Float&)", asFUNCTION(DivFloat));
    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    type.Method("Vector& SetLength2D(Vector&, Float&)", asFUNCTION((SetLength<false, false>)));
    type.Method("Vector& SetLength2D_SQR(Vector&, Float&)", asFUNCTION((SetLength<false, true>)));
    type.Method("Vector& SetLength3D(Vector&, Float&)", asFUNCTION((SetLength<true, false>)));
    type.Method("Vector& SetLength3D_SQR(Vector&, Float&)", asFUNCTION((SetLength<true, true>)));
    type.Method("Vector& SetX(Float&)", asFUNCTION(SetComponent<0>));
    type.Method("Vector& SetY(Float&)", asFUNCTION(SetComponent<1>));
    type.Method("Vector& SetZ(Float&)", asFUNCTION(SetComponent<2>));
    type.Method("Vector& SetW(Float&)", asFUNCTION(SetComponent<3>));
    type.Method("Vector& SetXYZ(Float&, Float&, Float&)", asFUNCTION(SetXYZFloats));
    type.Method("Vector& SetXYZ(float, float, float)", asFUNCTION(SetXYZNumbers));
    type.Method("Vector& SetXYZW(Float&, Float&, Float&, Float&)", asFUNCTION(SetXYZWFloats));
    type.Method("Vector& SetXYZW(float, float, float, float)", asFUNCTION(SetXYZWNumbers));
    type.Method("Vector& MultiplicationMatrix(Vector&, Matrix&)", asFUNCTION(MultiplicationMatrixOf));
    type.Method("Vector& GetAxisX(Matrix&)", asFUNCTION(GetRow<0>));
    type.Method("Vector& GetAxisY(Matrix&)", asFUNCTION(GetRow<1>));
    type.Method("Vector& GetAxisZ(Matrix&)", asFUNCTION(GetRow<2>));
    type.Method("Vector& GetTranslation(Matrix&)", asFUNCTION(GetRow<3>));
    type.Method("Vector& GetRotation(Matrix&)", asFUNCTION(GetRotationOf));
    type.Method("Vector& GetScale(Matrix&)", asFUNCTION(GetScaleOf));
    return type.Ok();
}
