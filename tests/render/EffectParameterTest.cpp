/*
 * Checks how effect parameters store values and how they tell their bindings about a change. The
 * fixture writes an effect file with scalars, vectors, matrices, samplers and a texture, loads it,
 * and compiles a pixel shader whose variables the bindings name. The tests then set a parameter
 * and look at the stored value or at the binding's uploaded flag, which a change that counts
 * clears. The last test needs no fixture and checks which type codes fit each other.
 */
#include "render/Effect.h"
#include "render/EffectBinding.h"
#include "render/EffectParameter.h"
#include "render/EffectParameterType.h"
#include "support/EffectFolder.h"
#include "support/EffectXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
using namespace EffectXml;

// The variables the parameters are bound to, as a pixel shader reflects
// them.
constexpr const char* kBindingShader = R"(
    cbuffer Values : register(b0) { float IN_F; int IN_I; float4 IN_F4; float4 IN_Rows[4]; };
    float4 main() : SV_Target { return IN_F + IN_I + IN_F4 + IN_Rows[1]; })";

// The effect owns the parameters and the fixture owns the bindings. Both have to live for as long
// as a setter may still reach a dependent.
class EffectParameterTest : public EffectFolder
{
protected:
    void SetUp() override
    {
        EffectFolder::SetUp();
        // The arguments are the name, the type code, the size in bytes and, where given, the raw
        // default and more attributes. Size and type need not agree: IN_Short has the matrix type
        // 5 but 16 bytes, and IN_Long has 4 bytes but a default of four floats.
        WriteEffect("Params.efo",
                    Document(Parameter("IN_F", 1, 4, Float4Raw(1, 0, 0, 0)) +
                             Parameter("IN_F4", 4, 16, Float4Raw(1, 2, 3, 4)) + Parameter("IN_I", 6, 4) +
                             Parameter("IN_Short", 5, 16) + Parameter("IN_M", 5, 64) + Parameter("IN_Big", 4, 48, {}, "DALArray=\"3\"") +
                             Parameter("IN_Long", 1, 4, Float4Raw(6, 9, 9, 9)) + Parameter("IN_S", 15, 0) +
                             Parameter("IN_S2", 17, 0, {}, "DALMinFilter=\"1\" DALLODMin=\"2\" DALLODMax=\"8.5\"") +
                             Parameter("IN_T", 22, 0) + Parameter("IN_Odd", 14, 16, Float4Raw(1, 1, 1, 1))));
        effect_ = Load("Params.efo");
        // A fatal failure in SetUp keeps the test body from running, so the tests use effect_ and
        // shader_ without checking them. TearDown runs even then.
        ASSERT_TRUE(effect_);
        RefHolder<DAL_PixelShader> pixel;
        device_->CreatePixelShader(&pixel, kBindingShader);
        ASSERT_TRUE(pixel);
        shader_ = pixel;
    }

    void TearDown() override
    {
        // The bindings refer to the effect's parameters and to the shader, so they go first. The
        // base class was set up first and is therefore taken down last.
        bindings_.clear();
        shader_.Release();
        effect_.Release();
        EffectFolder::TearDown();
    }

    // The name has to be one that SetUp wrote, because the result is a reference and cannot stand
    // for a missing parameter.
    EffectParameter& Param(const char* name)
    {
        EffectParameter* parameter = effect_->FindParameter(name);
        EXPECT_NE(parameter, nullptr) << name;
        return *parameter;
    }

    // A binding of the parameter to the shader variable, uploaded.
    EffectBinding& Bind(EffectParameter& parameter, const char* variable)
    {
        auto binding = std::make_unique<EffectBinding>();
        binding->parameter = &parameter;
        binding->shader = shader_;
        // The variable is looked up before AddDependent, which decides by its type whether the
        // binding is kept.
        binding->variable = shader_->FindParameter(variable);
        // Starting from true makes a later false the sign that a setter marked this binding dirty.
        binding->uploaded = true;
        parameter.AddDependent(binding.get());
        bindings_.push_back(std::move(binding));
        return *bindings_.back();
    }

    RefHolder<Effect> effect_;
    RefHolder<DAL_Shader> shader_;
    // Held by pointer so that the references Bind returned stay valid while the vector grows.
    std::vector<std::unique_ptr<EffectBinding>> bindings_;
};

TEST_F(EffectParameterTest, OnlyChangesThatCountAreStoredAndMakeDependentsDirty)
{
    EffectParameter& scalar = Param("IN_F");
    EffectParameter& vector = Param("IN_F4");
    EffectParameter& integer = Param("IN_I");
    EffectBinding& scalarBinding = Bind(scalar, "IN_F");
    EffectBinding& vectorBinding = Bind(vector, "IN_F4");
    EffectBinding& integerBinding = Bind(integer, "IN_I");
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* what;
        std::function<void()> set;
        EffectBinding& binding;
        // True when the setter is expected to clear the binding's uploaded flag.
        bool changed;
    };
    // The order matters, since each case starts from the value the earlier ones left. SetFloat and
    // SetFloat4 pass over a step of 0.00005 but take one of 0.0001 or more. SetVector compares
    // exactly: going from 4.0002 to 4.00021 is a step of only 0.00001 and still counts.
    const Case cases[] = {
        {"float within the tolerance", [&] { scalar.SetFloat(1.00005f); }, scalarBinding, false},
        {"float by the tolerance", [&] { scalar.SetFloat(1.0001f); }, scalarBinding, true},
        {"float4 within the tolerance", [&] { vector.SetFloat4(1, 2, 3, 4.00005f); }, vectorBinding, false},
        {"float4, one component", [&] { vector.SetFloat4(1, 2, 3, 4.0002f); }, vectorBinding, true},
        {"vector with the same bytes",
         [&] {
             vector.SetVector({1, 2, 3, 4.0002f});
         },
         vectorBinding, false},
        {"vector, exact compare",
         [&] {
             vector.SetVector({1, 2, 3, 4.00021f});
         },
         vectorBinding, true},
        {"vector with NaN",
         [&] {
             vector.SetVector({nan, 2, 3, 4});
         },
         vectorBinding, true},
        {"vector with NaN again",
         [&] {
             // NaN is unequal even to itself, so setting the same vector a second time still
             // counts as a change.
             vector.SetVector({nan, 2, 3, 4});
         },
         vectorBinding, true},
        {"same integer", [&] { integer.SetInt(0); }, integerBinding, false},
        {"other integer", [&] { integer.SetInt(3); }, integerBinding, true},
        {"array of the same value", [&] { integer.SetIntArray(std::array<std::int32_t, 1>{3}.data(), 1); },
         integerBinding, true},
    };
    for (const Case& c : cases)
    {
        // Several cases share one binding, so the flag left by the case before has to be put back
        // first.
        c.binding.uploaded = true;
        c.set();
        EXPECT_EQ(!c.binding.uploaded, c.changed) << c.what;
    }
    float value = 0.0f;
    scalar.GetFloat(&value);
    // 1.00005 was dropped and 1.0001 was stored.
    EXPECT_EQ(value, 1.0001f);
    float stored[4];
    vector.GetFloat4(stored);
    EXPECT_TRUE(std::isnan(stored[0]));
    EXPECT_EQ(stored[3], 4.0f);
}

TEST_F(EffectParameterTest, ValuesStayWithinTheirByteSize)
{
    // A matrix parameter of 16 bytes takes 16 of the 64 and reads zeros
    // beyond.
    EffectParameter& shortMatrix = Param("IN_Short");
    float matrix[16];
    for (int index = 0; index < 16; ++index)
        matrix[index] = static_cast<float>(index + 1);
    // The matrix holds 1 to 16. The 16 bytes take the first four floats, so element 3 reads 4 and
    // element 4 reads 0. The array setter has to keep to the same limit.
    shortMatrix.SetMatrix(matrix);
    shortMatrix.SetMatrixArray(matrix, 1);
    float read[16];
    shortMatrix.GetMatrix(read);
    EXPECT_EQ(read[3], 4.0f);
    EXPECT_EQ(read[4], 0.0f);
    EXPECT_EQ(shortMatrix.GetType(), 5);
    EXPECT_EQ(shortMatrix.GetByteSize(), 16u);

    // "RAWValue" beyond the byte size is dropped, from the default too.
    EffectParameter& longRaw = Param("IN_Long");
    // Moves the value away from the default, so that the 6 read below can only come from the
    // reset.
    longRaw.SetFloat(2.0f);
    longRaw.ResetToDefault();
    float value = 0.0f;
    longRaw.GetFloat(&value);
    EXPECT_EQ(value, 6.0f);

    // Without "RAWValue" the value reads zeros and resets to zeros.
    EffectParameter& big = Param("IN_Big");
    EXPECT_FALSE(big.HasDefault());
    const float vectors[12] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    // Fills all 48 bytes with non-zero values first, or a reset that did nothing would pass.
    big.SetVectorArray(vectors, 3);
    big.ResetToDefault();
    const auto* bytes = static_cast<const float*>(big.GetValue());
    EXPECT_TRUE(std::all_of(bytes, bytes + 12, [](float v) { return v == 0.0f; }));

    // A type without storage takes nothing.
    EffectParameter& odd = Param("IN_Odd");
    // IN_Odd has 16 bytes and a raw default in the file, yet its type code 14 gives it no storage.
    odd.SetFloat(5.0f);
    EXPECT_EQ(odd.GetValue(), nullptr);
}

TEST_F(EffectParameterTest, MatrixArraysOfThreeRowsPutTheTranslationBesideTheBlock)
{
    // The 48 bytes are twelve floats, which is one matrix of three rows by four.
    EffectParameter& rows = Param("IN_Big");
    float matrices[32];
    for (int index = 0; index < 32; ++index)
        matrices[index] = static_cast<float>(index);
    // Two matrices given, room for one.
    rows.SetMatrixArray3x4(matrices, 2);
    const auto* stored = static_cast<const float*>(rows.GetValue());
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_EQ(stored[row * 4 + 0], matrices[row * 4 + 0]);
        EXPECT_EQ(stored[row * 4 + 1], matrices[row * 4 + 1]);
        EXPECT_EQ(stored[row * 4 + 2], matrices[row * 4 + 2]);
        // Elements 12 to 14 of the source become the fourth column, and elements 3, 7 and 11 are
        // dropped. The stored rows are 0 1 2 12, then 4 5 6 13, then 8 9 10 14.
        EXPECT_EQ(stored[row * 4 + 3], matrices[12 + row]);
    }
}

TEST_F(EffectParameterTest, SamplersAndTexturesKeepTheirOwnOperations)
{
    RefHolder<DAL_SamplerState> sampler;
    Param("IN_S").GetSampler(&sampler);
    ASSERT_TRUE(sampler);
    float minimum = -1.0f;
    float maximum = -1.0f;
    // IN_S gives no LOD attributes, so these are the defaults. Starting both at -1 shows that the
    // getter wrote them.
    sampler->GetLODRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0.0f);
    EXPECT_EQ(maximum, 1024.0f);

    Param("IN_S2").GetSampler(&sampler);
    ASSERT_TRUE(sampler);
    sampler->GetLODRange(&minimum, &maximum);
    std::uint32_t filter = 0;
    sampler->GetMinFilter(&filter);
    EXPECT_EQ(minimum, 2.0f);
    EXPECT_EQ(maximum, 8.5f);
    EXPECT_EQ(filter, 1u);

    // A parameter that is no sampler has to empty the holder, which still carries the sampler of
    // IN_S2.
    Param("IN_F").GetSampler(&sampler);
    EXPECT_FALSE(sampler);
    // Nothing is read back here: setting a float on a sampler merely has to be harmless.
    Param("IN_S").SetFloat(3.0f);

    EffectParameter& texture = Param("IN_T");
    RefHolder<DAL_Texture2D> made;
    device_->CreateTexture2DPlain(&made, 4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, 0);
    const RefHolder<DAL_Texture> image(made);
    EXPECT_TRUE(texture.SetTexture(image));
    // The result tells whether the texture changed, so the same image gives false the second time.
    EXPECT_FALSE(texture.SetTexture(image));
    texture.ClearResource();
    EXPECT_FALSE(texture.GetTexture());
}

TEST_F(EffectParameterTest, DependentsAreKeptOnlyForVariablesOfAFittingType)
{
    // A matrix feeds an array of float4 rows like one of its own type.
    EffectParameter& matrix = Param("IN_M");
    EffectBinding& rows = Bind(matrix, "IN_Rows");
    EXPECT_EQ(matrix.GetDependentCount(), 1u);
    // The matrix has no default and starts as zeros, so the single 1 in the first element is a
    // change.
    matrix.SetMatrix(std::array<float, 16>{1}.data());
    EXPECT_FALSE(rows.uploaded);

    EffectParameter& scalar = Param("IN_I");
    // An integer does not fit a float4 variable, so AddDependent leaves this binding out.
    Bind(scalar, "IN_F4");
    EXPECT_EQ(scalar.GetDependentCount(), 0u);
}

TEST(EffectParameterTypeTest, GenericSamplersAndTexturesFitTheSpecificCodesOfBothDevicesAndBoolsFitIntegerWords)
{
    struct Case
    {
        // The order of the two codes matters: 5 as a parameter fits 4 as a variable, but 4 does
        // not fit 5. In the same way 10 fits 6 and 6 does not fit 10.
        std::uint32_t parameter;
        std::uint32_t variable;
        bool fits;
    };
    // GL reflects a sampler2D as 17 and its texture alias as 22.
    const Case cases[] = {{15, 17, true}, {17, 15, true},  {17, 18, false}, {20, 22, true}, {22, 22, true},
                          {22, 20, true}, {21, 22, false}, {5, 4, true},    {4, 5, false},  {1, 4, false},
                          // The stand-in reflects a constant buffer's bool as a 32-bit integer.
                          {10, 6, true},  {13, 9, true},   {10, 9, false},  {6, 10, false}, {10, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(EffectParameterType::AreCompatible(c.parameter, c.variable), c.fits)
            << c.parameter << "/" << c.variable;
}
} // namespace
