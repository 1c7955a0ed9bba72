/*
 * Checks how an effect pass puts its shaders, states and parameter values on a command buffer and
 * takes them off again. The fixture loads an effect with one technique and one pass, acquires the
 * immediate command buffer and records the device's calls. A pass is used as Begin, Commit, End;
 * the tests compare the recorded calls, the constant change counter and reference counts around
 * these steps. Others rewrite the effect file and reload it, or override single states. A few
 * tests read blend and rasterizer states straight from effect text, and the last one covers the
 * shared placeholder object.
 */
#include "dal/DAL_ConstantBuffer.h"
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"
#include "render/Effect.h"
#include "render/EffectBinding.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectStateReader.h"
#include "render/EffectTechnique.h"
#include "render/EmptyStateObject.h"
#include "core/XmlNode.h"
#include "core/XmlParser.h"
#include "support/EffectFolder.h"
#include "support/EffectXml.h"

#include "support/SpirvBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace EffectXml;
using Stage = HlslCompiler::Stage;
using Calls = std::vector<std::string>;

// IN_Transform has to match the name of a parameter in PassEffect, as a variable finds its value
// by name.
constexpr const char* kVertexSource = R"(
    cbuffer Placement : register(b0) { float4x4 IN_Transform; };
    float4 main(float4 p : POSITION) : SV_Position { return mul(p, IN_Transform); })";

// Each sampler has a texture variable named after it with _TEXTUREALIAS added. That texture comes
// from the parameter which the sampler's DALAliasTarget names: IN_Texture0 for IN_Sampler0, and
// for IN_Lonely a name that no parameter has.
constexpr const char* kPixelSource = R"(
    cbuffer Colours : register(b0) { float4 IN_Colour; float IN_Scale; };
    Texture2D IN_Sampler0_TEXTUREALIAS : register(t0);
    SamplerState IN_Sampler0 : register(s0);
    Texture2D IN_Lonely_TEXTUREALIAS : register(t1);
    SamplerState IN_Lonely : register(s1);
    float4 main(float4 p : SV_Position) : SV_Target
    {
        return IN_Colour * IN_Scale + IN_Sampler0_TEXTUREALIAS.Sample(IN_Sampler0, p.xy) +
               IN_Lonely_TEXTUREALIAS.Sample(IN_Lonely, p.xy);
    })";

constexpr const char* kOtherPixelSource = "float4 main() : SV_Target { return float4(0, 1, 0, 1); }";

// Builds the effect used by most of the tests. Extra passes go after p0 in technique T, so p0
// stays the first pass.
std::string PassEffect(const std::string& extraPasses = {})
{
    // The geometry stage has a size of 0 and no bytes, so p0 runs without a geometry shader.
    const std::string shaders = HlslStage("VertexShader", kVertexSource, Stage::Vertex) +
                                HlslStage("PixelShader", kPixelSource, Stage::Pixel) +
                                "<GeometryShader BytecodeSize=\"0\"/>";
    return Document(
        Parameter("IN_Transform", 5, 64) + Parameter("IN_Colour", 4, 16, Float4Raw(1, 0, 0, 1)) +
        Parameter("IN_Scale", 1, 4) + Parameter("IN_Sampler0", 15, 0, {}, "DALAliasTarget=\"IN_Texture0\"") +
        Parameter("IN_Texture0", 22, 0) + Parameter("IN_Lonely", 15, 0, {}, "DALAliasTarget=\"IN_Nowhere\"") +
        Technique("T", Pass("p0", shaders + "<DepthStencilState DepthEnable=\"1\" StencilRefValue=\"0x10\"/>"
                                            "<RasterizerState CullMode=\"1\"/>"
                                            "<BlendState BlendFactor=\"0.5, 0.25, 0, 1\"/>") +
                           extraPasses));
}

// technique_ and pass_ are plain pointers into effect_. They stay valid across a reload, which
// keeps the objects and refills them, but not beyond the release of effect_.
class EffectPassTest : public EffectFolder
{
protected:
    void SetUp() override
    {
        EffectFolder::SetUp();
        WriteEffect("Pass.efo", PassEffect());
        effect_ = Load("Pass.efo");
        ASSERT_TRUE(effect_);
        technique_ = effect_->FindTechnique("T");
        ASSERT_NE(technique_, nullptr);
        pass_ = technique_->FindPass("p0");
        ASSERT_NE(pass_, nullptr);
        device_->GetImmediateCommandbuffer(&commandbuffer_);
        ASSERT_TRUE(commandbuffer_ && commandbuffer_->Acquire());
        // Recording starts last, so the calls made while loading and acquiring do not show up in a
        // test's log.
        Log().SetRecordingCalls(true);
    }

    void TearDown() override
    {
        // Recording stops before anything is released, so the teardown adds nothing to the log.
        Log().SetRecordingCalls(false);
        effect_.Release();
        commandbuffer_.Release();
        EffectFolder::TearDown();
    }

    DAL_DX11_CommandLog& Log() { return AsDX11(device_).GetCommandLog(); }
    // The names of the calls since the last take; the order is what matters here.
    Calls TakeCalls()
    {
        // Cuts each entry at its opening bracket, so that the comparison does not depend on the
        // arguments. An entry without a bracket is kept whole. The log is cleared afterwards, and
        // the next take sees newer calls alone.
        Calls calls;
        for (const std::string& call : Log().GetCalls())
            calls.push_back(call.substr(0, call.find('(')));
        Log().Clear();
        return calls;
    }
    // One complete use of a pass. Nothing stays applied afterwards, while the bindings and their
    // uploaded flags carry over to the next frame.
    void Frame(EffectPass& pass, bool mirrored = false)
    {
        pass.Begin(commandbuffer_, mirrored);
        pass.Commit();
        pass.End();
    }

    RefHolder<Effect> effect_;
    EffectTechnique* technique_ = nullptr;
    EffectPass* pass_ = nullptr;
    RefHolder<DAL_Commandbuffer> commandbuffer_;
};

TEST_F(EffectPassTest, CommitAppliesTheStatesInOrderAndEndResetsThem)
{
    pass_->Begin(commandbuffer_, false);
    // Drops whatever Begin itself recorded, so the list below belongs to Commit alone.
    Log().Clear();
    pass_->Commit();
    // The constant buffers come after the shaders, and the old resources are unbound before
    // anything is set.
    EXPECT_EQ(TakeCalls(),
              (Calls{"UnbindResources", "SetDepthStencilState", "SetBlendState", "SetRasterizerState", "SetPixelShader",
                     "SetVertexShader", "SetLinkedShader", "SetGeometryShader", "SetVertexConstantBuffer", "SetPixelConstantBuffer"}));
    // Nothing has changed since the first Commit, so the second must not reach the device.
    pass_->Commit();
    EXPECT_TRUE(TakeCalls().empty());
    pass_->End();
    EXPECT_EQ(TakeCalls(), (Calls{"SetDepthStencilState", "SetBlendState", "SetRasterizerState", "SetPixelShader",
                                  "SetVertexShader", "SetGeometryShader", "SetLinkedShader", "UnbindResources"}));
    // Without a Begin, both Commit and End do nothing.
    pass_->Commit();
    pass_->End();
    EXPECT_TRUE(TakeCalls().empty());

    // The file says "0x10" and the expected value is 0, not 16: hexadecimal text is not understood
    // here.
    EXPECT_EQ(pass_->GetStencilReference(), 0);
    EXPECT_EQ(pass_->GetBlendFactor()[1], 0.25f);
}

TEST_F(EffectPassTest, ASecondBeginKeepsTheFirstCommandBuffer)
{
    // The window, the device and its command buffer are declared in this order so that they are
    // destroyed in reverse, each before the one it came from.
    DAL_HeadlessWindow otherWindow{16, 16};
    const DevicePtr otherDevice = CreateDX11Device(otherWindow, 0, 0);
    ASSERT_NE(otherDevice, nullptr);
    RefHolder<DAL_Commandbuffer> other;
    otherDevice->GetImmediateCommandbuffer(&other);
    ASSERT_TRUE(other);
    const std::int32_t otherCount = other->GetRefCount();
    const std::int32_t firstCount = commandbuffer_->GetRefCount();
    pass_->Begin(commandbuffer_, false);
    // This Begin is ignored as a whole. The first buffer keeps its one extra reference, and the
    // other gets none.
    pass_->Begin(other, true);
    EXPECT_EQ(commandbuffer_->GetRefCount(), firstCount + 1);
    EXPECT_EQ(other->GetRefCount(), otherCount);
    // A single End is enough after two calls of Begin, because they do not nest.
    pass_->End();
    EXPECT_EQ(commandbuffer_->GetRefCount(), firstCount);
    EXPECT_FALSE(pass_->IsBegun());
}

TEST_F(EffectPassTest, OnlyChangedParametersUploadAgain)
{
    // The first frame binds the pass and uploads everything, so the counter is read after it.
    Frame(*pass_);
    std::uint32_t before = DAL_GetConstantChangeCounter();
    Frame(*pass_);
    EXPECT_EQ(DAL_GetConstantChangeCounter(), before);

    effect_->FindParameter("IN_Scale")->SetFloat(2.0f);
    // This is the default from the file and so no change. The counter may move by one step, for
    // the scale alone.
    effect_->FindParameter("IN_Colour")->SetFloat4(1, 0, 0, 1);
    Frame(*pass_);
    EXPECT_EQ(DAL_GetConstantChangeCounter(), before + 1);

    before = DAL_GetConstantChangeCounter();
    effect_->InvalidateAllParameters();
    Frame(*pass_);
    // Invalidating marks parameters whose values are unchanged as well, so more than one upload
    // has to follow.
    EXPECT_GT(DAL_GetConstantChangeCounter(), before + 1);
}

TEST_F(EffectPassTest, ATextureReachesTheSamplersAliasVariableOnlyThroughAnExistingTarget)
{
    Frame(*pass_);
    // The transform; colour, scale, sampler and its alias; the lonely
    // sampler, whose alias target does not exist.
    EXPECT_EQ(pass_->GetBindingCount(), 6u);

    RefHolder<DAL_Texture2D> made;
    device_->CreateTexture2DPlain(&made, 4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, 0);
    ASSERT_TRUE(made);
    // The pixel shader has no variable called IN_Texture0. The texture arrives at
    // IN_Sampler0_TEXTUREALIAS through the sampler's alias target.
    effect_->FindParameter("IN_Texture0")->SetTexture(RefHolder<DAL_Texture>(made));
    Frame(*pass_);
    const DAL_DX11_ConstantBuffer* block = nullptr;
    // Looks for the binding that was made for the alias. It carries the texture parameter, not the
    // sampler, and its target is the block that holds the texture table.
    for (std::size_t index = 0; index < pass_->GetBindingCount(); ++index)
    {
        const EffectBinding& binding = pass_->GetBinding(index);
        if (binding.parameter == effect_->FindParameter("IN_Texture0"))
            block = static_cast<const DAL_DX11_ConstantBuffer*>(binding.target.Get());
    }
    ASSERT_NE(block, nullptr);
    // Checked first because slot 0 is read next.
    ASSERT_FALSE(block->GetTextures().empty());
    EXPECT_EQ(block->GetTextures()[0].Get(), static_cast<DAL_Resource*>(made.Get()));
}

TEST_F(EffectPassTest, DamagedBytecodeGivesNoShader)
{
    const std::string shader = HlslStage("PixelShader", kOtherPixelSource, Stage::Pixel);
    // Keeps the real bytes from RAWValue to the end of the element, so that a new opening with a
    // wrong BytecodeSize can be put in front of them.
    const std::string raw = shader.substr(shader.find("RAWValue"));
    WriteEffect("Pass.efo", PassEffect(Pass("negative", "<VertexShader BytecodeSize=\"-4\" " + raw) +
                                       Pass("short", "<PixelShader BytecodeSize=\"8\" " + raw)));
    ASSERT_TRUE(effect_->Reload());
    for (const char* name : {"negative", "short"})
    {
        EffectPass* pass = technique_->FindPass(name);
        ASSERT_NE(pass, nullptr) << name;
        // Shaders are made when a pass is bound, not when the file is loaded, so the test binds
        // the passes without drawing.
        pass->BindResources();
        EXPECT_FALSE(pass->GetVertexShader()) << name;
    }
    // Eight bytes are too few for a shader. The other pass has no pixel stage, so this is asked of
    // "short" alone.
    EXPECT_FALSE(technique_->FindPass("short")->GetPixelShader());
}

// The texture's register comes from the bytecode: one past the device's
// slots would size the block's texture table by it.
TEST_F(EffectPassTest, AShaderTheDeviceRefusesIsNamedWithTheEffectsFile)
{
    std::vector<std::uint32_t> code = HlslCompiler::Compile(kPixelSource, Stage::Pixel, {}, {}).code;
    // The value 0xFFFFFFF0 is 4294967280 in decimal, the register number expected in the message
    // below.
    ASSERT_TRUE(SetSpirvBinding(code, "IN_Lonely_TEXTUREALIAS", 0xFFFFFFF0));
    WriteEffect("Pass.efo", PassEffect(Pass("far", HlslStage("VertexShader", kVertexSource, Stage::Vertex) +
                                                       BytecodeStage("PixelShader", code))));
    ASSERT_TRUE(effect_->Reload());
    EffectPass* pass = technique_->FindPass("far");
    ASSERT_NE(pass, nullptr);
    ::testing::internal::CaptureStderr();
    // The shaders are made in this first use, so the capture has to surround the frame, not the
    // reload.
    Frame(*pass);
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(pass->GetPixelShader());
    // One refused stage does not take the other with it.
    EXPECT_TRUE(pass->GetVertexShader());
    EXPECT_NE(error.find("register t4294967280 is refused"), std::string::npos) << error;
    // The message names the file with its folder and platform ending, then the pass as file,
    // technique and pass joined by colons.
    EXPECT_NE(error.find("Effect \"Shaders/Pass.efo.dx11\": the pixel shader of pass \"Pass.efo:T:far\" is refused"),
              std::string::npos)
        << error;
}

TEST_F(EffectPassTest, MirroredRasterizerStatesExchangeTheCulledFaces)
{
    // Indexed by the cull mode in the file. Mode 0 culls nothing and stays as it is, while 1 and 2
    // change places.
    const std::uint32_t expected[] = {0, 2, 1};
    for (std::uint32_t cull = 0; cull < 3; ++cull)
    {
        WriteEffect("Cull.efo", Document(Technique(
                                    "T", Pass("p", "<RasterizerState CullMode=\"" + std::to_string(cull) + "\"/>"))));
        RefHolder<Effect> effect = Load("Cull.efo");
        ASSERT_TRUE(effect);
        const EffectPass& pass = *effect->FindTechnique("T")->GetPass(0);
        // 9 is no cull mode, so a getter that wrote nothing would be noticed.
        std::uint32_t normal = 9;
        std::uint32_t mirrored = 9;
        pass.GetRasterizerState()->GetCullMode(&normal);
        pass.GetMirroredRasterizerState()->GetCullMode(&mirrored);
        EXPECT_EQ(normal, cull);
        EXPECT_EQ(mirrored, expected[cull]);
    }
}

TEST_F(EffectPassTest, IndependentBlendBelowFeatureLevel11GivesEveryTargetTheFirstTargetsKeys)
{
    const std::string text = "<BlendState IndependentBlend=\"1\" WriteMask=\"1\" BlendEnable0=\"1\" WriteMask0=\"3\" "
                             "BlendEnable1=\"0\" WriteMask1=\"7\"/>";
    const std::unique_ptr<XmlNode> document = XmlParser::Parse(text.data(), static_cast<std::uint32_t>(text.size()));
    for (const bool featureLevel11 : {false, true})
    {
        RefHolder<DAL_BlendState> state;
        device_->CreateBlendState(&state);
        float factor[4] = {};
        // The parsed document is only the container, and its first child is the BlendState element
        // itself. The 8 is the number of targets to fill.
        EffectStateReader::ReadBlend(*document->GetFirstChildElement(), *state, 8, featureLevel11, factor);
        for (std::uint32_t target = 0; target < 8; ++target)
        {
            bool enable = false;
            std::uint32_t mask = 0;
            state->GetBlendEnable(target, &enable);
            state->GetWriteMask(target, &mask);
            // With the feature level, target 0 blends with mask 3, target 1 does not blend and has
            // mask 7, and targets 2 to 7 fall back to the shared mask 1. Without it, all eight
            // read the keys of target 0: blending on, mask 3.
            const std::uint32_t key = featureLevel11 ? target : 0;
            EXPECT_EQ(enable, key == 0) << target << " " << featureLevel11;
            EXPECT_EQ(mask, key == 0 ? 3u : key == 1 ? 7u : 1u) << target << " " << featureLevel11;
        }
    }
}

// The high-precision switch reaches a pass's blend state only where the
// file names it, for every target or, with independent blending, per
// target over the shared key.
TEST_F(EffectPassTest, HighPrecisionBlendingComesFromTheFileWhereItIsGiven)
{
    WriteEffect("Precise.efo",
                PassEffect(Pass("precise", "<BlendState HPBlendEnable=\"1\" BlendEnable=\"1\"/>") +
                           Pass("perTarget", "<BlendState IndependentBlend=\"1\" HPBlendEnable=\"1\" "
                                             "HPBlendEnable2=\"0\"/>")));
    const RefHolder<Effect> effect = Load("Precise.efo");
    ASSERT_TRUE(effect);
    EffectTechnique* technique = effect->FindTechnique("T");
    ASSERT_NE(technique, nullptr);
    // Starts from false, so a state that leaves the value alone counts as off. The pass name has
    // to exist in the file.
    const auto precise = [technique](const char* pass, std::uint32_t target) {
        bool on = false;
        technique->FindPass(pass)->GetBlendState()->GetHighPrecisionBlend(target, &on);
        return on;
    };
    for (std::uint32_t target = 0; target < 8; ++target)
    {
        SCOPED_TRACE(target);
        EXPECT_FALSE(precise("p0", target));
        EXPECT_TRUE(precise("precise", target));
        // HPBlendEnable2 overrides the shared key for target 2 alone.
        EXPECT_EQ(precise("perTarget", target), target != 2);
    }
}

TEST_F(EffectPassTest, VariantsAreSharedPerOverrideAndNeverDerivedFromVariants)
{
    // The placeholder in an argument means that the variant keeps the pass's own state there.
    RefHolder<RefCounted> none;
    GetEmptyStateObject(&none);
    RefHolder<DAL_PixelShader> other;
    device_->CreatePixelShader(&other, kOtherPixelSource);
    const RefHolder<RefCounted> pixel(other);

    // Binds the pass first, so that it has a pixel shader for the variants to take over.
    Frame(*pass_);
    EffectPass* same = technique_->GetPassVariant(*pass_, none, none, none);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(technique_->GetPassVariant(*pass_, none, none, none), same);
    EXPECT_EQ(same->GetName(), String("#p0#"));
    // Checked on its own, since two missing shaders would also compare equal below.
    EXPECT_TRUE(same->GetPixelShader());
    EXPECT_EQ(same->GetPixelShader().Get(), pass_->GetPixelShader().Get());

    EffectPass* green = technique_->GetPassVariant(*pass_, pixel, none, none);
    ASSERT_NE(green, nullptr);
    EXPECT_NE(green, same);
    EXPECT_EQ(green->GetPixelShader().Get(), other.Get());
    EXPECT_EQ(green->GetBlendState().Get(), pass_->GetBlendState().Get());
    EXPECT_EQ(technique_->GetPassVariant(*pass_, pixel, none, none), green);
    // A variant is refused as a source, so variants cannot be stacked.
    EXPECT_EQ(technique_->GetPassVariant(*green, none, none, none), nullptr);
    // Looking up the plain name still gives the original, because variants have names of their own
    // such as "#p0#".
    EXPECT_EQ(technique_->FindPass("p0"), pass_);

    // A reload drops the variants and keeps the pass.
    ASSERT_TRUE(effect_->Reload());
    // From here on same and green point to dropped variants and must not be used.
    EXPECT_EQ(technique_->GetPassCount(), 1u);
    EXPECT_EQ(technique_->FindPass("p0"), pass_);
}

TEST_F(EffectPassTest, ReloadingAPassInUseTakesItsStatesOffFirst)
{
    pass_->Begin(commandbuffer_, false);
    pass_->Commit();
    Log().Clear();
    ASSERT_TRUE(effect_->Reload());
    // These are the same calls, in the same order, that End makes. Without them the command buffer
    // would keep the states of the old file.
    EXPECT_EQ(TakeCalls(), (Calls{"SetDepthStencilState", "SetBlendState", "SetRasterizerState", "SetPixelShader",
                                  "SetVertexShader", "SetGeometryShader", "SetLinkedShader", "UnbindResources"}));
    EXPECT_FALSE(pass_->IsBegun());
    EXPECT_FALSE(pass_->IsBound());
    EXPECT_EQ(technique_->FindPass("p0"), pass_);

    // The reload left the pass unbound, and the next use binds it again with the same six
    // bindings.
    Frame(*pass_);
    EXPECT_TRUE(pass_->IsBound());
    EXPECT_EQ(pass_->GetBindingCount(), 6u);
}
TEST_F(EffectPassTest, AnOverrideOnAnAppliedPassTakesTheStatesOffAndTheNextCommitPutsItOn)
{
    RefHolder<DAL_RasterizerState> rasterizer;
    device_->CreateRasterizerState(&rasterizer);
    ASSERT_TRUE(rasterizer);
    // Taken before the override, so that the references the pass adds can be counted.
    const std::int32_t before = rasterizer->GetRefCount();

    pass_->Begin(commandbuffer_, false);
    pass_->Commit();
    Log().Clear();
    pass_->SetRasterizerState(rasterizer);
    EXPECT_EQ(TakeCalls(), (Calls{"SetDepthStencilState", "SetBlendState", "SetRasterizerState", "SetPixelShader",
                                  "SetVertexShader", "SetGeometryShader", "SetLinkedShader", "UnbindResources"}));
    EXPECT_FALSE(pass_->IsApplied());
    // Both the normal and the mirrored slot hold the override.
    EXPECT_EQ(pass_->GetRasterizerState(), rasterizer);
    EXPECT_EQ(pass_->GetMirroredRasterizerState(), rasterizer);
    EXPECT_EQ(rasterizer->GetRefCount(), before + 2);

    // The override took the states off but did not end the pass, so Commit works without another
    // Begin and makes the ten calls of a first Commit again.
    pass_->Commit();
    EXPECT_TRUE(pass_->IsApplied());
    EXPECT_EQ(TakeCalls().size(), 10u);

    // Overrides on a pass whose states are off change only the pass.
    pass_->End();
    Log().Clear();
    RefHolder<DAL_DepthStencilState> depth;
    device_->CreateDepthStencilState(&depth);
    RefHolder<DAL_BlendState> blend;
    device_->CreateBlendState(&blend);
    pass_->SetDepthStencilState(depth, 7);
    pass_->SetBlendState(blend, 0.1f, 0.2f, 0.3f, 0.4f);
    // Handing the pass its own state must neither lose nor add a reference. The count checked
    // below is 2: one for blend and one for the pass.
    pass_->SetBlendState(pass_->GetBlendState(), 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(pass_->GetDepthStencilState(), depth);
    EXPECT_EQ(pass_->GetStencilReference(), 7);
    EXPECT_EQ(pass_->GetBlendState(), blend);
    EXPECT_EQ(pass_->GetBlendFactor()[3], 0.4f);
    EXPECT_EQ(blend->GetRefCount(), 2);
}

TEST_F(EffectPassTest, HandlesGiveTheOwnersWithAReferenceAndNoPassPastTheEnd)
{
    // The count itself is the first index past the end.
    EXPECT_EQ(technique_->GetPass(technique_->GetPassCount()), nullptr);

    const std::int32_t before = effect_->GetRefCount();
    RefHolder<Effect> owner;
    pass_->GetEffect(&owner);
    EXPECT_EQ(owner.Get(), effect_.Get());
    EXPECT_EQ(effect_->GetRefCount(), before + 1);

    // Loading alone does not bind a pass. Asking for the vertex shader through an out parameter
    // does so on demand, which the next lines show.
    EXPECT_FALSE(pass_->IsBound());
    RefHolder<DAL_VertexShader> vertex;
    pass_->GetVertexShader(&vertex);
    EXPECT_TRUE(pass_->IsBound());
    EXPECT_TRUE(vertex);
    EXPECT_EQ(vertex, pass_->GetVertexShader());
}

TEST(EmptyStateObjectTest, ThePlaceholderOutlivesAnyBalanceOfHolders)
{
    RefHolder<RefCounted> first;
    GetEmptyStateObject(&first);
    ASSERT_TRUE(first);
    // A long run of balanced gets and releases must leave the object as it was.
    for (int round = 0; round < 3'000'000; ++round)
    {
        RefHolder<RefCounted> again;
        GetEmptyStateObject(&again);
    }
    // Released once too often: still the same live object.
    first->Release();
    // first still releases its own reference at the end of the test, so the object has to survive
    // a count that falls below its holders.
    first->Release();
    RefHolder<RefCounted> later;
    GetEmptyStateObject(&later);
    EXPECT_EQ(later, first);
    EXPECT_GT(later->GetRefCount(), -2);
}

} // namespace
