/*
 * Takes shaders from HLSL source or bytecode to bound state on the Direct3D 11 device. Compiling
 * yields parameter records, each with an offset or slot; setters use a record to write values,
 * textures, samplers or views into a constant block held in main memory. Commit then uploads a
 * changed block to the next of its buffers, and BindResources puts its tables into the slots of
 * one shader stage. Tests that need the standard pixel shader call MakeBlock before Block, and
 * many measure effects through a change counter that all blocks share.
 */
#include "dal/DAL_ConstantBuffer.h"
#include "dal/DAL_ResourceView.h"
#include "dal/DAL_StructuredBuffer.h"
#include "dal/DAL_Texture2D.h"
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"
#include "dal/Device_DX11/DAL_DX11_SamplerState.h"
#include "platform/HlslCompiler.h"
#include "support/BlockingJob.h"
#include "support/DX11TestDevice.h"
#include "support/StandInTexture2D.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// The registers are chosen with gaps: t3 makes a texture table of 4 entries and s1 a sampler table
// of 2. By HLSL packing each float of weights starts a new 16-byte row, so the array takes offsets
// 0, 16 and 32, tint starts at 48 and transform at 64.
constexpr const char* kPixelSource = R"(
    cbuffer Values : register(b0) { float weights[3]; float4 tint; float4x4 transform; };
    Texture2D colour : register(t3);
    SamplerState smp : register(s1);
    float4 main(float4 p : SV_Position, float2 uv : TEXCOORD1) : SV_Target
    {
        return colour.Sample(smp, uv) * tint * weights[2] + transform[0];
    })";

// A pixel shader whose only block holds a texture and a sampler.
constexpr const char* kTexturesOnlySource =
    "Texture2D t : register(t0); SamplerState s : register(s0);\n"
    "float4 main(float2 uv : TEXCOORD0) : SV_Target { return t.Sample(s, uv); }";

// Three inputs, the last with a semantic index, so that the lookup test can tell a semantic's name
// from its index.
constexpr const char* kVertexSource = R"(
    float4 main(float4 p : POSITION, float3 n : NORMAL, float2 uv : TEXCOORD1) : SV_Position
    { return p + n.x + uv.x; })";

// Gives each test a fresh device on a small headless window, and room for one pixel shader with
// its constant block. The shader and the block stay empty until MakeBlock is called.
class DX11ShadersTest : public DX11DeviceFixture
{
protected:
    void SetUp() override
    {
        device_ = CreateDX11Device(window_, 0, 0);
        ASSERT_NE(device_, nullptr);
    }

    DAL_DX11_Device& Dx11() { return AsDX11(device_); }

    // Gives an empty holder when the source does not compile, so callers test the result before
    // using it.
    RefHolder<DAL_PixelShader> Pixel(const char* source = kPixelSource)
    {
        RefHolder<DAL_PixelShader> shader;
        device_->CreatePixelShader(&shader, source);
        return shader;
    }

    // The pixel shader of kPixelSource with its constant block 0.
    void MakeBlock()
    {
        // A failed ASSERT here returns from this helper alone. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE, without which they would go on to dereference an empty holder.
        shader_ = Pixel();
        ASSERT_TRUE(shader_);
        shader_->CreateConstantBlock(&holder_, 0);
        ASSERT_TRUE(holder_);
    }
    // Needs a successful MakeBlock first, since the holder is dereferenced without a check.
    DAL_DX11_ConstantBuffer& Block() { return static_cast<DAL_DX11_ConstantBuffer&>(*holder_); }

    // Compiles outside the device, giving bytes for the path that takes ready bytecode. The
    // compiler returns 32-bit words, hence the multiplication by four, and they are copied because
    // the result dies with this function.
    static std::vector<std::uint8_t> Bytecode(const char* source, HlslCompiler::Stage stage)
    {
        const HlslCompiler::Result result = HlslCompiler::Compile(source, stage, {{"DAL_DX11", "1"}}, {});
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(result.code.data());
        return {bytes, bytes + result.code.size() * sizeof(std::uint32_t)};
    }

    // Members are destroyed from last to first: the block, then the shader, then the device, then
    // the window. Keep this order, so that nothing outlives what it was made from.
    DAL_HeadlessWindow window_{32, 32};
    DevicePtr device_;
    RefHolder<DAL_PixelShader> shader_;
    DAL_Shader::BlockHolder holder_;
};

// Reads four bytes at a byte offset; offset + 4 must not pass the block's size, which is not
// checked here. Copying avoids reading a float through a byte pointer.
float FloatAt(const DAL_DX11_ConstantBuffer& block, std::uint32_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, block.GetData() + offset, sizeof(value));
    return value;
}
} // namespace

TEST_F(DX11ShadersTest, ASyntaxErrorGivesAnEmptyHolderAndALogLine)
{
    // The error stream is captured before the compile and read right after it, so the log line is
    // both checked and kept out of the test's output.
    testing::internal::CaptureStderr();
    RefHolder<DAL_VertexShader> shader;
    device_->CreateVertexShader(&shader, "float4 main(float4 p : POSITION) : SV_Position { return p +; }");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(shader);
    EXPECT_NE(log.find("vertex shader does not compile"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR"), std::string::npos) << log;
    // A shader that failed must not stay in the device's list, where a later request for the same
    // source could find it.
    EXPECT_EQ(Dx11().GetShaders<DAL_DX11_VertexShader>().Count(), 0u);
}

TEST_F(DX11ShadersTest, BytecodeThatIsNoModuleGivesAnEmptyHolderAndALogLine)
{
    // Eight bytes with another format's signature: they do not begin with SPIR-V's magic number
    // and are shorter than its header of five words.
    const std::uint8_t container[] = {'D', 'X', 'B', 'C', 0, 0, 0, 0};
    testing::internal::CaptureStderr();
    RefHolder<DAL_PixelShader> shader;
    device_->CreatePixelShaderFromBytecode(&shader, container, sizeof(container));
    EXPECT_FALSE(shader);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a SPIR-V module"), std::string::npos);
}

TEST_F(DX11ShadersTest, SourceAndItsBytecodeGiveEqualTablesAndAreCachedApart)
{
    const RefHolder<DAL_PixelShader> fromSource = Pixel();
    ASSERT_TRUE(fromSource);
    // The same source a second time gives the same object, so the cache answered instead of a new
    // shader.
    EXPECT_EQ(Pixel(), fromSource);
    const std::vector<std::uint8_t> bytes = Bytecode(kPixelSource, HlslCompiler::Stage::Pixel);
    RefHolder<DAL_PixelShader> fromBytes;
    device_->CreatePixelShaderFromBytecode(&fromBytes, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_TRUE(fromBytes);
    // The bytecode comes from the same text, yet it is a different shader object: the two ways of
    // creation do not find each other's entries.
    EXPECT_NE(fromBytes, fromSource);
    EXPECT_EQ(fromBytes->GetKind(), DAL_KIND_PIXELSHADER);

    // The counts must agree before the loop, because it walks by the first shader's count and an
    // index past the second one's end would give a null record.
    ASSERT_EQ(fromBytes->GetParameterCount(), fromSource->GetParameterCount());
    ASSERT_EQ(fromBytes->GetConstantBlockCount(), fromSource->GetConstantBlockCount());
    for (std::uint32_t i = 0; i < fromSource->GetParameterCount(); ++i)
    {
        const DAL_ShaderParameter* a = fromSource->GetParameter(i);
        const DAL_ShaderParameter* b = fromBytes->GetParameter(i);
        EXPECT_STREQ(a->name.CStr(), b->name.CStr());
        EXPECT_EQ(a->type, b->type);
        EXPECT_EQ(a->offset, b->offset);
        EXPECT_EQ(a->block, b->block);
        EXPECT_EQ(a->count, b->count);
    }
}

TEST_F(DX11ShadersTest, LookupsAreExactAndAnswerNullRecords)
{
    const RefHolder<DAL_PixelShader> shader = Pixel();
    ASSERT_TRUE(shader);
    EXPECT_NE(shader->FindParameter("tint"), nullptr);
    // The near misses cover a difference in case and a mere prefix; neither may match tint.
    EXPECT_EQ(shader->FindParameter("Tint"), nullptr);
    EXPECT_EQ(shader->FindParameter("tin"), nullptr);
    // The count itself is the first index out of range, and it answers null.
    EXPECT_EQ(shader->GetParameter(shader->GetParameterCount()), nullptr);
    // Each getter accepts a null record and gives its own answer for it: the unsupported type, -1
    // for numbers, null for strings. A failed FindParameter can therefore be passed straight on.
    EXPECT_EQ(shader->GetParameterType(nullptr), DAL_PARAM_UNSUPPORTED);
    EXPECT_EQ(shader->GetParameterElements(nullptr), -1);
    EXPECT_EQ(shader->GetParameterBlock(nullptr), -1);
    EXPECT_EQ(shader->GetParameterOffset(nullptr), -1);
    EXPECT_EQ(shader->GetParameterName(nullptr), nullptr);
    EXPECT_EQ(shader->GetAttributeSemantic(nullptr), nullptr);
    // For a texture the record's offset is a slot number and not a byte offset: register t3 gives
    // 3.
    EXPECT_EQ(shader->GetParameterOffset(shader->FindParameter("colour")), 3);

    RefHolder<DAL_VertexShader> vertex;
    device_->CreateVertexShader(&vertex, kVertexSource);
    ASSERT_TRUE(vertex);
    ASSERT_EQ(vertex->GetAttributeCount(), 3u);
    // The name is numbered by the attribute's place, 02 for the third, while the semantic comes
    // from the source without its index: TEXCOORD1 gives TEXCOORD.
    EXPECT_STREQ(vertex->GetAttributeName(vertex->GetAttribute(2)), "INAttr_02");
    EXPECT_STREQ(vertex->GetAttributeSemantic(vertex->GetAttribute(2)), "TEXCOORD");
    EXPECT_NE(static_cast<DAL_DX11_VertexShader&>(*vertex).GetCode().GetInputSignatureId(), 0u);
}

TEST_F(DX11ShadersTest, SettersWriteTheBlockAtTheRecordsOffset)
{
    ASSERT_NO_FATAL_FAILURE(MakeBlock());
    const RefHolder<DAL_PixelShader>& shader = shader_;
    const DAL_Shader::BlockHolder& holder = holder_;
    const DAL_DX11_ConstantBuffer& block = Block();
    EXPECT_EQ(block.GetIndex(), 0u);
    // A table reaches up to the highest register used, not the number of resources: one texture at
    // t3 needs 4 entries, one sampler at s1 needs 2.
    EXPECT_EQ(block.GetTextures().size(), 4u);
    EXPECT_EQ(block.GetSamplers().size(), 2u);

    const DAL_ShaderParameter* weights = shader->FindParameter("weights");
    ASSERT_NE(weights, nullptr);
    const float values[] = {1.0f, 2.0f, 3.0f};
    // The counter is shared and does not start at zero for a test, so only differences from a
    // stored value are compared.
    const std::uint32_t before = DAL_GetConstantChangeCounter();
    shader->SetFloatArray(holder, weights, values, 3);
    // One change is counted for each of the three elements written, not one for the call.
    EXPECT_EQ(DAL_GetConstantChangeCounter() - before, 3u);
    // The three floats are packed in the caller's array but lie 16 bytes apart in the block, as
    // HLSL lays out arrays.
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(FloatAt(block, weights->offset + 16 * i), values[i]);

    // SetRaw copies no more than the parameter holds.
    const DAL_ShaderParameter* tint = shader->FindParameter("tint");
    ASSERT_NE(tint, nullptr);
    // 32 floats are 128 bytes, while tint holds 16. The float at +12 is the last inside it and
    // must be 7; the one at +16 belongs to transform and must still be 0.
    std::vector<float> many(32, 7.0f);
    shader->SetRaw(holder, tint, many.data(), static_cast<std::uint32_t>(many.size() * sizeof(float)));
    EXPECT_EQ(FloatAt(block, tint->offset + 12), 7.0f);
    EXPECT_EQ(FloatAt(block, tint->offset + 16), 0.0f);

    // A write past the block's end is ignored whole.
    const std::uint32_t unchanged = DAL_GetConstantChangeCounter();
    // 64 floats make four matrices, 256 bytes, against the one matrix of 64 bytes that transform
    // holds at the end of the block.
    std::vector<float> matrices(64, 1.0f);
    shader->SetMatrixArray(holder, shader->FindParameter("transform"), matrices.data(), 4);
    // A count of zero is no change either, so the counter must not move although the record and
    // the data are valid.
    shader->SetVectorArray(holder, tint, matrices.data(), 0);
    EXPECT_EQ(DAL_GetConstantChangeCounter(), unchanged);
}

TEST_F(DX11ShadersTest, BlocksExistOnlyForListedIndicesAndLeaveTheShaderWhenReleased)
{
    const RefHolder<DAL_PixelShader> shader = Pixel();
    ASSERT_TRUE(shader);
    DAL_Shader::BlockHolder missing;
    // The source uses register b0 alone, so index 1 is not among its blocks and the holder stays
    // empty.
    shader->CreateConstantBlock(&missing, 1);
    EXPECT_FALSE(missing);

    RefHolder<DAL_PixelShader> plain =
        Pixel(kTexturesOnlySource);
    ASSERT_TRUE(plain);
    DAL_Shader::BlockHolder textures;
    plain->CreateConstantBlock(&textures, 0);
    ASSERT_TRUE(textures);
    // With no constants declared, the block exists just to carry the texture and sampler tables,
    // and its size is 0.
    EXPECT_EQ(textures->GetSize(), 0u);
    // The shader's code is shared with plain, which must stay held while this reference is in use.
    const auto& code = static_cast<DAL_DX11_PixelShader&>(*plain).GetCode();
    EXPECT_EQ(code.GetBlockCount(), 1u);
    // This holder was the block's last reference; the block must take itself off the list kept
    // with the shader's code, or that list would point to a dead object.
    textures.Release();
    EXPECT_EQ(code.GetBlockCount(), 0u);
}

// Include names are shader text: either slash, never out of the root.
TEST_F(DX11ShadersTest, IncludesOpenUnderTheRootAndNeverAboveIt)
{
    // mkdtemp writes the final name over the Xs in place, so this must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/tolv-includes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string outside = pattern;
    const std::string root = outside + "/root";
    std::filesystem::create_directories(root + "/shaders");
    std::ofstream(root + "/shaders/common.hlsl") << "float4 Tint() { return float4(1, 0, 0, 1); }\n";
    // The file above the root really exists and would compile. Both attempts below can therefore
    // fail only because the path is turned away, not because nothing is there.
    std::ofstream(outside + "/secret.hlsl") << "float4 Tint() { return 0; }\n";
    GetResourceManager().SetRootFolder(String((root + "/").c_str()));

    // After C++ unescaping, the shader text has a single backslash between folder and file, which
    // must open the same file as a forward slash.
    EXPECT_TRUE(Pixel("#include \"shaders\\common.hlsl\"\nfloat4 main() : SV_Target { return Tint(); }"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Pixel("#include \"..\\secret.hlsl\"\nfloat4 main() : SV_Target { return Tint(); }"));
    // This path starts inside the root and climbs out later: shaders, up to root, up again to the
    // outer folder. A check on the first component alone would let it through.
    EXPECT_FALSE(Pixel("#include \"shaders/../../secret.hlsl\"\nfloat4 main() : SV_Target { return Tint(); }"));
    testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(outside);
}

TEST_F(DX11ShadersTest, TexturesAndSamplersGoToTheSlotsOfTheirRecords)
{
    ASSERT_NO_FATAL_FAILURE(MakeBlock());
    const RefHolder<DAL_PixelShader>& shader = shader_;
    const DAL_Shader::BlockHolder& holder = holder_;
    const DAL_DX11_ConstantBuffer& block = Block();
    RefHolder<DAL_SamplerState> sampler;
    device_->CreateSamplerState(&sampler);
    RefHolder<DAL_Texture2D> plain;
    device_->CreateTexture2DPlain(&plain, 4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, 0);
    ASSERT_TRUE(plain);
    // The texture moves to a holder of the base type and the first holder is released, so the test
    // keeps exactly one reference. The count of 1 at the end depends on this.
    const RefHolder<DAL_Texture> texture(plain);
    plain.Release();

    const std::uint32_t before = DAL_GetConstantChangeCounter();
    shader->SetSampler(holder, shader->FindParameter("smp"), sampler);
    shader->SetTexture(holder, shader->FindParameter("colour"), texture);
    EXPECT_EQ(DAL_GetConstantChangeCounter() - before, 2u);
    // The sampler goes to entry 1 and the texture to entry 3, the slots of registers s1 and t3,
    // whatever the order of the calls.
    EXPECT_EQ(block.GetSamplers()[1].Get(), sampler.Get());
    EXPECT_EQ(block.GetTextures()[3].Get(), texture.Get());

    // A record whose slot lies past the block's tables changes nothing.
    DAL_ShaderParameter farSlot = *shader->FindParameter("colour");
    // The texture table has 4 entries, so slot 3 is the last and 4 is the first one past it. A
    // copy of the record is changed, leaving the shader's own as it was.
    farSlot.offset = 4;
    shader->SetTexture(holder, &farSlot, texture);
    shader->SetTexture(holder, nullptr, texture);
    // Still 2: neither the slot out of range nor the null record counted as a change.
    EXPECT_EQ(DAL_GetConstantChangeCounter() - before, 2u);

    holder->ClearBindings();
    EXPECT_FALSE(block.GetTextures()[3]);
    // Clearing must give up the block's reference as well as empty the slot, which leaves the
    // local holder alone.
    EXPECT_EQ(texture->GetRefCount(), 1);
}

TEST_F(DX11ShadersTest, ResourceViewsGoToTextureSlotsWhenReadAndUnorderedSlotsWhenWritten)
{
    RefHolder<DAL_ComputeShader> shader;
    // Input at t1 and output at u2 use different slot numbers, so a view put into the wrong table
    // or slot would show.
    device_->CreateComputeShader(&shader, R"(
        StructuredBuffer<float> inValues : register(t1);
        RWStructuredBuffer<float> outValues : register(u2);
        [numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID) { outValues[id.x] = inValues[id.x]; })");
    ASSERT_TRUE(shader);
    DAL_Shader::BlockHolder holder;
    shader->CreateConstantBlock(&holder, 0);
    ASSERT_TRUE(holder);
    const auto& block = static_cast<const DAL_DX11_ConstantBuffer&>(*holder);
    RefHolder<DAL_StructuredBuffer> values;
    // One buffer serves both views, so the kind of view is the sole difference between the calls
    // below.
    device_->CreateStructuredBuffer(&values, 4, 4, false, false, 1, 0, nullptr);
    RefHolder<DAL_ResourceView> read;
    device_->CreateResourceView(&read, RefHolder<DAL_Resource>(values), true, 0);
    RefHolder<DAL_ResourceView> written;
    device_->CreateResourceView(&written, RefHolder<DAL_Resource>(values), false, 0);
    ASSERT_TRUE(read && written);
    const DAL_ShaderParameter* in = shader->FindParameter("inValues");
    const DAL_ShaderParameter* out = shader->FindParameter("outValues");
    ASSERT_TRUE(in && out);

    // A view of the other kind than the record asks for is passed over.
    shader->SetResourceView(holder, in, written);
    // The two views are swapped on purpose here; both slots must still be empty before the
    // matching calls are made.
    shader->SetResourceView(holder, out, read);
    EXPECT_FALSE(block.GetTextures()[1]);
    EXPECT_FALSE(block.GetUnorderedAccessViews()[2]);
    shader->SetResourceView(holder, in, read);
    shader->SetResourceView(holder, out, written);
    EXPECT_EQ(block.GetTextures()[1].Get(), read.Get());
    EXPECT_EQ(block.GetUnorderedAccessViews()[2].Get(), written.Get());
}

TEST_F(DX11ShadersTest, WritesUploadOnceIntoTheNextOfFourBuffers)
{
    ASSERT_NO_FATAL_FAILURE(MakeBlock());
    DAL_DX11_ConstantBuffer& block = Block();
    ASSERT_TRUE(block.HasBuffers());
    d3d11::DeviceContext& context = Dx11().GetImmediateContext();
    const DAL_ShaderParameter* tint = shader_->FindParameter("tint");

    const float first[4] = {1, 2, 3, 4};
    const float second[4] = {5, 6, 7, 8};
    // The setters change main memory alone. Two writes before one Commit must cost one upload and
    // leave the second value in place.
    shader_->SetFloat4(holder_, tint, first);
    shader_->SetFloat4(holder_, tint, second);
    block.Commit(context);
    // The block begins at buffer 0 and moves on before it writes, so the first upload lands in
    // buffer 1.
    EXPECT_EQ(block.GetCurrentBuffer(), 1u);
    EXPECT_EQ(std::memcmp(block.GetD3DBuffer()->GetMemory(), block.GetData(), block.GetSize()), 0);
    EXPECT_EQ(FloatAt(block, static_cast<std::uint32_t>(tint->offset)), 5.0f);
    block.Commit(context);
    EXPECT_EQ(block.GetCurrentBuffer(), 1u) << "a clean block uploads nothing";

    std::vector<std::uint32_t> used;
    // Every round writes first, since a block without changes is not uploaded. Starting from
    // buffer 1, the uploads go to 2 and 3, wrap to 0, and reach 1 again.
    for (int upload = 0; upload < 4; ++upload)
    {
        shader_->SetFloat4(holder_, tint, first);
        block.Commit(context);
        used.push_back(block.GetCurrentBuffer());
    }
    EXPECT_EQ(used, (std::vector<std::uint32_t>{2, 3, 0, 1}));
}

TEST_F(DX11ShadersTest, ABlockOfSizeZeroHasNoBuffersAndStillBindsItsTables)
{
    RefHolder<DAL_PixelShader> plain =
        Pixel(kTexturesOnlySource);
    ASSERT_TRUE(plain);
    DAL_Shader::BlockHolder holder;
    plain->CreateConstantBlock(&holder, 0);
    ASSERT_TRUE(holder);
    auto& block = static_cast<DAL_DX11_ConstantBuffer&>(*holder);
    EXPECT_FALSE(block.HasBuffers());
    // Committing must be harmless without buffers: there is nothing to upload and no Direct3D
    // buffer to hand out.
    block.Commit(Dx11().GetImmediateContext());
    EXPECT_EQ(block.GetD3DBuffer(), nullptr);

    RefHolder<DAL_SamplerState> sampler;
    device_->CreateSamplerState(&sampler);
    plain->SetSampler(holder, plain->FindParameter("s"), sampler);
    d3d11::DeviceContext& context = Dx11().GetImmediateContext();
    block.BindResources(context, d3d11::ShaderStage::Pixel);
    const d3d11::SamplerState* bound = context.Bindings(d3d11::ShaderStage::Pixel).GetSampler(0);
    EXPECT_NE(bound, nullptr) << "a sampler without its Direct3D object makes it when bound";
    // The binding must use the very state object the sampler now keeps, not one made just for this
    // call.
    EXPECT_EQ(bound, static_cast<DAL_DX11_SamplerState&>(*sampler).GetD3DState());
    // Binding for the pixel stage must leave the vertex stage's slots alone.
    EXPECT_EQ(context.Bindings(d3d11::ShaderStage::Vertex).GetSampler(0), nullptr);
}

// Binding replaces every slot: a ready texture gives its view, a texture
// still loading and a resource that offers no view give null, and slots
// past the tables are emptied.
TEST_F(DX11ShadersTest, BindingSetsViewsOfReadyTexturesOnlyAndClearsTheRest)
{
    ASSERT_NO_FATAL_FAILURE(MakeBlock());
    DAL_DX11_ConstantBuffer& block = Block();
    d3d11::DeviceContext& context = Dx11().GetImmediateContext();
    d3d11::StageBindings& pixel = context.Bindings(d3d11::ShaderStage::Pixel);
    const DAL_ShaderParameter* colour = shader_->FindParameter("colour");

    RefHolder<DAL_Texture2D> ready;
    device_->CreateTexture2D(&ready, 4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0, 0);
    ASSERT_TRUE(ready);
    shader_->SetTexture(holder_, colour, RefHolder<DAL_Texture>(ready));
    block.BindResources(context, d3d11::ShaderStage::Pixel);
    ASSERT_NE(pixel.GetShaderResource(3), nullptr);
    // The shader uses slot 3 alone; the unused entries below it are bound as null.
    EXPECT_EQ(pixel.GetShaderResource(0), nullptr);

    // A shared pointer is copied here, so the view stays alive for the next step. Slot 100 lies
    // far past the block's table of 4 entries, and the next bind has to empty it.
    const std::shared_ptr<d3d11::ShaderResourceView> stale = pixel.GetShaderResource(3);
    pixel.SetShaderResources(100, 1, &stale);
    BlockingJob blocker;
    // The loader must be held before the load is requested. Otherwise the texture could become
    // ready early, and the test would no longer see one that is still loading.
    blocker.HoldLoader();
    RefHolder<DAL_Texture2D> loading;
    device_->LoadTexture2D(&loading, "textures/never-there.dds", false, true);
    ASSERT_TRUE(loading);
    ASSERT_FALSE(loading->IsReady());
    shader_->SetTexture(holder_, colour, RefHolder<DAL_Texture>(loading));
    block.BindResources(context, d3d11::ShaderStage::Pixel);
    EXPECT_EQ(pixel.GetShaderResource(3), nullptr);
    EXPECT_EQ(pixel.GetShaderResource(100), nullptr);
    // The loader is let go once the checks that need an unfinished texture are done.
    blocker.Open();

    const RefHolder<DAL_Texture> foreign = RefHolder<DAL_Texture>::Adopt(new StandInTexture2D(nullptr, 0, false));
    shader_->SetTexture(holder_, colour, foreign);
    block.BindResources(context, d3d11::ShaderStage::Pixel);
    EXPECT_EQ(pixel.GetShaderResource(3), nullptr);
}
