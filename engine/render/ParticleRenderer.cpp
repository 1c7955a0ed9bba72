/*
 * Queues particle quads and triangles in batches by texture, flags and blend state, then draws
 * them through the passes of one effect. AddQuads and AddTriangles find or create a batch, store
 * the input as a triangle list and count its triangles, which the Render methods test first. Those
 * then set the frame's parameters, walk drawList_ and copy each chosen batch through one shared
 * vertex buffer. Drawing leaves the queue as it is, so the same particles can go through several
 * draws; Reset empties it and hands batches and pages back for reuse.
 */
#include "render/ParticleRenderer.h"

#include "core/HalfFloat.h"
#include "core/VectorMath.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "render/Camera.h"
#include "render/Effect.h"
#include "render/EffectValues.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/Renderer.h"
#include "render/ShadowMaps.h"
#include "render/Sky.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

namespace
{
constexpr std::uint32_t kParticleBlendZero = 0;
constexpr std::uint32_t kParticleBlendOne = 1;
constexpr std::uint32_t kParticleBlendSourceAlpha = 4;
constexpr std::uint32_t kParticleBlendInverseSourceAlpha = 5;
constexpr std::uint32_t kParticleBlendDestinationColour = 6;
constexpr std::uint32_t kParticleBlendAdd = 0;
constexpr std::uint32_t kParticleWhiteTexel = 0xFFFFFFFFu;
constexpr DAL_FormatWord kParticleWhiteFormat = DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatFlag17;
// Half floats end at 65504; 65520 is where rounding would pass it.
constexpr float kParticleHalfLimit = 65520.0f;
constexpr std::uint16_t kParticleLargestHalf = 0x7BFF;

// Named parameters, in the order they are looked up.
enum ParticleParameter : std::uint32_t
{
    kCameraMatrix,
    kCameraMatrixInv,
    kCameraProjectionMatrix,
    kProjectionMatrix,
    kProjectionMatrixInv,
    kTextureBase,
    kTextureBaseExtAlpha,
    kTextureBump,
    kTextureBumpExtAlpha,
    kTextureLinearZ,
    kTextureBackBuffer,
    kExtrusionType,
    kFogAffected,
    kReceivesShadow,
    kFogColorNear,
    kFogColorFar,
    kFogColorSun,
    kFogCtrl0,
    kFogCtrl1,
    kFogCtrl2,
    kCameraPosition,
    kAtmosphereSpecularModifier,
    kDefaultLightPosition,
    kDefaultLightDirection,
    kDefaultLightDirectionWorldSpace,
    kDefaultLightAmbient,
    kDefaultLightColor,
    kParticleFogCtrl,
    kSoftZDistance,
    // Sizes both the name table and Parameters::named, so it has to stay last.
    kParticleParameterCount,
};

// FindEffect pairs names with enumerators by index alone, so both lists have to change together.
// One name too many fails to compile, but a forgotten one compiles: it shifts the names after the
// gap onto the wrong parameters and leaves a null pointer at the end.
constexpr const char* kParticleParameterNames[kParticleParameterCount] = {
    "IN_CameraMatrix",
    "IN_CameraMatrixInv",
    "IN_CameraProjectionMatrix",
    "IN_ProjectionMatrix",
    "IN_ProjectionMatrixInv",
    "IN_TextureBase",
    "IN_TextureBaseExtAlpha",
    "IN_TextureBump",
    "IN_TextureBumpExtAlpha",
    "IN_TextureLinearZ",
    "IN_TextureBackBuffer",
    "IN_ExtrusionType",
    "IN_FogAffected",
    "IN_ReceivesShadow",
    "IN_FogColorNear",
    "IN_FogColorFar",
    "IN_FogColorSun",
    "IN_FogCtrl0",
    "IN_FogCtrl1",
    "IN_FogCtrl2",
    "IN_CameraPosition",
    "IN_AtmosphereSpecularModifier",
    "IN_DefaultLightPosition",
    "IN_DefaultLightDirection",
    "IN_DefaultLightDirectionWorldSpace",
    "IN_DefaultLightAmbient",
    "IN_DefaultLightColor",
    "IN_ParticleFogCtrl",
    "IN_SoftZDistance",
};

// The position here is the first index of Parameters::shadow, and SetShadowParameters relies on
// it: 0 is set as a texture, 1 and 2 as matrices and 3 as a vector.
constexpr const char* kParticleShadowNameFormats[4] = {"IN_ShadowCascade%u", "IN_ShadowProjectionMatrix%u",
                                                       "IN_ShadowMatrix%u", "IN_ShadowParam%u"};

// An empty texture is passed on too, which is how a slot loses the texture of an earlier batch or
// frame; only a null parameter is skipped.
void SetParticleTexture(EffectParameter* parameter, const RefHolder<DAL_Texture2D>& texture)
{
    if (parameter != nullptr)
        parameter->SetTexture(RefHolder<DAL_Texture>(texture));
}

// Gives a + b * scale in all four components. A scale of -1 subtracts, and SetLightParameters
// chains calls to add up scaled matrix rows.
Vector4 ParticleVectorSum(const Vector4& a, const Vector4& b, float scale)
{
    return {a.x + b.x * scale, a.y + b.y * scale, a.z + b.z * scale, a.w + b.w * scale};
}

Vector4 ParticleMidpoint(const ParticleVertex& a, const ParticleVertex& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, (a.w + b.w) * 0.5f};
}

// The six vertices of quad v (corners 0, 1, 2, 0, 2, 3) at its centre,
// with its half extents as offsets. A negated offset's half is the offset's
// half with its sign bit flipped, so each quad converts its two half extents
// once.
[[gnu::always_inline]] inline void ParticleExpandedQuad(const ParticleVertex* v, ParticleVertex* out)
{
    static constexpr std::uint32_t kCornerOrder[6] = {0, 1, 2, 0, 2, 3};
    static constexpr std::uint16_t kHalfSign = 0x8000;
    // Corner by corner, the sign bits of A and B.
    static constexpr std::uint16_t kSigns[4][2] = {{kHalfSign, kHalfSign}, {kHalfSign, 0}, {0, 0}, {0, kHalfSign}};
    // The centre is the middle of the diagonal from corner 0 to corner 2, so corners 1 and 3 have
    // no part in it. h1 and h3 lead from there to the middles of the edges 0-1 and 0-3. Corners
    // (0,0), (2,0), (2,2) and (0,2) give the centre (1,1), h1 (0,-1) and h3 (-1,0). Only x and y
    // of the two are stored; differences in z between the corners are lost.
    const Vector4 centre = ParticleMidpoint(v[0], v[2]);
    const Vector4 h1 = ParticleVectorSum(ParticleMidpoint(v[0], v[1]), centre, -1.0f);
    const Vector4 h3 = ParticleVectorSum(ParticleMidpoint(v[0], v[3]), centre, -1.0f);
    const std::uint16_t ax = ParticleOffsetToHalf(h1.x);
    const std::uint16_t ay = ParticleOffsetToHalf(h1.y);
    const std::uint16_t bx = ParticleOffsetToHalf(h3.x);
    const std::uint16_t by = ParticleOffsetToHalf(h3.y);
    for (std::uint32_t index = 0; index < 6; ++index)
    {
        // Built apart from out, so that it is written whole rather than
        // copied there and then partly overwritten.
        const std::uint32_t corner = kCornerOrder[index];
        ParticleVertex vertex = v[corner];
        vertex.x = centre.x;
        vertex.y = centre.y;
        vertex.z = centre.z;
        vertex.w = centre.w;
        // Flipping the top bit negates a half float exactly, even one that was clamped. A zero
        // extent can turn into negative zero, which still compares equal to zero.
        vertex.offsets[0] = static_cast<std::uint16_t>(ax ^ kSigns[corner][0]);
        vertex.offsets[1] = static_cast<std::uint16_t>(ay ^ kSigns[corner][0]);
        vertex.offsets[2] = static_cast<std::uint16_t>(bx ^ kSigns[corner][1]);
        vertex.offsets[3] = static_cast<std::uint16_t>(by ^ kSigns[corner][1]);
        out[index] = vertex;
    }
}

// Takes everything but the position and the four offsets from source.
ParticleVertex ParticleCentredCorner(const ParticleVertex& source, const Vector4& centre, float ax, float ay, float bx,
                                     float by)
{
    ParticleVertex corner = source;
    corner.x = centre.x;
    corner.y = centre.y;
    corner.z = centre.z;
    corner.w = centre.w;
    corner.offsets[0] = ParticleOffsetToHalf(ax);
    corner.offsets[1] = ParticleOffsetToHalf(ay);
    corner.offsets[2] = ParticleOffsetToHalf(bx);
    corner.offsets[3] = ParticleOffsetToHalf(by);
    return corner;
}
} // namespace

std::uint16_t ParticleOffsetToHalf(float value)
{
    // Keeps large offsets finite: 70000 becomes 0x7BFF (65504) and -70000 becomes 0xFBFF.
    // Infinities are clamped the same way, while a NaN fails the comparison and goes on to
    // FloatToHalf.
    if (std::fabs(value) >= kParticleHalfLimit)
        return static_cast<std::uint16_t>((std::signbit(value) ? 0x8000u : 0u) | kParticleLargestHalf);
    return FloatToHalf(value);
}

// What FindEffect looked up; entries may be null, and all stay null when the effect or its
// technique is not found. The shadow table is indexed by kind, in the order of
// kParticleShadowNameFormats, and then by cascade.
struct ParticleRenderer::Parameters
{
    EffectParameter* named[kParticleParameterCount] = {};
    EffectParameter* shadow[4][kShadowCascades] = {};
};

// The arena is made before any batch, because a batch keeps a pointer to it from its creation on.
// Without a device the layout, the vertex buffer and the blend states are not created, yet ready_
// depends on the effect alone, so particles can still be queued.
ParticleRenderer::ParticleRenderer(Renderer& renderer)
    : renderer_(renderer), parameters_(std::make_unique<Parameters>()),
      arena_(std::make_unique<VertexChunk>(kArenaBytes))
{
    CreateDeviceObjects();
    renderer_.GetWhiteTexture(whiteTexture_);
    FindEffect();
    CreateBlendStates();
}

// Reset first makes the queued batches drop their textures and blend states. The batches then go
// before the arena, since they hold pointers to it.
ParticleRenderer::~ParticleRenderer()
{
    Reset();
    batches_.clear();
    arena_.reset();
    additive_.Release();
    modulate_.Release();
    alpha_.Release();
    opaque_.Release();
    effect_.Release();
    vertexBuffer_.Release();
    layout_.Release();
    whiteTexture_.Release();
}

void ParticleRenderer::CreateDeviceObjects()
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    // The formats have to follow the field types of ParticleVertex by hand, as offsetof only
    // covers where each field starts. The half-float offsets are the second TEXCOORD, index 1,
    // beside the texture coordinates at index 0.
    const DAL_VertexElement elements[4] = {
        DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32A32_FLOAT, offsetof(ParticleVertex, x)),
        DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R32G32_FLOAT, offsetof(ParticleVertex, u)),
        DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R16G16B16A16_FLOAT, offsetof(ParticleVertex, offsets), 1),
        DAL_MakeVertexElement("COLOR", DAL_FORMAT_R8G8B8A8_UNORM, offsetof(ParticleVertex, colour))};
    device->CreateVertexDeclaration(&layout_, elements, 4);
    // DrawBatch refills this one buffer for each draw, so kBufferVertices must not be less than
    // kDrawVertices, or CopyVertices would write past its end.
    device->CreateVertexBuffer(&vertexBuffer_, kBufferVertices * sizeof(ParticleVertex), true, false, kBufferCopies,
                               0, nullptr);
}

void ParticleRenderer::FindEffect()
{
    // Sets ready_ only after the technique and the parameters have been looked up. While it is
    // unset AddQuads and AddTriangles return at once, so the queue stays empty and the Render
    // methods have nothing to do.
    effect_ = EffectManager::Instance().GetEffect("DrawParticles.efo");
    EffectTechnique* technique = effect_ ? effect_->FindTechnique("RenderParticles") : nullptr;
    if (technique == nullptr)
    {
        // Nothing can be drawn; queuing would only fill the arena.
        std::fprintf(stderr, "Particle renderer: effect \"DrawParticles.efo\" with technique "
                             "\"RenderParticles\" not found, particles are not drawn\n");
        return;
    }
    // A technique with fewer than kPassCount passes leaves the remaining entries as they were;
    // DrawBatches skips a pass that is null.
    for (std::uint32_t pass = 0; pass < kPassCount && pass < technique->GetPassCount(); ++pass)
        passes_[pass] = technique->GetPass(pass);
    for (std::uint32_t index = 0; index < kParticleParameterCount; ++index)
        parameters_->named[index] = effect_->FindParameter(kParticleParameterNames[index]);
    for (std::uint32_t kind = 0; kind < 4; ++kind)
        for (std::uint32_t cascade = 0; cascade < kShadowCascades; ++cascade)
        {
            // Kind 2 with cascade 0 makes IN_ShadowMatrix0. The longest format has 25 characters
            // before its number, so 64 bytes hold the name for any 32-bit cascade.
            char name[64];
            std::snprintf(name, sizeof(name), kParticleShadowNameFormats[kind], cascade);
            parameters_->shadow[kind][cascade] = effect_->FindParameter(name);
        }
    ready_ = true;
}

void ParticleRenderer::CreateBlendStates()
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    // Each row gives the factors for colour and for alpha, and the two products are added. The
    // alpha state mixes by source alpha: a source of 0.8 with alpha 0.25 over 0.4 gives 0.2 + 0.3
    // = 0.5. The additive state sums both in full, here 0.8 + 0.4 = 1.2 before the target's format
    // limits it.
    struct BlendSetting
    {
        RefHolder<DAL_BlendState>* state;
        bool enabled;
        std::uint32_t colourSource, colourDestination, alphaSource, alphaDestination;
    };
    // The modulating state is made with the others, but no flag picks it.
    const BlendSetting settings[4] = {
        {&opaque_, false, 0, 0, 0, 0},
        {&alpha_, true, kParticleBlendSourceAlpha, kParticleBlendInverseSourceAlpha, kParticleBlendOne,
         kParticleBlendOne},
        {&modulate_, true, kParticleBlendDestinationColour, kParticleBlendZero, kParticleBlendOne,
         kParticleBlendZero},
        {&additive_, true, kParticleBlendOne, kParticleBlendOne, kParticleBlendOne, kParticleBlendOne}};
    for (const BlendSetting& setting : settings)
    {
        device->CreateBlendState(setting.state);
        DAL_BlendState* state = setting.state->Get();
        // A state that could not be made stays empty, and the loop goes on with the others.
        if (state == nullptr)
            continue;
        if (setting.enabled)
        {
            state->SetColourBlend(0, setting.colourSource, setting.colourDestination, kParticleBlendAdd);
            state->SetAlphaBlend(0, setting.alphaSource, setting.alphaDestination, kParticleBlendAdd);
            state->SetBlendEnable(0, true);
        }
        state->Create();
    }
}

// The order of the tests settles which flag wins. After-final-copy beats everything else. The
// secondary classes need alpha blending without the additive flag and no second texture; otherwise
// the secondary flag has no effect. Depth bias counts only when neither of those applies and there
// is no depth fade or second texture: biased and faded together give BlendClassDepthFaded.
std::int32_t ParticleRenderer::SelectBlendClass(std::int32_t flags, bool hasTexture2)
{
    if ((flags & kFlagAfterFinalCopy) != 0)
        return BlendClassAfterFinalCopy;
    std::int32_t blendClass = (flags & kFlagDepthBiased) != 0 ? BlendClassDepthBiased : BlendClassPlain;
    const bool depthFaded = (flags & kFlagDepthFaded) != 0;
    if (!hasTexture2 && (flags & kFlagSecondary) != 0 && (flags & (kFlagAlphaBlend | kFlagAdditive)) == kFlagAlphaBlend)
        return depthFaded ? BlendClassSecondaryDepthFaded : BlendClassSecondary;
    if (depthFaded)
        blendClass = BlendClassDepthFaded;
    if (hasTexture2)
        blendClass = depthFaded ? BlendClassTwoTextureDepthFaded : BlendClassTwoTexture;
    return blendClass;
}

// Returns an index into passes_, or -1 when this kind of draw leaves the class out. A depth-faded
// class needs the linear depth texture; without it the particles are still drawn, with the pass of
// the matching unfaded class: 2 falls back to 0, 3 to 1 and 5 to 4. A main draw gives the
// secondary classes the plain passes 0 and 2 rather than 4 and 5.
std::int32_t ParticleRenderer::SelectPass(std::int32_t blendClass, DrawKind kind, bool hasLinearDepth)
{
    switch (kind)
    {
    case DrawKind::Post:
        return blendClass == BlendClassAfterFinalCopy ? 6 : -1;
    case DrawKind::Secondary:
        if (blendClass == BlendClassSecondary)
            return 4;
        if (blendClass == BlendClassSecondaryDepthFaded)
            return hasLinearDepth ? 5 : 4;
        return -1;
    case DrawKind::Main:
        break;
    }
    switch (blendClass)
    {
    case BlendClassPlain:
    case BlendClassSecondary:
        return 0;
    case BlendClassDepthFaded:
    case BlendClassSecondaryDepthFaded:
        return hasLinearDepth ? 2 : 0;
    case BlendClassTwoTexture:
        return 1;
    case BlendClassTwoTextureDepthFaded:
        return hasLinearDepth ? 3 : 1;
    case BlendClassDepthBiased:
        return 7;
    default:
        return -1;
    }
}

ParticleBatch* ParticleRenderer::FindOrCreateBatch(const RefHolder<DAL_Texture2D>& texture,
                                                   const RefHolder<DAL_Texture2D>& texture2, std::int32_t flags)
{
    // Effects queue quad after quad with the same texture and flags. The
    // batch found for them stays the first match in the lookup list, which
    // only grows until it is emptied, and the batch's own references keep
    // those textures alive, so no other texture can take their addresses.
    if (lastFound_ != nullptr && flags == lastFlags_ && texture.Get() == lastTexture_ &&
        texture2.Get() == lastTexture2_)
        return lastFound_;
    // The shortcut above compares the flags whole, while the search compares only the bits its
    // mask keeps. Flags that differ outside the mask therefore miss the shortcut but still reach
    // the same batch.
    ParticleBatch* batch = SearchOrCreateBatch(texture, texture2, flags);
    lastFound_ = batch;
    lastFlags_ = flags;
    lastTexture_ = texture.Get();
    lastTexture2_ = texture2.Get();
    return batch;
}

ParticleBatch* ParticleRenderer::SearchOrCreateBatch(const RefHolder<DAL_Texture2D>& texture,
                                                     const RefHolder<DAL_Texture2D>& texture2, std::int32_t flags)
{
    const std::int32_t blendClass = SelectBlendClass(flags, static_cast<bool>(texture2));
    const bool post = blendClass == BlendClassAfterFinalCopy;
    // For particles after the final copy the second texture is dropped and the state stays opaque
    // whatever the blend flags say, so quads that differ only in their second texture share a
    // batch.
    const RefHolder<DAL_Texture2D> second = post ? RefHolder<DAL_Texture2D>() : texture2;
    const std::int32_t keyFlags = flags & (post ? kPostFlagMask : kBatchFlagMask);
    // Alpha blending wins when both blend flags are set.
    const RefHolder<DAL_BlendState>* state = &opaque_;
    if (!post && (flags & kFlagAlphaBlend) != 0)
        state = &alpha_;
    else if (!post && (flags & kFlagAdditive) != 0)
        state = &additive_;

    for (ParticleBatch* batch : lookupList_)
        if (batch->flags == keyFlags && batch->blendState == *state && batch->blendClass == blendClass &&
            batch->texture == texture && batch->texture2 == second)
            return batch;

    ParticleBatch* batch = nullptr;
    // A free batch has been through Clear and still points to the arena, so filling in its key is
    // enough. New batches are owned by batches_ through unique_ptr, which keeps the raw pointers
    // in the lists valid when that vector grows.
    if (!freeBatches_.empty())
    {
        batch = freeBatches_.back();
        freeBatches_.pop_back();
    }
    else
    {
        batches_.push_back(std::make_unique<ParticleBatch>(*arena_));
        batch = batches_.back().get();
    }
    batch->blendClass = blendClass;
    batch->blendState = *state;
    batch->texture = texture;
    batch->texture2 = second;
    batch->flags = keyFlags;
    // Batches are drawn in the order of this list, which is the order in which their keys were
    // first used since the last Reset.
    drawList_.push_back(batch);
    lookupList_.push_back(batch);
    return batch;
}

// The three sums mirror the three kinds of draw, so each Render method can return early when
// nothing is queued for it. Secondary triangles are kept apart because Render takes them only when
// asked to.
void ParticleRenderer::AddToCounter(std::int32_t blendClass, std::int32_t triangles)
{
    if (blendClass == BlendClassAfterFinalCopy)
        postTriangles_ += triangles;
    else if (blendClass == BlendClassSecondary || blendClass == BlendClassSecondaryDepthFaded)
        secondaryTriangles_ += triangles;
    else
        mainTriangles_ += triangles;
}

void ParticleRenderer::AddQuads(const RefHolder<DAL_Texture2D>& texture, std::int32_t flags,
                                const ParticleVertex* vertices, std::uint32_t count)
{
    AddQuads(texture, RefHolder<DAL_Texture2D>(), flags, vertices, count);
}

void ParticleRenderer::AddQuads(const RefHolder<DAL_Texture2D>& texture, const RefHolder<DAL_Texture2D>& texture2,
                                std::int32_t flags, const ParticleVertex* vertices, std::uint32_t count)
{
    // Only whole quads are taken: a count of 10 becomes 8, which adds 8 / 2 = 4 triangles, and a
    // count below 4 becomes 0 and creates no batch.
    const std::uint32_t n = count & ~3u;
    if (n < 4 || !ready_)
        return;
    ParticleBatch* batch = FindOrCreateBatch(texture, texture2, flags);
    AddToCounter(batch->blendClass, static_cast<std::int32_t>(n / 2));
    // kFlagFinalVertices overrides both extrusion flags: the corners are then queued just as the
    // caller placed them.
    const bool extruded = (flags & kFlagFinalVertices) == 0 && (flags & (kFlagExtrusion1 | kFlagExtrusion2)) != 0;
    if (extruded)
        ExpandQuads(*batch, vertices, n);
    else
        AppendQuads(*batch, vertices, n);
}

void ParticleRenderer::AppendQuads(ParticleBatch& batch, const ParticleVertex* vertices, std::uint32_t count)
{
    static constexpr std::uint32_t kCornerOrder[6] = {0, 1, 2, 0, 2, 3};
    // Makes two triangles that share the diagonal 0-2. The second quad of a call, vertices 4 to 7,
    // is appended as 4, 5, 6, 4, 6, 7.
    for (std::uint32_t quad = 0; quad < count; quad += 4)
        for (std::uint32_t corner : kCornerOrder)
            batch.AppendVertex(vertices[quad + corner]);
}

void ParticleRenderer::ExpandQuads(ParticleBatch& batch, const ParticleVertex* vertices, std::uint32_t count)
{
    for (std::uint32_t quad = 0; quad + 4 <= count; quad += 4)
    {
        // Straight into the page while the quad fits, else through the
        // spare quad across the page's end.
        ParticleVertex* room = batch.ClaimInPage(6);
        // ClaimInPage has already counted the six vertices, so all of them have to be written
        // here. With four places left it returns null and claims nothing; AppendVertices then puts
        // four vertices in this page and two in the next. The first quad of a new batch takes this
        // way too, as there is no page yet.
        ParticleExpandedQuad(vertices + quad, room != nullptr ? room : spareQuad_);
        if (room == nullptr)
            batch.AppendVertices(spareQuad_, 6);
    }
}

void ParticleRenderer::AddTriangles(const RefHolder<DAL_Texture2D>& texture, std::int32_t flags,
                                    const ParticleVertex* vertices, std::uint32_t count)
{
    AddTriangles(texture, RefHolder<DAL_Texture2D>(), flags, vertices, count);
}

void ParticleRenderer::AddTriangles(const RefHolder<DAL_Texture2D>& texture, const RefHolder<DAL_Texture2D>& texture2,
                                    std::int32_t flags, const ParticleVertex* vertices, std::uint32_t count)
{
    // Leftover vertices are dropped: a count of 8 gives 2 triangles from the first 6.
    const std::uint32_t triangles = count / 3;
    if (triangles == 0 || !ready_)
        return;
    ParticleBatch* batch = FindOrCreateBatch(texture, texture2, flags);
    AddToCounter(batch->blendClass, static_cast<std::int32_t>(triangles));
    AppendTriangles(*batch, flags, vertices, triangles * 3);
}

void ParticleRenderer::AppendTriangles(ParticleBatch& batch, std::int32_t flags, const ParticleVertex* vertices,
                                       std::uint32_t count)
{
    const bool extruded = (flags & kFlagFinalVertices) == 0 && (flags & (kFlagExtrusion1 | kFlagExtrusion2)) != 0;
    for (std::uint32_t first = 0; first < count; first += 3)
        for (std::uint32_t corner = 0; corner < 3; ++corner)
        {
            if (!extruded)
            {
                batch.AppendVertex(vertices[first + corner]);
                continue;
            }
            // Every corner sits on the first one and carries its distance
            // from there as its offset, so the effect puts it back in place.
            const ParticleVertex& anchor = vertices[first];
            const ParticleVertex& source = vertices[first + corner];
            const Vector4 at = {anchor.x, anchor.y, anchor.z, anchor.w};
            // An anchor at (1,1) and a corner at (3,2) give the offsets (2, 1, 0, 0); the anchor
            // itself gets zeros. Offsets cover x and y only, so z and w come from the anchor for
            // all three corners.
            batch.AppendVertex(ParticleCentredCorner(source, at, source.x - anchor.x, source.y - anchor.y, 0.0f, 0.0f));
        }
}

// Empties the queue and zeroes the counters, including those of the draws made. Batches go to the
// free list rather than being destroyed, and their pages return to the arena, so pointers into a
// page must not be kept across this call. Vertices already drawn were copied to the vertex buffer
// and do not depend on the pages.
void ParticleRenderer::Reset()
{
    mainTriangles_ = 0;
    secondaryTriangles_ = 0;
    postTriangles_ = 0;
    drawCalls_ = 0;
    trianglesDrawn_ = 0;
    // FindOrCreateBatch must not hand out a batch that is on the free list, so the lookup is
    // emptied before the batches move there.
    ClearLookup();
    freeBatches_.insert(freeBatches_.end(), drawList_.begin(), drawList_.end());
    if (drawList_.empty())
        return;
    drawList_.clear();

    const std::uint64_t total = arena_->GetChainCapacity();
    const std::uint64_t used = arena_->GetChainUsed();
    // Gives memory back after an unusually full round: a capacity of 1000000 with 50000 used makes
    // 20, so the following chunks are freed, provided the used part fits the first chunk. With
    // 100000 used the ratio is 10 and they stay. This has to come before ResetChain, while the
    // used amount still tells what the round needed; the max avoids a division by zero.
    if (total > 8192 && total / std::max<std::uint64_t>(used, 1) > 16 && used <= arena_->GetSize())
        arena_->FreeFollowing();
    // Batches that were free already are cleared again, which changes nothing. The others must
    // forget their pages before the arena cuts new ones from the same memory.
    for (ParticleBatch* batch : freeBatches_)
        batch->Clear();
    arena_->ResetChain();
}

// Queuing always adds at least one triangle to a counter, so three zeros mean an empty queue. The
// draw counters then keep their values, which a plain Reset would zero.
void ParticleRenderer::ResetIfQueued()
{
    if (mainTriangles_ != 0 || secondaryTriangles_ != 0 || postTriangles_ != 0)
        Reset();
}

// Takes the direction in which the light travels, in world space; the effect receives it negated,
// pointing towards the light. The camera must be up to date, because its view matrix is used here.
void ParticleRenderer::SetLightParameters(const Vector4& direction, const Vector4& colour, const Vector4& ambient,
                                          const Vector4& specular)
{
    const Camera& camera = *renderer_.camera;
    const Matrix4& view = camera.viewMatrix;
    EffectParameter* const* named = parameters_->named;
    if (named[kDefaultLightPosition] != nullptr)
    {
        // Stands the light at the far distance from the camera, against its direction: a camera at
        // the origin, the direction (0,-1,0) and a far distance of 1000 give (0,1000,0). The lines
        // below take that point to view space as row 3 plus the rows 0 to 2 scaled by x, y and z.
        const Vector4 q = ParticleVectorSum(camera.position, direction, -camera.farDistance);
        Vector4 position = view.rows[3];
        position = ParticleVectorSum(position, view.rows[0], q.x);
        position = ParticleVectorSum(position, view.rows[1], q.y);
        position = ParticleVectorSum(position, view.rows[2], q.z);
        SetEffectVector(named[kDefaultLightPosition], position);
    }
    if (named[kDefaultLightDirection] != nullptr)
    {
        // Row 3 is left out, since a direction must not be moved by the camera's position.
        Vector4 d = ParticleVectorSum(Vector4{}, view.rows[0], -direction.x);
        d = ParticleVectorSum(d, view.rows[1], -direction.y);
        d = ParticleVectorSum(d, view.rows[2], -direction.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A zero direction stays zero instead of being divided by its length. The length counts x,
        // y and z only, but w is divided by it as well.
        if (length == 0.0f)
            d = {};
        else if (std::isinf(length))
            d = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                 std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
        else
            d = {d.x / length, d.y / length, d.z / length, d.w / length};
        SetEffectVector(named[kDefaultLightDirection], d);
    }
    // Unlike the view-space direction this one is not normalised, so the sky's vector has to come
    // in the length the effect expects.
    SetEffectVector(named[kDefaultLightDirectionWorldSpace],
                      {-direction.x, -direction.y, -direction.z, -direction.w});
    SetEffectVector(named[kDefaultLightAmbient], GammaToLinear(ambient));
    SetEffectVector(named[kDefaultLightColor], GammaToLinear(colour));
    SetEffectVector(named[kAtmosphereSpecularModifier], GammaToLinear(specular));
}

// Without shadow maps each cascade gets an empty texture, identity matrices and a zero vector, so
// nothing from an earlier draw stays in the effect. shadowsBound_ carries the choice on to
// DrawBatch, which then turns shadow receiving off for all batches.
void ParticleRenderer::SetShadowParameters(const ShadowMaps* shadowMaps)
{
    shadowsBound_ = shadowMaps != nullptr;
    const Matrix4 identity = IdentityMatrix();
    for (std::uint32_t cascade = 0; cascade < kShadowCascades; ++cascade)
    {
        if (shadowMaps == nullptr)
        {
            SetParticleTexture(parameters_->shadow[0][cascade], RefHolder<DAL_Texture2D>());
            SetEffectMatrix(parameters_->shadow[1][cascade], identity);
            SetEffectMatrix(parameters_->shadow[2][cascade], identity);
            SetEffectVector(parameters_->shadow[3][cascade], Vector4{});
            continue;
        }
        SetParticleTexture(parameters_->shadow[0][cascade], shadowMaps->GetCascadeTexture(cascade));
        SetEffectMatrix(parameters_->shadow[1][cascade], shadowMaps->GetProjectionMatrix(cascade));
        SetEffectMatrix(parameters_->shadow[2][cascade], shadowMaps->GetShadowMatrix(cascade));
        SetEffectVector(parameters_->shadow[3][cascade], shadowMaps->GetShadowParam(cascade));
    }
}

void ParticleRenderer::SetFrameParameters(const RefHolder<DAL_Texture2D>& linearDepth,
                                          const RefHolder<DAL_Texture2D>& backBuffer, const ShadowMaps* shadowMaps,
                                          bool useSecondLight)
{
    Camera& camera = *renderer_.camera;
    // Has to come before the matrices are read, here and in SetLightParameters.
    camera.Update();
    EffectParameter* const* named = parameters_->named;
    SetEffectVector(named[kCameraPosition], camera.position);
    SetEffectMatrix(named[kCameraProjectionMatrix], camera.viewProjectionMatrix);
    SetEffectMatrix(named[kCameraMatrix], camera.viewMatrix);
    SetEffectMatrix(named[kCameraMatrixInv], camera.inverseViewMatrix);
    SetEffectMatrix(named[kProjectionMatrix], camera.projectionMatrix);
    SetEffectMatrix(named[kProjectionMatrixInv], camera.inverseProjectionMatrix);

    const Sky& sky = *renderer_.GetSky();
    SetEffectVector(named[kFogColorNear], sky.GetFogColorNear());
    SetEffectVector(named[kFogColorFar], sky.GetFogColorFar());
    SetEffectVector(named[kFogColorSun], sky.GetFogColorSun());
    SetEffectVector(named[kFogCtrl0], sky.GetFogCtrl0());
    SetEffectVector(named[kFogCtrl1], sky.GetFogCtrl1());
    SetEffectVector(named[kFogCtrl2], sky.GetFogCtrl2());
    const SkyParameters& set = sky.GetParameters();
    const float soft = set.particleSoftZ;
    // Holds the distance and its reciprocal: 0.5 gives (0.5, 2, 0, 0). particleSoftZ must not be
    // zero if the second is to be finite.
    SetEffectVector(named[kSoftZDistance], {soft, 1.0f / soft, 0.0f, 0.0f});
    if (useSecondLight)
        SetLightParameters(set.skySunDirection, set.skySunColor, set.skyAmbientColor, set.skySunSpecular);
    else
        SetLightParameters(set.sunDirection, set.sunColor, set.ambientColor, set.sunSpecular);
    // Both slots are set on each call, even to an empty texture: Render and RenderSecondary pass
    // no back buffer and so take away the one RenderPost had set.
    SetParticleTexture(named[kTextureLinearZ], linearDepth);
    SetParticleTexture(named[kTextureBackBuffer], backBuffer);
    SetShadowParameters(shadowMaps);
}

void ParticleRenderer::Render(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                              const RefHolder<DAL_Texture2D>& linearDepth, bool includeSecondary,
                              const ShadowMaps* shadowMaps, bool useSecondLight)
{
    // Secondary triangles alone are reason to draw only when the caller includes them; otherwise
    // they wait for RenderSecondary.
    if (drawList_.empty() || (mainTriangles_ == 0 && (!includeSecondary || secondaryTriangles_ == 0)))
        return;
    // includeSecondary adds the bits 0x30 to the classes let through.
    const std::uint32_t mask = includeSecondary ? 0xBF : 0x8F;
    SetFrameParameters(linearDepth, RefHolder<DAL_Texture2D>(), shadowMaps, useSecondLight);
    DrawBatches(commandBuffer, DrawKind::Main, static_cast<bool>(linearDepth), mask);
}

void ParticleRenderer::RenderSecondary(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                                       const RefHolder<DAL_Texture2D>& linearDepth, const ShadowMaps* shadowMaps,
                                       bool useSecondLight)
{
    if (drawList_.empty() || secondaryTriangles_ == 0)
        return;
    SetFrameParameters(linearDepth, RefHolder<DAL_Texture2D>(), shadowMaps, useSecondLight);
    DrawBatches(commandBuffer, DrawKind::Secondary, static_cast<bool>(linearDepth),
                BlendClassSecondary | BlendClassSecondaryDepthFaded);
}

// Shadow maps are never passed on here, so these particles are drawn without receiving shadows,
// whatever their flags say.
void ParticleRenderer::RenderPost(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                                  RefHolder<DAL_Texture2D> backBufferCopy, RefHolder<DAL_Texture2D> linearDepth,
                                  bool useSecondLight)
{
    if (drawList_.empty() || postTriangles_ == 0)
        return;
    SetFrameParameters(linearDepth, backBufferCopy, nullptr, useSecondLight);
    DrawBatches(commandBuffer, DrawKind::Post, static_cast<bool>(linearDepth), BlendClassAfterFinalCopy);
}

// Blend classes are tested as bits of classMask, so each class needs a bit of its own. A batch has
// to pass the mask and also get a pass from SelectPass for this kind of draw.
void ParticleRenderer::DrawBatches(const RefHolder<DAL_Commandbuffer>& commandBuffer, DrawKind kind,
                                   bool hasLinearDepth, std::uint32_t classMask)
{
    for (const ParticleBatch* batch : drawList_)
    {
        if (batch->vertexCount == 0 || (static_cast<std::uint32_t>(batch->blendClass) & classMask) == 0)
            continue;
        const std::int32_t pass = SelectPass(batch->blendClass, kind, hasLinearDepth);
        // Admit is asked last, only about a pass that exists and is about to be used. A batch it
        // turns down is skipped in this draw but stays queued.
        if (pass >= 0 && passes_[pass] != nullptr && renderer_.firstDraws.Admit(*passes_[pass]))
            DrawBatch(commandBuffer, *batch, *passes_[pass], kind);
    }
}

// Sets the values that differ from batch to batch, then draws the batch in pieces of at most
// kDrawVertices. The effect's parameters are shared by all batches, so each one is set even when
// its flag is off, or the value of the batch before would remain.
void ParticleRenderer::DrawBatch(const RefHolder<DAL_Commandbuffer>& commandBuffer, const ParticleBatch& batch,
                                 EffectPass& pass, DrawKind kind)
{
    EffectParameter* const* named = parameters_->named;
    const bool additive = (batch.flags & kFlagAdditive) != 0;
    // Needs both the batch's flag and shadow maps in the current draw.
    if (named[kReceivesShadow] != nullptr)
        named[kReceivesShadow]->SetInt(shadowsBound_ && (batch.flags & kFlagReceivesShadow) != 0 ? 1 : 0);
    if (named[kFogAffected] != nullptr)
        named[kFogAffected]->SetInt((batch.flags & kFlagFogAffected) != 0 ? 1 : 0);
    SetParticleTexture(named[kTextureBase], batch.texture);
    SetParticleTexture(named[kTextureBump], batch.texture2);
    SetParticleTexture(named[kTextureBaseExtAlpha], batch.texture);
    SetParticleTexture(named[kTextureBumpExtAlpha], batch.texture2);
    // The second extrusion flag wins when both are set.
    float extrusion = 0.0f;
    if ((batch.flags & kFlagExtrusion2) != 0)
        extrusion = 2.0f;
    else if ((batch.flags & kFlagExtrusion1) != 0)
        extrusion = 1.0f;
    if (named[kExtrusionType] != nullptr)
        named[kExtrusionType]->SetFloat(extrusion);
    Vector4 fogControl = {2.0f, 2.0f, 2.0f, 1.0f};
    // Additive batches get their own fog control, and its last component also tells a secondary
    // draw (2) from the others (0).
    if (additive)
        fogControl = {1.0f, 1.0f, 1.0f, kind == DrawKind::Secondary ? 2.0f : 0.0f};
    SetEffectVector(named[kParticleFogCtrl], fogControl);

    pass.Begin(commandBuffer, false);
    pass.SetBlendState(batch.blendState, 0.0f, 0.0f, 0.0f, 0.0f);
    pass.Commit();
    commandBuffer->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    commandBuffer->SetVertexDeclaration(layout_);
    // Without a vertex buffer the loop does not run, and the pass is only begun and ended.
    for (std::uint32_t start = 0; start < batch.vertexCount && vertexBuffer_;)
    {
        // If kDrawVertices were 3000, a batch of 7500 vertices would take draws of 3000, 3000 and
        // 1500. It has to be a multiple of three, or a triangle would be torn apart between two
        // draws.
        const std::uint32_t n = std::min(batch.vertexCount - start, kDrawVertices);
        // Each piece starts at the beginning of the same buffer. The discarding lock is what keeps
        // the vertices of draws already recorded from being overwritten.
        auto* memory = static_cast<ParticleVertex*>(vertexBuffer_->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0));
        if (memory == nullptr)
        {
            // A failed lock gives up the rest of this batch. Leaving by break rather than return
            // lets pass.End still match pass.Begin.
            vertexBuffer_->Unlock();
            break;
        }
        batch.CopyVertices(memory, start, n);
        vertexBuffer_->Unlock();
        const std::uint32_t offset = 0;
        const std::uint32_t stride = sizeof(ParticleVertex);
        commandBuffer->SetVertexBuffers(&vertexBuffer_, 1, &offset, &stride);
        commandBuffer->Draw(n, 0);
        ++drawCalls_;
        trianglesDrawn_ += static_cast<std::int32_t>(n / 3);
        start += n;
    }
    pass.End();
}

void ParticleRenderer::OnDeviceReset()
{
    // Fills the white texture again with sixteen texels that have all channels at 0xFF; there is
    // nothing to do if the renderer gave none.
    if (!whiteTexture_)
        return;
    std::uint32_t texels[16];
    std::fill(std::begin(texels), std::end(texels), kParticleWhiteTexel);
    whiteTexture_->Upload(0, texels, kParticleWhiteFormat, 16);
}
