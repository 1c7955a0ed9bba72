/*
 * Covers the four pipeline state objects (rasterizer, depth-stencil, sampler and blend) from their
 * defaults to their release. Setters translate engine numbers into a Direct3D description that the
 * tests read directly, and getters translate it back. Create then freezes the description and
 * fetches a Direct3D object from a cache on the device, where equal descriptions meet. For that
 * reason the tests call the setters before Create, and use later calls to show that they are
 * ignored.
 */
#include "dal/Device_DX11/DAL_DX11_BlendState.h"
#include "dal/Device_DX11/DAL_DX11_DepthStencilState.h"
#include "dal/Device_DX11/DAL_DX11_RasterizerState.h"
#include "dal/Device_DX11/DAL_DX11_SamplerState.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
class DX11PipelineStatesTest : public DX11DeviceFixture
{
protected:
    void SetUp() override
    {
        device_ = CreateDX11Device(window_, 0, 0);
        ASSERT_NE(device_, nullptr);
    }

    // Takes the device's create method as a member pointer and deduces Interface from it, so one
    // body serves the four kinds of state. A failed creation would give an empty holder, which the
    // tests do not check before use.
    template <typename Interface>
    RefHolder<Interface> Make(DAL_Device::Out<Interface> (DAL_Device::*create)(DAL_Device::Out<Interface>))
    {
        RefHolder<Interface> state;
        (device_.get()->*create)(&state);
        return state;
    }
    RefHolder<DAL_RasterizerState> Rasterizer() { return Make(&DAL_Device::CreateRasterizerState); }
    RefHolder<DAL_DepthStencilState> DepthStencil() { return Make(&DAL_Device::CreateDepthStencilState); }
    RefHolder<DAL_SamplerState> Sampler() { return Make(&DAL_Device::CreateSamplerState); }
    RefHolder<DAL_BlendState> Blend() { return Make(&DAL_Device::CreateBlendState); }

    // The cast is unchecked at run time, so State has to be the Direct3D 11 class behind
    // Interface. The result is a reference into the held object and is good only while a holder
    // keeps that object alive.
    template <typename State, typename Interface>
    static const State& As(const RefHolder<Interface>& state)
    {
        return static_cast<const State&>(*state);
    }

    // Declared before device_, so the window outlives the device created on it.
    DAL_HeadlessWindow window_{16, 16};
    DevicePtr device_;
};

// One row of a translation table. The value read back differs from the engine value where the
// input is out of range and falls back to a default.
struct Mapping
{
    std::uint32_t engine;
    std::uint32_t d3d;
    // What the getter gives back.
    std::uint32_t read;
};
} // namespace

TEST_F(DX11PipelineStatesTest, NewStatesCarryTheirDefaults)
{
    RefHolder<DAL_RasterizerState> rasterizer = Rasterizer();
    const d3d11::RasterizerDesc& raster = As<DAL_DX11_RasterizerState>(rasterizer).GetDescription();
    EXPECT_EQ(raster.fillMode, d3d11::kFillSolid);
    EXPECT_EQ(raster.cullMode, d3d11::kCullNone);
    EXPECT_EQ(raster.frontCounterClockwise, 0);
    EXPECT_EQ(raster.depthClipEnable, 1);
    EXPECT_EQ(raster.scissorEnable, 0);
    EXPECT_EQ(raster.multisampleEnable, 1);
    EXPECT_EQ(raster.antialiasedLineEnable, 1);

    RefHolder<DAL_DepthStencilState> depth = DepthStencil();
    const d3d11::DepthStencilDesc& depthDesc = As<DAL_DX11_DepthStencilState>(depth).GetDescription();
    EXPECT_EQ(depthDesc.depthEnable, 0);
    EXPECT_EQ(depthDesc.depthWriteMask, d3d11::kDepthWriteMaskZero);
    EXPECT_EQ(depthDesc.depthFunc, d3d11::kComparisonAlways);
    EXPECT_EQ(depthDesc.stencilReadMask, 255);
    EXPECT_EQ(depthDesc.backFace.stencilPassOp, d3d11::kStencilOpKeep);
    EXPECT_EQ(depthDesc.backFace.stencilFunc, d3d11::kComparisonAlways);

    RefHolder<DAL_SamplerState> sampler = Sampler();
    const d3d11::SamplerDesc& samplerDesc = As<DAL_DX11_SamplerState>(sampler).GetDescription();
    EXPECT_EQ(samplerDesc.filter, d3d11::kFilterMinLinear | d3d11::kFilterMagLinear | d3d11::kFilterMipLinear);
    EXPECT_EQ(samplerDesc.addressW, d3d11::kAddressWrap);
    EXPECT_EQ(samplerDesc.maxAnisotropy, 1u);
    EXPECT_EQ(samplerDesc.comparisonFunc, d3d11::kComparisonNever);
    EXPECT_EQ(samplerDesc.borderColour[3], 1.0f);
    // For float, min() is the smallest positive value, so lowest() is needed to leave the level of
    // detail unbounded below.
    EXPECT_EQ(samplerDesc.minLOD, std::numeric_limits<float>::lowest());
    EXPECT_EQ(samplerDesc.maxLOD, std::numeric_limits<float>::max());
    std::uint32_t filter = 0;
    // Linear filtering reads back as engine value 2, not as the Direct3D filter bits checked
    // above.
    sampler->GetMipFilter(&filter);
    EXPECT_EQ(filter, 2u);

    RefHolder<DAL_BlendState> blend = Blend();
    // Each render target carries its own blend settings, so the defaults have to be present in the
    // whole array and not just in target 0.
    for (const d3d11::RenderTargetBlendDesc& target : As<DAL_DX11_BlendState>(blend).GetDescription().renderTarget)
    {
        EXPECT_EQ(target.blendEnable, 0);
        EXPECT_EQ(target.sourceBlend, d3d11::kBlendSourceAlpha);
        EXPECT_EQ(target.destinationBlend, d3d11::kBlendInverseSourceAlpha);
        EXPECT_EQ(target.sourceBlendAlpha, d3d11::kBlendOne);
        EXPECT_EQ(target.destinationBlendAlpha, d3d11::kBlendZero);
        EXPECT_EQ(target.renderTargetWriteMask, d3d11::kColourWriteAll);
    }
}

TEST_F(DX11PipelineStatesTest, RasterizerValuesMapToDirect3DAndBack)
{
    // The last row of each table is out of range. Cull mode 5 is stored as none and reads back as
    // 0, so the getter returns the value that took effect and not the number passed in.
    const Mapping culls[] = {{0, d3d11::kCullNone, 0}, {1, d3d11::kCullFront, 1}, {2, d3d11::kCullBack, 2},
                             {5, d3d11::kCullNone, 0}};
    for (const Mapping& test : culls)
    {
        RefHolder<DAL_RasterizerState> state = Rasterizer();
        state->SetCullMode(test.engine);
        // 99 is no valid answer in these tables, so a getter that writes nothing is caught.
        std::uint32_t read = 99;
        state->GetCullMode(&read);
        EXPECT_EQ(As<DAL_DX11_RasterizerState>(state).GetDescription().cullMode, test.d3d) << test.engine;
        EXPECT_EQ(read, test.read) << test.engine;
    }
    // The fallback is not always the first entry: fill mode 7 becomes solid, engine value 1, while
    // 0 means wireframe.
    const Mapping fills[] = {{0, d3d11::kFillWireframe, 0}, {1, d3d11::kFillSolid, 1}, {7, d3d11::kFillSolid, 1}};
    for (const Mapping& test : fills)
    {
        RefHolder<DAL_RasterizerState> state = Rasterizer();
        state->SetFillMode(test.engine);
        std::uint32_t read = 99;
        state->GetFillMode(&read);
        EXPECT_EQ(As<DAL_DX11_RasterizerState>(state).GetDescription().fillMode, test.d3d) << test.engine;
        EXPECT_EQ(read, test.read) << test.engine;
    }
    RefHolder<DAL_RasterizerState> state = Rasterizer();
    // The multisample switch carries antialiased lines with it: both are on by default, and
    // turning off the first has to turn off the second.
    state->SetMultisampleEnable(false);
    // The three values differ from one another, so a mix-up of bias, clamp and slope between
    // setter and getter would show.
    state->SetDepthBias(-4, 0.5f, 2.0f);
    EXPECT_EQ(As<DAL_DX11_RasterizerState>(state).GetDescription().antialiasedLineEnable, 0);
    std::int32_t bias = 0;
    float clamp = 0.0f;
    float slope = 0.0f;
    state->GetDepthBias(&bias, &clamp, &slope);
    EXPECT_EQ(bias, -4);
    EXPECT_EQ(clamp, 0.5f);
    EXPECT_EQ(slope, 2.0f);
}

TEST_F(DX11PipelineStatesTest, ComparisonsAndStencilOperationsMapToDirect3DAndBack)
{
    // The engine's order is not Direct3D's: always comes second here and last there, so the
    // translation needs a table and not an offset. The out-of-range 9 falls back to always and
    // reads back as 1.
    const Mapping comparisons[] = {
        {0, d3d11::kComparisonNever, 0},     {1, d3d11::kComparisonAlways, 1},    {2, d3d11::kComparisonLess, 2},
        {3, d3d11::kComparisonLessEqual, 3}, {4, d3d11::kComparisonEqual, 4},     {5, d3d11::kComparisonNotEqual, 5},
        {6, d3d11::kComparisonGreater, 6},   {7, d3d11::kComparisonGreaterEqual, 7}, {9, d3d11::kComparisonAlways, 1},
    };
    for (const Mapping& test : comparisons)
    {
        RefHolder<DAL_DepthStencilState> state = DepthStencil();
        state->SetDepth(true, true, test.engine);
        // The same number goes in as the depth and the back-face stencil comparison, since both
        // must follow the same translation.
        state->SetStencilBack(0, 0, 0, test.engine);
        bool enable = false;
        bool write = false;
        std::uint32_t read = 99;
        state->GetDepth(&enable, &write, &read);
        const d3d11::DepthStencilDesc& desc = As<DAL_DX11_DepthStencilState>(state).GetDescription();
        EXPECT_EQ(desc.depthFunc, test.d3d) << test.engine;
        EXPECT_EQ(desc.backFace.stencilFunc, test.d3d) << test.engine;
        EXPECT_EQ(read, test.read) << test.engine;
        EXPECT_TRUE(write);
    }
    // Operations 0 to 7 are Direct3D's values less one, so 7 maps to 8. The loop runs one step
    // further: 8 is out of range, becomes keep and reads back as 0.
    for (std::uint32_t operation = 0; operation <= 8; ++operation)
    {
        RefHolder<DAL_DepthStencilState> state = DepthStencil();
        // SetStencilOps sets both faces at once. The back face is checked in the description and
        // the front face through its getter, so leaving either one out would fail.
        state->SetStencilOps(operation, 0, operation, 2);
        std::uint32_t fail = 99;
        std::uint32_t depthFail = 99;
        std::uint32_t pass = 99;
        std::uint32_t comparison = 99;
        state->GetStencilFront(&fail, &depthFail, &pass, &comparison);
        const std::uint32_t d3d = operation < 8 ? operation + 1 : d3d11::kStencilOpKeep;
        EXPECT_EQ(As<DAL_DX11_DepthStencilState>(state).GetDescription().backFace.stencilFailOp, d3d);
        EXPECT_EQ(fail, operation < 8 ? operation : 0u);
        EXPECT_EQ(comparison, 2u);
    }
    RefHolder<DAL_DepthStencilState> state = DepthStencil();
    state->SetDepth(true, false, 2);
    bool enable = false;
    // Starts as the opposite of the expected answer, so the false below has to come from the
    // getter.
    bool write = true;
    std::uint32_t comparison = 0;
    state->GetDepth(&enable, &write, &comparison);
    EXPECT_TRUE(enable);
    EXPECT_FALSE(write);
}

TEST_F(DX11PipelineStatesTest, BlendFactorsAndOperationsMapToDirect3DAndStrayTargetsAndMasksAreIgnored)
{
    // Factor 13 is one past the end and falls back to zero, just as operation 5 in the next table
    // falls back to add.
    const Mapping factors[] = {
        {0, d3d11::kBlendZero, 0},
        {1, d3d11::kBlendOne, 1},
        {2, d3d11::kBlendSourceColour, 2},
        {3, d3d11::kBlendInverseSourceColour, 3},
        {4, d3d11::kBlendSourceAlpha, 4},
        {5, d3d11::kBlendInverseSourceAlpha, 5},
        {6, d3d11::kBlendDestinationColour, 6},
        {7, d3d11::kBlendInverseDestinationColour, 7},
        {8, d3d11::kBlendDestinationAlpha, 8},
        {9, d3d11::kBlendInverseDestinationAlpha, 9},
        {10, d3d11::kBlendFactor, 10},
        {11, d3d11::kBlendInverseFactor, 11},
        {12, d3d11::kBlendSourceAlphaSaturated, 12},
        {13, d3d11::kBlendZero, 0},
    };
    const Mapping operations[] = {{0, d3d11::kBlendOpAdd, 0},          {1, d3d11::kBlendOpSubtract, 1},
                                  {2, d3d11::kBlendOpReverseSubtract, 2}, {3, d3d11::kBlendOpMin, 3},
                                  {4, d3d11::kBlendOpMax, 4},          {5, d3d11::kBlendOpAdd, 0}};
    RefHolder<DAL_BlendState> state = Blend();
    // A reference to the live description, so it shows each later change without being fetched
    // again.
    const d3d11::BlendDesc& desc = As<DAL_DX11_BlendState>(state).GetDescription();
    for (const Mapping& factor : factors)
    {
        for (const Mapping& operation : operations)
        {
            // Target 7 is the last of the eight, so the 14 * 6 = 84 combinations also check the
            // upper end of the index range.
            state->SetColourBlend(7, factor.engine, 1, operation.engine);
            std::uint32_t source = 99;
            std::uint32_t destination = 99;
            std::uint32_t read = 99;
            state->GetColourBlend(7, &source, &destination, &read);
            EXPECT_EQ(desc.renderTarget[7].sourceBlend, factor.d3d) << factor.engine;
            EXPECT_EQ(desc.renderTarget[7].blendOp, operation.d3d) << operation.engine;
            EXPECT_EQ(source, factor.read);
            EXPECT_EQ(read, operation.read);
        }
    }

    // This has to be a copy: desc refers to the live description and would otherwise be compared
    // with itself.
    const d3d11::BlendDesc before = desc;
    state->SetBlendEnable(8, true);
    state->SetColourBlend(8, 1, 1, 1);
    // A write mask has four bits, one for each colour channel, so 15 is the largest and 16 is
    // refused whole, not cut down to 0. Target 8 in the two calls before is likewise one past the
    // last index.
    state->SetWriteMask(0, 16);
    EXPECT_EQ(std::memcmp(&before, &desc, sizeof(desc)), 0);
    // For a target out of range the getters leave their outputs alone, so both variables must keep
    // these starting values. A caller therefore has to initialise what it passes in.
    bool enable = true;
    std::uint32_t mask = 99;
    state->GetBlendEnable(8, &enable);
    state->GetWriteMask(8, &mask);
    EXPECT_TRUE(enable);
    EXPECT_EQ(mask, 99u);
    // A mask in range does get through, so the unchanged bytes above are not the work of a setter
    // that does nothing.
    state->SetWriteMask(0, 5);
    state->GetWriteMask(0, &mask);
    EXPECT_EQ(mask, 5u);
}

TEST_F(DX11PipelineStatesTest, SamplerFiltersComeFromTheThreeFiltersAndTheComparison)
{
    struct Case
    {
        std::uint32_t minFilter, magFilter, mipFilter, comparison, filter;
    };
    // Linear adds 0x10 for min, 0x04 for mag and 0x01 for mip, so 2, 1, 2 gives 0x11. A 3 in the
    // min or mip column makes the whole filter anisotropic, 0x55, whatever the other two say. A
    // comparison other than 0 adds 0x80, so 0x55 becomes 0xD5. The out-of-range 0 and 7 count as
    // point filtering and add nothing, which leaves 0x04 for 0, 2, 7.
    const Case cases[] = {
        {2, 1, 3, 0, 0x55},  {2, 1, 3, 2, 0xD5}, {2, 2, 2, 0, 0x15}, {1, 1, 1, 0, 0x00},
        {2, 1, 2, 0, 0x11},  {0, 2, 7, 0, 0x04}, {3, 1, 1, 0, 0x55}, {1, 2, 1, 1, 0x84},
    };
    for (const Case& test : cases)
    {
        RefHolder<DAL_SamplerState> state = Sampler();
        // The comparison first: the filter follows whatever comes later.
        state->SetComparison(test.comparison);
        state->SetMinFilter(test.minFilter);
        state->SetMagFilter(test.magFilter);
        state->SetMipFilter(test.mipFilter);
        state->Create();
        ASSERT_TRUE(state->IsCreated());
        const DAL_DX11_SamplerState& sampler = As<DAL_DX11_SamplerState>(state);
        EXPECT_EQ(sampler.GetDescription().filter, test.filter) << test.minFilter << test.magFilter << test.mipFilter;
        ASSERT_NE(sampler.GetD3DState(), nullptr);
        // Also read from the Direct3D object, to show that Create passed on the combined filter
        // and not an earlier stage of it.
        EXPECT_EQ(sampler.GetD3DState()->GetDesc().filter, test.filter);
    }
    const Mapping addresses[] = {{0, d3d11::kAddressWrap, 0}, {1, d3d11::kAddressClamp, 1},
                                 {2, d3d11::kAddressMirror, 2}, {3, d3d11::kAddressWrap, 0}};
    for (const Mapping& test : addresses)
    {
        RefHolder<DAL_SamplerState> state = Sampler();
        state->SetAddressV(test.engine);
        std::uint32_t read = 99;
        state->GetAddressV(&read);
        EXPECT_EQ(As<DAL_DX11_SamplerState>(state).GetDescription().addressV, test.d3d);
        EXPECT_EQ(read, test.read);
    }
}

TEST_F(DX11PipelineStatesTest, CreateFreezesAStateAndEqualStatesShareOneDirect3DObject)
{
    RefHolder<DAL_RasterizerState> first = Rasterizer();
    RefHolder<DAL_RasterizerState> second = Rasterizer();
    RefHolder<DAL_RasterizerState> other = Rasterizer();
    // Gives two separate states the same settings, so that they should share an object. The third
    // differs in its cull mode and must get one of its own.
    for (DAL_RasterizerState* state : {first.Get(), second.Get()})
    {
        state->SetCullMode(2);
        state->SetScissorEnable(true);
    }
    other->SetCullMode(1);
    // Until Create is called, a state is just a description with no Direct3D object behind it.
    EXPECT_FALSE(first->IsCreated());
    EXPECT_EQ(As<DAL_DX11_RasterizerState>(first).GetD3DState(), nullptr);
    first->Create();
    second->Create();
    other->Create();
    ASSERT_NE(As<DAL_DX11_RasterizerState>(first).GetD3DState(), nullptr);
    EXPECT_EQ(As<DAL_DX11_RasterizerState>(first).GetD3DState(), As<DAL_DX11_RasterizerState>(second).GetD3DState());
    EXPECT_NE(As<DAL_DX11_RasterizerState>(first).GetD3DState(), As<DAL_DX11_RasterizerState>(other).GetD3DState());
    // Three states were created from two different descriptions, so the cache holds two records.
    EXPECT_EQ(AsDX11(device_).GetRasterizerCache().GetCount(), 2u);

    // A created state shares its Direct3D object, so a change here would no longer match that
    // object. The setters are ignored without an error, and the getters still give 2 and true.
    first->SetCullMode(0);
    first->SetScissorEnable(false);
    std::uint32_t cull = 99;
    bool scissor = false;
    first->GetCullMode(&cull);
    first->GetScissorEnable(&scissor);
    EXPECT_EQ(cull, 2u);
    EXPECT_TRUE(scissor);

    // The depth-stencil description has filler bytes: they stay zero, so
    // equal settings still meet.
    RefHolder<DAL_DepthStencilState> depthA = DepthStencil();
    RefHolder<DAL_DepthStencilState> depthB = DepthStencil();
    depthA->SetStencil(true, 0x0F, 0xF0);
    depthB->SetStencil(true, 0x0F, 0xF0);
    depthA->Create();
    depthB->Create();
    EXPECT_EQ(As<DAL_DX11_DepthStencilState>(depthA).GetD3DState(),
              As<DAL_DX11_DepthStencilState>(depthB).GetD3DState());
    // The freeze holds for this kind of state too: the call is ignored, and the getter still
    // reports stencil on with the write mask 0xF0.
    depthA->SetStencil(false, 0, 0);
    bool stencil = false;
    std::uint8_t readMask = 0;
    std::uint8_t writeMask = 0;
    depthA->GetStencil(&stencil, &readMask, &writeMask);
    EXPECT_TRUE(stencil);
    EXPECT_EQ(writeMask, 0xF0);
}

TEST_F(DX11PipelineStatesTest, RefusedDescriptionsAreInvalidAndCreateWithoutDirect3DObject)
{
    RefHolder<DAL_SamplerState> sampler = Sampler();
    EXPECT_TRUE(sampler->IsValid());
    // Direct3D 11 accepts an anisotropy of 1 to 16, so 17 is the first value above the range.
    sampler->SetMaxAnisotropy(17);
    EXPECT_FALSE(sampler->IsValid());
    // Asking IsValid tests the description without leaving a record in the cache.
    EXPECT_EQ(AsDX11(device_).GetSamplerCache().GetCount(), 0u);
    sampler->Create();
    EXPECT_TRUE(sampler->IsCreated());
    // After Create the state counts as valid even though Direct3D refused it. Code that needs the
    // object therefore has to check GetD3DState for null and cannot rely on IsCreated or IsValid.
    EXPECT_TRUE(sampler->IsValid());
    EXPECT_EQ(As<DAL_DX11_SamplerState>(sampler).GetD3DState(), nullptr);

    // Alpha blending takes no colour factor.
    RefHolder<DAL_BlendState> blend = Blend();
    RefHolder<DAL_BlendState> same = Blend();
    // Factor 2 is the source colour, which is fine for colour blending but not for the alpha
    // channel. Both states get it, so that the cache sees the same refused description twice.
    blend->SetAlphaBlend(0, 2, 0, 0);
    same->SetAlphaBlend(0, 2, 0, 0);
    EXPECT_FALSE(blend->IsValid());
    blend->Create();
    same->Create();
    EXPECT_EQ(As<DAL_DX11_BlendState>(blend).GetD3DState(), nullptr);
    // One record for two states: a refused description is remembered as well, and the second
    // Create meets the first one's record.
    EXPECT_EQ(AsDX11(device_).GetBlendCache().GetCount(), 1u);
}

TEST_F(DX11PipelineStatesTest, StatesLeaveTheDeviceListsWhenReleasedAndGoWithTheDevice)
{
    // Refers to the object owned by device_, so it must not be used after the reset at the end of
    // the test.
    DAL_DX11_Device& dx11 = AsDX11(device_);
    RefHolder<DAL_RasterizerState> raster = Rasterizer();
    RefHolder<DAL_BlendState> blend = Blend();
    RefHolder<DAL_SamplerState> sampler = Sampler();
    EXPECT_EQ(dx11.GetRasterizerStates().Count(), 1u);
    EXPECT_EQ(dx11.GetBlendStates().Count(), 1u);
    raster->Create();
    // The holder has the only reference, so the state is destroyed here and has to take itself off
    // the device's list.
    raster.Release();
    EXPECT_EQ(dx11.GetRasterizerStates().Count(), 0u);
    // The cache record outlives its state.
    EXPECT_EQ(dx11.GetRasterizerCache().GetCount(), 1u);
    // The device deletes what is left whatever references remain.
    blend.Detach();
    // Detach makes a holder forget its pointer without releasing it. Otherwise the holders,
    // destroyed after the reset below, would release states that the device had already deleted.
    sampler.Detach();
    // One of the remaining states was never created in Direct3D, and neither was released, yet the
    // device must still go away completely.
    device_.reset();
    EXPECT_FALSE(DAL_Device::IsAnyDeviceAlive());
}
