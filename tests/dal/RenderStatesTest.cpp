/*
 * Checks how rasterizer, depth-stencil, sampler and blend states turn their numeric codes into GL
 * state. Each test creates states through the device, sets them up, applies them and reads the
 * result back from GL or from the state's own getters. The fixture's helpers wrap creation and the
 * cast to the GL classes, and delete the textures a test makes. Out-parameters and GL values are
 * often preset to something wrong first, so a call that writes nothing can't pass by accident.
 */
#include "dal/Device_OpenGL/DAL_GLSL_BlendState.h"
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencilState.h"
#include "dal/Device_OpenGL/DAL_GLSL_RasterizerState.h"
#include "dal/Device_OpenGL/DAL_GLSL_SamplerState.h"
#include "support/GlTestDevice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The cast is unchecked: T has to be the class the device really creates behind the interface U.
template <typename T, typename U>
RefHolder<T> Downcast(const RefHolder<U>& holder)
{
    RefHolder<T> result;
    result.Assign(static_cast<T*>(holder.Get()));
    return result;
}

class RenderStatesTest : public GlTestDevice
{
protected:
    // Interface is deduced from the creation method passed in, so callers name only the GL class
    // T. The local holder is gone on return, leaving the result as the one holder the tests
    // release.
    template <typename T, typename Interface>
    RefHolder<T> Make(DAL_Device::Out<Interface> (DAL_Device::*create)(DAL_Device::Out<Interface>))
    {
        RefHolder<Interface> state;
        ((*device_).*create)(&state);
        return Downcast<T>(state);
    }
    RefHolder<DAL_GLSL_RasterizerState> Rasterizer()
    {
        return Make<DAL_GLSL_RasterizerState>(&DAL_Device::CreateRasterizerState);
    }
    RefHolder<DAL_GLSL_DepthStencilState> DepthStencil()
    {
        return Make<DAL_GLSL_DepthStencilState>(&DAL_Device::CreateDepthStencilState);
    }
    RefHolder<DAL_GLSL_SamplerState> Sampler() { return Make<DAL_GLSL_SamplerState>(&DAL_Device::CreateSamplerState); }
    RefHolder<DAL_GLSL_BlendState> Blend() { return Make<DAL_GLSL_BlendState>(&DAL_Device::CreateBlendState); }

    // A 2D texture of 8 x 8 texels with the given number of levels.
    GLuint MakeTexture(GLint levels)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Each level halves the size: three levels give 8, 4 and 2 texels. Four is the largest
        // useful count, since 8 >> 4 is 0.
        for (GLint level = 0; level < levels; ++level)
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, 8 >> level, 8 >> level, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        // Leaves the unit unbound, so a test that later finds the texture bound knows that Apply
        // did it.
        glBindTexture(GL_TEXTURE_2D, 0);
        textures_.push_back(name);
        return name;
    }

    // Reads the texture bound to the target on the active unit, so the result depends on what the
    // last Apply or bind left there. A rejected query leaves -1, which matches no expected value.
    static GLint TexParameter(GLenum target, GLenum name)
    {
        GLint value = -1;
        glGetTexParameteriv(target, name, &value);
        return value;
    }

    // Deleting textures needs a current GL context, so it comes before the base fixture's
    // teardown.
    void TearDown() override
    {
        glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        GlTestDevice::TearDown();
    }

    std::vector<GLuint> textures_;
};

// Builds the expected sampler key apart from the sampler's own code, four bits to a field from the
// lowest up. Key(5, 1, 0, 0, 0, 1, 15) is 0x0F100015. Arguments aren't masked, so a value above 15
// would spill into the next field.
constexpr std::uint32_t Key(std::uint32_t minIndex, std::uint32_t magIndex, std::uint32_t u, std::uint32_t v,
                            std::uint32_t w, std::uint32_t anisotropy, std::uint32_t maxMip)
{
    return minIndex | magIndex << 4 | u << 8 | v << 12 | w << 16 | anisotropy << 20 | maxMip << 24;
}
} // namespace

TEST_F(RenderStatesTest, DeviceListsStatesUntilTheyAreReleased)
{
    // The command buffer's default states are listed from the start.
    DAL_GLSL_PipelineObjects& objects = Gl().GetPipelineObjects();
    // Later checks are relative to these counts, because the lists aren't empty at the start.
    const std::size_t rasterizers = objects.rasterizerStates.Count();
    const std::size_t samplers = objects.samplerStates.Count();
    const std::size_t blends = objects.blendStates.Count();
    auto rasterizer = Rasterizer();
    auto sampler = Sampler();
    // The depth-stencil and blend states are temporaries that die with this statement. That is why
    // the blend count below is back at its starting value while the other two have grown by one.
    ASSERT_TRUE(rasterizer && sampler && DepthStencil() && Blend());
    EXPECT_EQ(objects.rasterizerStates.Count(), rasterizers + 1);
    EXPECT_EQ(objects.samplerStates.Count(), samplers + 1);
    EXPECT_EQ(objects.blendStates.Count(), blends);
    rasterizer.Release();
    EXPECT_EQ(objects.rasterizerStates.Count(), rasterizers);
    // A state nobody releases is destroyed with the device (the leak check
    // would report it otherwise).
    sampler.Detach();
}

// The constant bias goes to GL's units and the slope to its factor; either
// one alone turns the offset on.
TEST_F(RenderStatesTest, DepthBiasMapsToPolygonOffset)
{
    // Covers neither value, each alone, and both together with a negative bias: {-3, 1.5} must
    // arrive as units -3 and factor 1.5.
    const struct
    {
        std::int32_t bias;
        float slope;
        bool enabled;
    } cases[] = {{0, 0.0f, false}, {65536, 0.0f, true}, {0, 2.0f, true}, {-3, 1.5f, true}, {1, 0.0f, true}};
    for (const auto& c : cases)
    {
        auto state = Rasterizer();
        // The clamp of 7 isn't kept: the getter reports 0 for it in each case.
        state->SetDepthBias(c.bias, 7.0f, c.slope);
        std::int32_t bias = 0;
        float clamp = -1.0f;
        float slope = -1.0f;
        state->GetDepthBias(&bias, &clamp, &slope);
        EXPECT_EQ(bias, c.bias);
        EXPECT_EQ(clamp, 0.0f);
        EXPECT_EQ(slope, c.slope);

        // Puts values into GL that no case uses, so a match below can only come from Apply.
        glPolygonOffset(99.0f, 99.0f);
        state->Apply();
        EXPECT_EQ(IsOn(GL_POLYGON_OFFSET_FILL), c.enabled) << c.bias << " " << c.slope;
        // With the offset off, factor and units have no effect, so their values are left
        // unchecked.
        if (!c.enabled)
            continue;
        GLfloat factor = 0.0f;
        GLfloat units = 0.0f;
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
        EXPECT_EQ(factor, c.slope);
        EXPECT_EQ(units, static_cast<float>(c.bias));
    }
}

TEST_F(RenderStatesTest, RasterizerCullsClockwiseFrontFacesAndFreezesOnApply)
{
    // This state keeps its defaults: fill mode 1, multisampling and depth clip on, no culling, no
    // scissor.
    auto state = Rasterizer();
    std::uint32_t fill = 0;
    bool multisample = false;
    bool clip = false;
    state->GetFillMode(&fill);
    state->GetMultisampleEnable(&multisample);
    state->GetDepthClipEnable(&clip);
    EXPECT_EQ(fill, 1u);
    EXPECT_TRUE(multisample);
    EXPECT_TRUE(clip);

    state->Apply();
    EXPECT_FALSE(IsOn(GL_CULL_FACE));
    EXPECT_FALSE(IsOn(GL_SCISSOR_TEST));
    EXPECT_EQ(ReadInt(GL_FRONT_FACE), GL_CW);

    // Cull mode 1 drops back faces and 2 front faces, with clockwise triangles counting as front.
    for (const auto& [mode, face] : {std::pair{1u, GL_BACK}, std::pair{2u, GL_FRONT}})
    {
        auto culling = Rasterizer();
        culling->SetCullMode(mode);
        culling->SetScissorEnable(true);
        culling->Apply();
        EXPECT_TRUE(IsOn(GL_CULL_FACE));
        EXPECT_TRUE(IsOn(GL_SCISSOR_TEST));
        EXPECT_EQ(ReadInt(GL_CULL_FACE_MODE), static_cast<GLint>(face));
    }

    // Apply has frozen the state, so the two setters below change nothing: the cull mode stays 0,
    // and the state still equals a fresh one, which also rules out a changed depth bias. Equality
    // therefore ignores whether a state has been created.
    EXPECT_TRUE(state->IsCreated());
    state->SetCullMode(1);
    state->SetDepthBias(5, 0.0f, 1.0f);
    std::uint32_t cull = 9;
    state->GetCullMode(&cull);
    EXPECT_EQ(cull, 0u);
    EXPECT_TRUE(state->Equals(*Rasterizer()));
}

TEST_F(RenderStatesTest, RasterizerEqualityComparesEveryField)
{
    auto a = Rasterizer();
    auto b = Rasterizer();
    EXPECT_TRUE(a->Equals(*b));
    b->SetScissorEnable(true);
    EXPECT_FALSE(a->Equals(*b));

    // NaN differs from itself, so a state holding one isn't even equal to itself. This pins a
    // comparison by float value: a shortcut on the same address or a bytewise compare would return
    // true.
    auto nan = Rasterizer();
    nan->SetDepthBias(0, 0.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(nan->Equals(*nan));
}

TEST_F(RenderStatesTest, DepthStencilAppliesBothFacesAndReadsBackItsCodes)
{
    auto state = DepthStencil();
    bool enable = true;
    bool write = true;
    std::uint32_t comparison = 0;
    // The locals start as the opposite of the defaults, which are depth test off, writes off and
    // comparison 1.
    state->GetDepth(&enable, &write, &comparison);
    EXPECT_FALSE(enable);
    EXPECT_FALSE(write);
    EXPECT_EQ(comparison, 1u);

    state->SetDepth(true, true, 3);
    state->SetStencil(true, 0x0F, 0xF0);
    state->SetStencilOps(1, 2, 3, 4);
    // Gives the back face codes of its own. The front is expected to show 1, 2, 3 and 4 as zero,
    // replace, increment and equal; the back 5, 6, 7 and 6 as invert, the two wrapping operations
    // and greater.
    state->SetStencilBack(5, 6, 7, 6);
    // The reference is cut to its low eight bits: 0x1AB becomes 0xAB, where clamping would give
    // 0xFF.
    state->Apply(0x1AB);

    EXPECT_TRUE(IsOn(GL_DEPTH_TEST));
    EXPECT_EQ(ReadInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(ReadInt(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_TRUE(IsOn(GL_STENCIL_TEST));
    EXPECT_EQ(ReadInt(GL_STENCIL_WRITEMASK), 0xF0);
    EXPECT_EQ(ReadInt(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(ReadInt(GL_STENCIL_REF), 0xAB);
    EXPECT_EQ(ReadInt(GL_STENCIL_VALUE_MASK), 0x0F);
    EXPECT_EQ(ReadInt(GL_STENCIL_FAIL), GL_ZERO);
    EXPECT_EQ(ReadInt(GL_STENCIL_PASS_DEPTH_FAIL), GL_REPLACE);
    EXPECT_EQ(ReadInt(GL_STENCIL_PASS_DEPTH_PASS), GL_INCR);
    EXPECT_EQ(ReadInt(GL_STENCIL_BACK_FUNC), GL_GREATER);
    EXPECT_EQ(ReadInt(GL_STENCIL_BACK_FAIL), GL_INVERT);
    EXPECT_EQ(ReadInt(GL_STENCIL_BACK_PASS_DEPTH_FAIL), GL_INCR_WRAP);
    EXPECT_EQ(ReadInt(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_DECR_WRAP);

    std::uint32_t fail = 0;
    std::uint32_t depthFail = 0;
    std::uint32_t pass = 0;
    state->GetStencilBack(&fail, &depthFail, &pass, &comparison);
    EXPECT_EQ(fail, 5u);
    EXPECT_EQ(depthFail, 6u);
    EXPECT_EQ(pass, 7u);
    EXPECT_EQ(comparison, 6u);

    // Codes outside the tables take the defaults: always, keep.
    auto other = DepthStencil();
    other->SetStencilFront(9, 9, 9, 9);
    other->GetStencilFront(&fail, &depthFail, &pass, &comparison);
    EXPECT_EQ(comparison, 1u);
    EXPECT_EQ(fail, 0u);
    // Bad codes are stored as the defaults, so they leave no trace that equality could see.
    EXPECT_TRUE(other->Equals(*DepthStencil()));
    EXPECT_FALSE(other->Equals(*state));

    // The masks are sent even with both tests off. The earlier Apply left depth writes on and a
    // stencil mask of 0xF0, and these must now become off and 0xFF.
    other->Apply(0);
    EXPECT_FALSE(IsOn(GL_DEPTH_TEST));
    EXPECT_FALSE(IsOn(GL_STENCIL_TEST));
    EXPECT_EQ(ReadInt(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_EQ(ReadInt(GL_STENCIL_WRITEMASK), 0xFF);
}

TEST_F(RenderStatesTest, SamplerKeyPacksFiltersAddressingAnisotropyAndMipLimit)
{
    // The key stays 0 until Create packs the settings. The defaults give minification index 5,
    // linear magnification, anisotropy 1 and a mip limit of 15.
    auto linear = Sampler();
    EXPECT_EQ(linear->GetKey(), 0u);
    linear->Create();
    EXPECT_EQ(linear->GetKey(), Key(5, 1, 0, 0, 0, 1, 15));

    // The minification index combines two codes: mip codes 0, 1 and 2 or 3 contribute 0, 2 and 4,
    // and min codes 2 and 3 add 1. So min 3 with mip 1 gives 3, and min 2 with mip 3 gives 5.
    // Magnification is 0 for codes 0 and 1, and 1 for 2 and 3.
    const struct
    {
        std::uint32_t min, mag, mip, u, v, w;
        std::uint32_t key;
    } cases[] = {
        {1, 1, 0, 1, 2, 0, Key(0, 0, 1, 2, 0, 1, 15)}, {2, 1, 0, 2, 1, 1, Key(1, 0, 2, 1, 1, 1, 15)},
        {1, 2, 1, 0, 0, 2, Key(2, 1, 0, 0, 2, 1, 15)}, {3, 3, 1, 0, 0, 0, Key(3, 1, 0, 0, 0, 1, 15)},
        {0, 0, 2, 0, 0, 0, Key(4, 0, 0, 0, 0, 1, 15)}, {2, 0, 3, 0, 0, 0, Key(5, 0, 0, 0, 0, 1, 15)},
    };
    for (const auto& c : cases)
    {
        auto state = Sampler();
        state->SetMinFilter(c.min);
        state->SetMagFilter(c.mag);
        state->SetMipFilter(c.mip);
        state->SetAddressU(c.u);
        state->SetAddressV(c.v);
        state->SetAddressW(c.w);
        // Values outside the ranges are ignored.
        state->SetMagFilter(4);
        state->SetAddressW(3);
        state->Create();
        EXPECT_EQ(state->GetKey(), c.key) << c.min << c.mag << c.mip;
    }
}

TEST_F(RenderStatesTest, SamplerLimitsAnisotropyAndMipRange)
{
    // The limit is at least 1 and at most 15, the largest value the key's four bits hold. A device
    // limit of 16 gives 15, one of 8 gives 8, and 0 gives 1.
    const auto deviceLimit = static_cast<std::uint32_t>(std::max(Gl().GetMaxAnisotropy(), 1));
    const std::uint32_t expected = std::min(deviceLimit, 15u);

    auto plain = Sampler();
    plain->SetMaxAnisotropy(16);
    std::uint32_t anisotropy = 0;
    plain->GetMaxAnisotropy(&anisotropy);
    EXPECT_EQ(anisotropy, expected);
    // Create resets anisotropy to 1 here because the min filter isn't 3; until then the getter
    // shows the requested, limited value.
    plain->Create();
    plain->GetMaxAnisotropy(&anisotropy);
    EXPECT_EQ(anisotropy, 1u);

    auto anisotropic = Sampler();
    anisotropic->SetMinFilter(3);
    anisotropic->SetMaxAnisotropy(16);
    // Zero isn't ignored like other bad values: it replaces the earlier 16 with 1.
    anisotropic->SetMaxAnisotropy(0);
    anisotropic->GetMaxAnisotropy(&anisotropy);
    EXPECT_EQ(anisotropy, 1u);
    anisotropic->SetMaxAnisotropy(16);
    anisotropic->Create();
    EXPECT_EQ((anisotropic->GetKey() >> 20) & 0xF, expected);

    // The maximum is truncated to a whole level, so 3.7 gives 3. Negative, too large and NaN
    // values all end at 15, while 0 is a real limit that leaves only the base level.
    const std::pair<float, std::uint32_t> ranges[] = {{3.7f, 3},
                                                      {-1.0f, 15},
                                                      {0.0f, 0},
                                                      {15.0f, 15},
                                                      {1e9f, 15},
                                                      {std::numeric_limits<float>::quiet_NaN(), 15}};
    for (const auto& [maximum, level] : ranges)
    {
        auto state = Sampler();
        state->SetLODRange(0.0f, maximum);
        float minimum = -1.0f;
        float read = -1.0f;
        state->GetLODRange(&minimum, &read);
        EXPECT_EQ(minimum, 0.0f);
        EXPECT_EQ(read, static_cast<float>(level)) << maximum;
    }
}

TEST_F(RenderStatesTest, SamplerSendsParametersOnlyWhenTheTextureHadAnotherSampler)
{
    const GLuint texture = MakeTexture(3);
    // The key last sent is kept with the texture, not in the sampler, and Apply compares and
    // updates it through the pointer in the target.
    std::uint32_t lastKey = kDAL_GLSL_NoSamplerKey;
    const DAL_GLSL_SamplerTarget target{GL_TEXTURE_2D, texture, 3, &lastKey};

    auto linear = Sampler();
    // Create isn't called first, so Apply has to build the key itself. Otherwise this sampler and
    // the clamped one below would both carry 0 and the second would be skipped.
    EXPECT_TRUE(linear->Apply(3, target));
    EXPECT_EQ(lastKey, linear->GetKey());
    EXPECT_EQ(ReadInt(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    EXPECT_EQ(ReadInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
    // The last of three levels is 2, which is below the sampler's own limit of 15; the clamped
    // sampler's limit of 1 wins further down.
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 2);

    // A poke survives the second apply of the same sampler: nothing is sent.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    EXPECT_FALSE(linear->Apply(3, target));
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);

    auto clamped = Sampler();
    clamped->SetAddressU(1);
    clamped->SetAddressV(2);
    clamped->SetLODRange(0.0f, 1.0f);
    EXPECT_TRUE(clamped->Apply(0, target));
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 1);
    // Only the latest key is remembered, so going back to the first sampler sends its parameters
    // again.
    EXPECT_TRUE(linear->Apply(0, target));
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(RenderStatesTest, SamplerDropsMipFilteringOnOneLevelTextures)
{
    const GLuint texture = MakeTexture(1);
    std::uint32_t lastKey = kDAL_GLSL_NoSamplerKey;
    auto point = Sampler();
    point->SetMinFilter(1);
    point->SetMipFilter(1);
    auto linear = Sampler();
    // Both samplers ask for mip filtering, which would leave a one-level texture without the
    // levels it expects, so only the nearest or linear part remains. They can share lastKey
    // because their keys differ, so each Apply still sends.
    for (const auto& [sampler, filter] : {std::pair{point.Get(), GL_NEAREST}, std::pair{linear.Get(), GL_LINEAR}})
    {
        EXPECT_TRUE(sampler->Apply(1, DAL_GLSL_SamplerTarget{GL_TEXTURE_2D, texture, 1, &lastKey}));
        EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), static_cast<GLint>(filter));
        EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 0);
    }

    // No GL name: the target is unbound and nothing is recorded.
    std::uint32_t untouched = kDAL_GLSL_NoSamplerKey;
    EXPECT_FALSE(linear->Apply(1, DAL_GLSL_SamplerTarget{GL_TEXTURE_2D, 0, 1, &untouched}));
    EXPECT_EQ(untouched, kDAL_GLSL_NoSamplerKey);
    EXPECT_EQ(ReadInt(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(RenderStatesTest, SamplerSetsTheThirdAxisOnlyForVolumeTextures)
{
    GLuint volume = 0;
    glGenTextures(1, &volume);
    textures_.push_back(volume);
    glBindTexture(GL_TEXTURE_3D, volume);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    auto state = Sampler();
    state->SetAddressW(1);
    std::uint32_t lastKey = kDAL_GLSL_NoSamplerKey;
    EXPECT_TRUE(state->Apply(2, DAL_GLSL_SamplerTarget{GL_TEXTURE_3D, volume, 1, &lastKey}));
    EXPECT_EQ(TexParameter(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE);

    // MakeTexture binds on the unit Apply left active. The flat texture has its own key, so the
    // parameters are sent, yet its third axis keeps GL's default repeat although the sampler asks
    // for clamping.
    const GLuint flat = MakeTexture(1);
    std::uint32_t flatKey = kDAL_GLSL_NoSamplerKey;
    EXPECT_TRUE(state->Apply(2, DAL_GLSL_SamplerTarget{GL_TEXTURE_2D, flat, 1, &flatKey}));
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R), GL_REPEAT);
}

TEST_F(RenderStatesTest, BlendKeepsTargetZeroSettingsAndConstantAlphaFactors)
{
    auto state = Blend();
    std::uint32_t source = 0;
    std::uint32_t destination = 0;
    std::uint32_t operation = 9;
    state->GetColourBlend(0, &source, &destination, &operation);
    EXPECT_EQ(source, 4u);
    EXPECT_EQ(destination, 5u);
    EXPECT_EQ(operation, 0u);

    // Blend settings exist only for target 0: writes to targets 1 and 2 are dropped, and reading
    // target 5 returns what target 0 holds.
    state->SetColourBlend(1, 0, 0, 4);
    state->GetColourBlend(0, &source, &destination, &operation);
    EXPECT_EQ(source, 4u);
    state->SetBlendEnable(0, true);
    state->SetBlendEnable(2, false);
    bool enable = false;
    state->GetBlendEnable(5, &enable);
    EXPECT_TRUE(enable);

    // Code 10 is used for both colour and alpha on purpose: it must become the constant colour in
    // the first and the constant alpha in the second.
    state->SetColourBlend(0, 10, 3, 2);
    state->SetAlphaBlend(0, 10, 11, 4);
    state->GetAlphaBlend(0, &source, &destination, &operation);
    EXPECT_EQ(source, 10u);
    EXPECT_EQ(destination, 11u);
    EXPECT_EQ(operation, 4u);

    // Write masks, unlike the blend settings, are kept per target. A mask of 16 lies outside the
    // four channel bits and is ignored, so target 1 still reads 15.
    state->SetWriteMask(0, 0b0101);
    state->SetWriteMask(3, 2);
    state->SetWriteMask(1, 16);
    state->SetWriteMask(8, 0);
    std::uint32_t mask = 0;
    state->GetWriteMask(3, &mask);
    EXPECT_EQ(mask, 2u);
    state->GetWriteMask(1, &mask);
    EXPECT_EQ(mask, 15u);
    state->SetAlphaToCoverage(true);

    const float factor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    state->Apply(factor);
    EXPECT_TRUE(IsOn(GL_BLEND));
    EXPECT_TRUE(IsOn(GL_SAMPLE_ALPHA_TO_COVERAGE));
    EXPECT_EQ(ReadInt(GL_BLEND_SRC_RGB), GL_CONSTANT_COLOR);
    EXPECT_EQ(ReadInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_COLOR);
    EXPECT_EQ(ReadInt(GL_BLEND_SRC_ALPHA), GL_CONSTANT_ALPHA);
    EXPECT_EQ(ReadInt(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_CONSTANT_ALPHA);
    EXPECT_EQ(ReadInt(GL_BLEND_EQUATION_RGB), GL_FUNC_REVERSE_SUBTRACT);
    EXPECT_EQ(ReadInt(GL_BLEND_EQUATION_ALPHA), GL_MAX);
    GLfloat colour[4] = {};
    glGetFloatv(GL_BLEND_COLOR, colour);
    EXPECT_EQ(colour[1], 0.5f);
    GLboolean writes[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, writes);
    // Bits run from red upwards, so 0b0101 enables red and blue. These are target 0's channels,
    // untouched by the mask of 2 set on target 3.
    EXPECT_EQ(writes[0], GL_TRUE);
    EXPECT_EQ(writes[1], GL_FALSE);
    EXPECT_EQ(writes[2], GL_TRUE);
    EXPECT_EQ(writes[3], GL_FALSE);

    // Apply froze this state too, so blending stays enabled.
    state->SetBlendEnable(0, false);
    state->GetBlendEnable(0, &enable);
    EXPECT_TRUE(enable);
    auto plain = Blend();
    EXPECT_FALSE(plain->Equals(*state));
    // Applying a default state has to switch off the blending and alpha to coverage that the
    // previous one left on.
    plain->Apply(factor);
    EXPECT_FALSE(IsOn(GL_BLEND));
    EXPECT_FALSE(IsOn(GL_SAMPLE_ALPHA_TO_COVERAGE));
    EXPECT_TRUE(plain->Equals(*Blend()));
}
