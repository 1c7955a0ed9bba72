/*
 * Records 2D draws as batches, then streams their vertices through one dynamic vertex buffer and
 * issues one draw call per copied run. Begin resets the drawing state and the finders reuse or
 * open a batch for the current state, while Flush sorts the batches, fills the buffer and draws.
 * The layer with the overlay id draws without a framebuffer of its own and takes its size from the
 * renderer; other ids draw into a target made on demand. Batches move between a frame list and a
 * free list, and their vertex blocks live in an arena that is taken back as a whole, so a block
 * pointer is dead after ResetBatches.
 */
#include "ui/Layer2D.h"

#include "core/Fingerprint.h"
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "render/Camera.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/EmptyStateObject.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/CustomShaderText.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <strings.h>

namespace
{
// FindPasses stores the pass found under entry N in passes_[N], and the rest of the code reads
// passes_ by the pass constants. The order here therefore has to follow those constants.
constexpr const char* kLayerPassNames[Layer2D::kPassCount] = {
    "DrawSimple",     "DrawCombine",        "DrawCombineMullAlpha", "DrawMultiply", "DrawMask",
    "DrawSimpleGray", "DrawSimpleKill",     "DrawSimpleGrayKill",   "DrawCustom",   "DrawStereoShift",
};
constexpr std::uint32_t kLayerVertexStride = sizeof(Layer2DVertex);
// The white texture's texels: R8G8B8A8 with the format word's flag 17.
constexpr DAL_FormatWord kLayerWhiteFormat = DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatFlag17;
constexpr std::uint32_t kLayerWhiteEdge = 4;
// The arena is trimmed back to one chunk only when it is this large and
// more than kLayerArenaSlack times what a frame used.
constexpr std::uint64_t kLayerArenaTrimCapacity = 8192;
// The ratio is an integer division compared with a strict greater-than. A capacity of 16384 with
// 900 used gives 18 and may be trimmed, while 1000 used gives 16 and is kept.
constexpr std::uint64_t kLayerArenaSlack = 16;
// Blend factors and operation of the device layer.
constexpr std::uint32_t kLayerBlendZero = 0;
constexpr std::uint32_t kLayerBlendOne = 1;
constexpr std::uint32_t kLayerBlendSourceAlpha = 4;
constexpr std::uint32_t kLayerBlendInverseSourceAlpha = 5;
constexpr std::uint32_t kLayerBlendDestinationColour = 6;
constexpr std::uint32_t kLayerBlendDestinationAlpha = 8;
constexpr std::uint32_t kLayerBlendAdd = 0;
constexpr std::uint32_t kLayerCompareLess = 2;
constexpr std::uint32_t kLayerFilterPoint = 1;
constexpr std::uint32_t kLayerFilterLinear = 2;
constexpr std::uint32_t kLayerAddressWrap = 0;
constexpr std::uint32_t kLayerAddressClamp = 1;

// The one list of draws every flush reuses.
std::vector<Layer2DDrawRecord>& LayerDrawRecords()
{
    // All layers share this list, so two flushes must not overlap, even on different layers. The
    // capacity stays between flushes, which spares an allocation per frame.
    static std::vector<Layer2DDrawRecord> records;
    return records;
}

Matrix4 LayerScaleMatrix(float x, float y)
{
    Matrix4 matrix = IdentityMatrix();
    matrix.rows[0].x = x;
    matrix.rows[1].y = y;
    return matrix;
}

// The offset sits in the last row, so points are row vectors and a product of matrices applies its
// left factor first. DrawRecord depends on this when it moves a point before scaling it.
Matrix4 LayerTranslationMatrix(float x, float y)
{
    Matrix4 matrix = IdentityMatrix();
    matrix.rows[3].x = x;
    matrix.rows[3].y = y;
    return matrix;
}

// Compares element by element with an absolute tolerance, walking 16 floats on from the first one.
// That needs the four rows to lie in memory without gaps.
bool LayerMatricesClose(const Matrix4& a, const Matrix4& b)
{
    const float* left = &a.rows[0].x;
    const float* right = &b.rows[0].x;
    for (int index = 0; index < 16; ++index)
        if (std::fabs(left[index] - right[index]) > Layer2D::kMatrixTolerance)
            return false;
    return true;
}

// What a flush reads of a batch's texture.
void AddTexture(Fingerprint& fingerprint, const RefHolder<DAL_Texture2D>& texture)
{
    // The address alone would miss a texture that becomes ready or changes size while staying the
    // same object, so those values are added too. An empty holder adds just its null pointer.
    const DAL_Texture2D* held = texture.Get();
    fingerprint.Add(held);
    if (held == nullptr)
        return;
    fingerprint.Add(held->IsReady());
    fingerprint.Add(held->GetWidth());
    fingerprint.Add(held->GetHeight());
}
} // namespace

Layer2D::Layer2D(Renderer& renderer) : renderer_(renderer), globalMatrix_(IdentityMatrix())
{
}

Layer2D::~Layer2D()
{
    // Moves the frame's batches onto the free list, so the loop below deletes these as well as the
    // idle ones.
    ResetBatches();
    for (Layer2DBatch* batch : freeBatches_)
        delete batch;
    AgeNamedTextures(true);
}

// The overlay's capacity has to be set before the vertex buffer is created, because the buffer is
// sized from it. FindPasses and FindParameters read effect_ and so come after the effect is
// fetched. Without a device there are no buffer and no states, and StreamAndDraw then returns
// without drawing.
void Layer2D::Init(std::int32_t id)
{
    id_ = id;
    DAL_Device* device = renderer_.device;
    if (id == kOverlayId)
    {
        width_ = renderer_.width;
        height_ = renderer_.height;
        clipRect_ = {0, static_cast<std::int32_t>(width_), 0, static_cast<std::int32_t>(height_)};
        vertexCapacity_ = kOverlayVertexCapacity;
    }
    if (device != nullptr)
    {
        // Two four-float vectors and a four-byte colour: 16 + 16 + 4 puts the end at byte 36.
        // These offsets must change together with the layout of Layer2DVertex, whose size is the
        // stride.
        const DAL_VertexElement elements[3] = {DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32A32_FLOAT, 0),
                                               DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R32G32B32A32_FLOAT, 16),
                                               DAL_MakeVertexElement("COLOR", DAL_FORMAT_R8G8B8A8_UNORM, 32)};
        device->CreateVertexDeclaration(&vertexDeclaration_, elements, 3);
        device->CreateVertexBuffer(&vertexBuffer_, vertexCapacity_ * kLayerVertexStride, true, false,
                                   id == kOverlayId ? kOverlayBufferCopies : kOffscreenBufferCopies, 0, nullptr);
        CreateStates();
    }
    effect_ = EffectManager::Instance().GetEffect("DrawInterface.efo");
    FindPasses();
    FindParameters();
    renderer_.GetWhiteTexture(whiteTexture_);
    freeBatches_.reserve(128);
    frameBatches_.reserve(128);
}

// The combine, multiply, mask and custom passes have no fallback. If one is not found its entry is
// null, and batches opened with it are skipped when drawn, because RecordPass returns null for
// them.
void Layer2D::FindPasses()
{
    EffectTechnique* technique = effect_ ? effect_->FindTechnique("RenderGUI") : nullptr;
    if (technique == nullptr)
        return;
    for (std::uint32_t pass = 0; pass < kPassCount; ++pass)
        passes_[pass] = technique->FindPass(kLayerPassNames[pass]);
    // The single-texture variants and the stereo shift fall back on plainer
    // passes; gray-and-kill takes gray after gray's own fallback.
    if (passes_[kDrawSimpleGray] == nullptr)
        passes_[kDrawSimpleGray] = passes_[kDrawSimple];
    if (passes_[kDrawSimpleKill] == nullptr)
        passes_[kDrawSimpleKill] = passes_[kDrawSimple];
    if (passes_[kDrawSimpleGrayKill] == nullptr)
        passes_[kDrawSimpleGrayKill] = passes_[kDrawSimpleGray];
    if (passes_[kDrawStereoShift] == nullptr)
        passes_[kDrawStereoShift] = passes_[kDrawSimple];
}

// A parameter the effect does not have is left null, and each place that sets one checks for that
// first. An effect may thus lack any of these names.
void Layer2D::FindParameters()
{
    if (!effect_)
        return;
    viewport_ = effect_->FindParameter("IN_Viewport");
    killColorParameter_ = effect_->FindParameter("IN_KillColor");
    zBiasScale_ = effect_->FindParameter("IN_ZBiasScale");
    globalMatrixParameter_ = effect_->FindParameter("IN_GlobalMatrix");
    textures_[0] = effect_->FindParameter("IN_Texture0");
    texturesExtAlpha_[0] = effect_->FindParameter("IN_Texture0ExtAlpha");
    textures_[1] = effect_->FindParameter("IN_Texture1");
    texturesExtAlpha_[1] = effect_->FindParameter("IN_Texture1ExtAlpha");
    samplers_[0] = effect_->FindParameter("IN_Sampler0");
    samplersExtAlpha_[0] = effect_->FindParameter("IN_Sampler0ExtAlpha");
    samplers_[1] = effect_->FindParameter("IN_Sampler1");
    samplersExtAlpha_[1] = effect_->FindParameter("IN_Sampler1ExtAlpha");
    passColours_[0] = effect_->FindParameter("IN_PColor0");
    passColours_[1] = effect_->FindParameter("IN_PColor1");
    passColours_[2] = effect_->FindParameter("IN_PColor2");
    passColours_[3] = effect_->FindParameter("IN_PColor3");
    cameraMatrixInverse_ = effect_->FindParameter("IN_OriginalCameraMatrixInv");
    projectionMatrixInverse_ = effect_->FindParameter("IN_OriginalProjectionMatrixInv");
    currentCameraProjection_ = effect_->FindParameter("IN_CurrentCameraProjectionMatrix");
    stereoDepthParameter_ = effect_->FindParameter("IN_StereoDepth");
    if (viewport_ != nullptr)
        viewport_->SetFloat4(1.0f, 1.0f, 0.0f, 0.0f);
    if (zBiasScale_ != nullptr)
        zBiasScale_->SetFloat4(0.0f, 0.0f, 0.0f, 0.0f);
}

// Needs a device, which Init checks before calling. Each state is described first and then made
// with Create, so new settings belong before that call.
void Layer2D::CreateStates()
{
    DAL_Device& device = *renderer_.device;
    device.CreateDepthStencilState(&depthTestState_);
    if (depthTestState_)
    {
        depthTestState_->SetDepth(true, false, kLayerCompareLess);
        depthTestState_->Create();
    }
    device.CreateDepthStencilState(&depthOffState_);
    if (depthOffState_)
        depthOffState_->Create();

    // Alpha and multiplied layers blend at high precision, added ones not.
    struct BlendSetting
    {
        std::uint32_t colourSource, colourDestination, alphaSource, alphaDestination;
        bool highPrecision;
    };
    // Indexed by blend mode, so the rows must keep the order of the mode constants. The opaque row
    // is a placeholder, since that mode skips the blend calls. Multiply takes source times
    // destination plus nothing: 0.5 over 0.8 gives 0.4. Alpha with source 1.0 at alpha 0.25 over
    // 0.2 gives 0.25 + 0.15 = 0.4.
    const BlendSetting settings[4] = {
        {},
        {kLayerBlendSourceAlpha, kLayerBlendInverseSourceAlpha, kLayerBlendSourceAlpha, kLayerBlendInverseSourceAlpha,
         true},
        {kLayerBlendOne, kLayerBlendOne, kLayerBlendOne, kLayerBlendOne, false},
        {kLayerBlendDestinationColour, kLayerBlendZero, kLayerBlendDestinationAlpha, kLayerBlendZero, true}};
    for (std::int32_t mode = kLayer2DOpaque; mode <= kLayer2DMultiply; ++mode)
    {
        RefHolder<DAL_BlendState>& state = blendStates_[mode];
        device.CreateBlendState(&state);
        if (!state)
            continue;
        if (mode != kLayer2DOpaque)
        {
            const BlendSetting& setting = settings[mode];
            state->SetColourBlend(0, setting.colourSource, setting.colourDestination, kLayerBlendAdd);
            state->SetAlphaBlend(0, setting.alphaSource, setting.alphaDestination, kLayerBlendAdd);
            state->SetBlendEnable(0, true);
            state->SetHighPrecisionBlend(0, setting.highPrecision);
        }
        state->Create();
    }

    device.CreateRasterizerState(&rasterizerState_);
    if (rasterizerState_)
    {
        rasterizerState_->SetScissorEnable(true);
        rasterizerState_->Create();
    }
    for (std::uint32_t sampler = 0; sampler < kSamplerCount; ++sampler)
    {
        RefHolder<DAL_SamplerState>& state = samplerStates_[sampler];
        device.CreateSamplerState(&state);
        if (!state)
            continue;
        const bool clamp = sampler == kClampLinear || sampler == kClampPoint;
        const bool linear = sampler == kClampLinear || sampler == kWrapLinear;
        state->SetAddressU(clamp ? kLayerAddressClamp : kLayerAddressWrap);
        state->SetAddressV(clamp ? kLayerAddressClamp : kLayerAddressWrap);
        state->SetMinFilter(linear ? kLayerFilterLinear : kLayerFilterPoint);
        state->SetMagFilter(linear ? kLayerFilterLinear : kLayerFilterPoint);
        state->SetMipFilter(0);
        state->Create();
    }
}

// Starts a new recording and drops what was recorded before. Clip, blend, depth, stereo and matrix
// settings return to their defaults, so nothing carries over from the last frame. The sequence
// restarts at 0, which lets two identical frames give the same numbers to AddTo.
void Layer2D::Begin(const Vector4& clearColor, const Vector4& killColor, bool normalizedHeight, float zScale,
                    float zBias)
{
    ResetBatches();
    clearColor_ = clearColor;
    killColor_ = killColor;
    normalizedHeight_ = normalizedHeight;
    zScale_ = zScale;
    zBias_ = zBias;
    clipRect_ = {0, static_cast<std::int32_t>(width_), 0, static_cast<std::int32_t>(height_)};
    blendMode_ = kLayer2DAlpha;
    depthTest_ = false;
    z_ = 0.0f;
    stereoDepth_ = 0.0f;
    filtering_ = true;
    depth_ = 0;
    batchSequence_ = 0;
    globalMatrix_ = IdentityMatrix();
    gray_ = false;
    killColorEnabled_ = false;
}

void Layer2D::SetDepthTest(bool on)
{
    if (id_ == kOverlayId)
        depthTest_ = on;
}

void Layer2D::SetClipRect(const Layer2DRect& rect)
{
    const float across = static_cast<float>(width_);
    const float down = static_cast<float>(normalizedHeight_ ? height_ : width_);
    clipRect_ = {static_cast<std::int32_t>(rect.left * across), static_cast<std::int32_t>(rect.right * across),
                 static_cast<std::int32_t>(rect.top * down), static_cast<std::int32_t>(rect.bottom * down)};
}

void Layer2D::SetClipRectPixels(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
{
    clipRect_ = {left, right, top, bottom};
}

// Has an effect on the overlay alone, and gives 0 while stereo is off. A depth within the
// tolerance of zero means no stereo and is kept unclamped, since raising it to the nearest depth
// would switch stereo on. Others are limited to one unit short of the far distance: with a far
// distance of 100, a depth of 150 becomes 99.
void Layer2D::SetStereoDepth(float depth)
{
    if (id_ != kOverlayId)
        return;
    if (!renderer_.stereoActive)
    {
        stereoDepth_ = 0.0f;
        return;
    }
    stereoDepth_ = depth;
    if (std::fabs(depth) <= kStereoDepthTolerance)
        return;
    const float farthest = (renderer_.camera != nullptr ? renderer_.camera->farDistance : 0.0f) - 1.0f;
    if (stereoDepth_ < kNearestStereoDepth)
        stereoDepth_ = kNearestStereoDepth;
    else if (stereoDepth_ > farthest)
        stereoDepth_ = farthest;
}

// A changed size drops the target, and CreateGuiTarget makes the new one at the next flush that
// has something to draw. Until then GetTarget hands out an empty holder. The same size again keeps
// the target and its contents.
void Layer2D::Resize(std::uint32_t width, std::uint32_t height)
{
    if (id_ == kOverlayId)
        return;
    if (width != width_ || height != height_)
    {
        framebuffer_.Release();
        renderTarget_.Release();
        targetTexture_.Release();
    }
    width_ = width;
    height_ = height;
}

// Leaves the clip rectangle as it is. Begin derives that from the new size, so this should run
// before Begin for both to agree.
void Layer2D::UpdateOverlaySize()
{
    if (id_ != kOverlayId)
        return;
    width_ = renderer_.width;
    height_ = renderer_.height;
}

void Layer2D::RestoreWhiteTexture()
{
    if (!whiteTexture_)
        return;
    std::uint32_t texels[kLayerWhiteEdge * kLayerWhiteEdge];
    std::fill(std::begin(texels), std::end(texels), 0xFFFFFFFFu);
    whiteTexture_->Upload(0, texels, kLayerWhiteFormat, kLayerWhiteEdge * 4);
}

// Names are compared without regard to case, and a hit renews the entry's lifetime. Whatever
// LoadTexture returns is stored, an empty holder included, so a name is not loaded again while its
// entry lives.
RefHolder<DAL_Texture2D> Layer2D::GetNamedTexture(const String& name)
{
    for (NamedTextureEntry& entry : namedTextures_)
        if (strcasecmp(entry.name.CStr(), name.CStr()) == 0)
        {
            entry.lifetime = kNamedTextureLifetime;
            return entry.texture;
        }
    NamedTextureEntry entry;
    entry.name = name;
    entry.lifetime = kNamedTextureLifetime;
    entry.texture = Canvas2D(renderer_).LoadTexture(name.CStr());
    namedTextures_.push_back(std::move(entry));
    return namedTextures_.back().texture;
}

// Flush calls this once per call, before its early exits, so lifetimes count flushes and not drawn
// frames. An entry goes when its count reaches 0: with 3 left and no further use it lasts through
// two flushes and is dropped in the third. Dropping it gives up just the cache's reference.
void Layer2D::AgeNamedTextures(bool all)
{
    if (all)
    {
        namedTextures_.clear();
        return;
    }
    std::erase_if(namedTextures_, [](NamedTextureEntry& entry) { return --entry.lifetime <= 0; });
}

RefHolder<DAL_Texture2D>* Layer2D::GetTarget(RefHolder<DAL_Texture2D>* out) const
{
    *out = targetTexture_;
    return out;
}

EffectPass* Layer2D::SelectPass() const
{
    if (gray_)
        return passes_[killColorEnabled_ ? kDrawSimpleGrayKill : kDrawSimpleGray];
    return passes_[killColorEnabled_ ? kDrawSimpleKill : kDrawSimple];
}

DAL_BlendState* Layer2D::GetBlendState() const
{
    // A mode outside the known range falls back on opaque, which keeps the index inside the array.
    const bool known = blendMode_ >= kLayer2DOpaque && blendMode_ <= kLayer2DMultiply;
    return blendStates_[known ? blendMode_ : kLayer2DOpaque].Get();
}

DAL_DepthStencilState* Layer2D::GetDepthState() const
{
    return (depthTest_ ? depthTestState_ : depthOffState_).Get();
}

DAL_SamplerState* Layer2D::GetSampler(bool clamp) const
{
    if (filtering_)
        return samplerStates_[clamp ? kClampLinear : kWrapLinear].Get();
    return samplerStates_[clamp ? kClampPoint : kWrapPoint].Get();
}

// Compares the batch with the caller's key and with the layer's current clip, states, depth,
// stereo depth and matrix. The pass, the custom shader and the second texture are left to the two
// callers, which treat them differently.
bool Layer2D::Matches(const Layer2DBatch& batch, const BatchKey& key) const
{
    return batch.type == key.type && batch.clipRect.left == clipRect_.left &&
           batch.clipRect.right == clipRect_.right && batch.clipRect.top == clipRect_.top &&
           batch.clipRect.bottom == clipRect_.bottom && batch.depthState.Get() == GetDepthState() &&
           batch.rasterizerState.Get() == rasterizerState_.Get() && batch.blendState.Get() == GetBlendState() &&
           batch.texture0.Get() == key.texture0 && batch.sampler0.Get() == key.sampler0 &&
           std::equal(std::begin(batch.colors), std::end(batch.colors), std::begin(key.colors)) &&
           batch.depth == depth_ && std::fabs(batch.stereoDepth - stereoDepth_) < kStereoDepthTolerance &&
           LayerMatricesClose(batch.matrix, globalMatrix_);
}

// A match can be older than other open batches. If A and B are open at the same depth and new
// vertices match A, they are drawn before B, although they were recorded after it. Taking a batch
// off mergeableBatches_ is what stops it from growing.
Layer2DBatch* Layer2D::FindOrOpenBatch(const BatchKey& key, EffectPass* pass)
{
    // The plain and gray passes never sample texture 1.
    const bool ignoresSecond = pass == passes_[kDrawSimple] || pass == passes_[kDrawSimpleGray];
    for (Layer2DBatch* batch : mergeableBatches_)
        if (!batch->customShader && batch->pass == pass && Matches(*batch, key) &&
            (ignoresSecond || (batch->texture1.Get() == key.texture1 && batch->sampler1.Get() == key.sampler1)))
            return batch;
    return OpenBatch(key, pass);
}

Layer2DBatch* Layer2D::FindOrOpenCustomBatch(const BatchKey& key, const RefHolder<DAL_PixelShader>& shader)
{
    for (Layer2DBatch* batch : mergeableBatches_)
        if (batch->customShader == shader && batch->pass == passes_[kDrawCustom] && Matches(*batch, key) &&
            batch->texture1.Get() == key.texture1 && batch->sampler1.Get() == key.sampler1)
            return batch;
    Layer2DBatch* batch = OpenBatch(key, passes_[kDrawCustom]);
    // OpenBatch does not touch the shader, so it is set here. Without it the batch would draw with
    // the unmodified custom pass and match later requests wrongly.
    batch->customShader = shader;
    return batch;
}

// Copies the layer's current state into the batch, so later setter calls do not affect what is
// already recorded. The batch goes on two lists: the frame list keeps it for drawing and for its
// return to the free list, and the mergeable list just offers it for more vertices.
Layer2DBatch* Layer2D::OpenBatch(const BatchKey& key, EffectPass* pass)
{
    Layer2DBatch* batch = nullptr;
    if (freeBatches_.empty())
        batch = new Layer2DBatch(*this);
    else
    {
        batch = freeBatches_.back();
        freeBatches_.pop_back();
    }
    frameBatches_.push_back(batch);
    mergeableBatches_.push_back(batch);
    batch->sequence = batchSequence_++;
    batch->type = key.type;
    batch->pass = pass;
    batch->clipRect = clipRect_;
    batch->depthState.Assign(GetDepthState());
    batch->rasterizerState = rasterizerState_;
    batch->blendState.Assign(GetBlendState());
    batch->texture0.Assign(key.texture0);
    batch->sampler0.Assign(key.sampler0);
    batch->texture1.Assign(key.texture1);
    batch->sampler1.Assign(key.sampler1);
    std::copy(std::begin(key.colors), std::end(key.colors), std::begin(batch->colors));
    batch->matrix = globalMatrix_;
    batch->depth = depth_;
    batch->stereoDepth = stereoDepth_;
    return batch;
}

// Allocation goes on from the current chunk, or from the arena's first one when none is set, as
// after ResetBatches. The block is built in place in arena memory, so it must not be deleted on
// its own. Returns null when the arena gives no memory.
VertexBlock* Layer2D::AllocateVertexBlock()
{
    VertexChunk& from = currentChunk_ != nullptr ? *currentChunk_ : arena_;
    void* bytes = from.Alloc(sizeof(VertexBlock), currentChunk_);
    return bytes != nullptr ? new (bytes) VertexBlock() : nullptr;
}

// Covers resources by address and vertices by content, up to each block's count, so unused slots
// do not count. Batches are taken in list order, which Flush changes by sorting; fingerprints
// meant for comparison should be taken at the same point of a frame.
void Layer2D::AddTo(Fingerprint& fingerprint) const
{
    fingerprint.Add(id_);
    fingerprint.Add(width_);
    fingerprint.Add(height_);
    fingerprint.Add(clearColor_);
    fingerprint.Add(killColor_);
    fingerprint.Add(normalizedHeight_);
    fingerprint.Add(zScale_);
    fingerprint.Add(zBias_);
    fingerprint.Add(globalMatrix_);
    for (const Layer2DBatch* batch : frameBatches_)
    {
        fingerprint.Add(batch->type);
        fingerprint.Add(batch->pass);
        fingerprint.Add(batch->customShader.Get());
        fingerprint.Add(batch->clipRect.left);
        fingerprint.Add(batch->clipRect.right);
        fingerprint.Add(batch->clipRect.top);
        fingerprint.Add(batch->clipRect.bottom);
        fingerprint.Add(batch->depthState.Get());
        fingerprint.Add(batch->rasterizerState.Get());
        fingerprint.Add(batch->blendState.Get());
        fingerprint.Add(batch->matrix);
        AddTexture(fingerprint, batch->texture0);
        fingerprint.Add(batch->sampler0.Get());
        AddTexture(fingerprint, batch->texture1);
        fingerprint.Add(batch->sampler1.Get());
        fingerprint.Add(batch->colors);
        fingerprint.Add(batch->depth);
        fingerprint.Add(batch->sequence);
        fingerprint.Add(batch->stereoDepth);
        fingerprint.Add(batch->vertexCount);
        for (const VertexBlock* block = batch->firstBlock; block != nullptr; block = block->next)
            fingerprint.AddBytes(block->vertices, std::size_t{block->count} * sizeof(Layer2DVertex));
    }
}

void Layer2D::ResetBatches()
{
    primitiveCount_ = 0;
    mergeableBatches_.clear();
    if (frameBatches_.empty())
        return;
    freeBatches_.insert(freeBatches_.end(), frameBatches_.begin(), frameBatches_.end());
    frameBatches_.clear();
    // Measured before the chain is reset, while it still shows what the frame used. The extra
    // chunks go only if the whole frame would have fitted the first one. An unused chain counts as
    // 1 to avoid a division by zero.
    const std::uint64_t capacity = arena_.GetChainCapacity();
    const std::uint64_t used = arena_.GetChainUsed();
    if (capacity > kLayerArenaTrimCapacity && capacity / std::max<std::uint64_t>(used, 1) > kLayerArenaSlack &&
        used <= arena_.GetSize())
        arena_.FreeFollowing();
    for (Layer2DBatch* batch : freeBatches_)
        batch->Reset();
    arena_.ResetChain();
    currentChunk_ = nullptr;
}

// Does nothing once a framebuffer exists, so Flush can call it each time. If the texture cannot be
// made, framebuffer_ stays empty, Flush gives up on the layer and the next flush tries again.
void Layer2D::CreateGuiTarget()
{
    DAL_Device* device = renderer_.device;
    if (id_ == kOverlayId || framebuffer_ || width_ == 0 || height_ == 0 || device == nullptr)
        return;
    device->CreateTexture2D(&targetTexture_, width_, height_, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, false,
                            0, 0);
    if (!targetTexture_)
        return;
    device->CreateRendertarget(&renderTarget_, RefHolder<DAL_Texture>(targetTexture_), DAL_FORMAT_R8G8B8A8_UNORM, 0,
                               0);
    device->CreateFramebuffer(&framebuffer_, "GUITarget", 0, 0);
    if (framebuffer_)
        framebuffer_->SetRendertarget(renderTarget_, 0);
}

// Greater depths are drawn first and so lie beneath smaller ones. Equal depths keep the order in
// which they were opened; the sequence is needed for that because std::sort is not stable. Depths
// 0, 2, 0 with sequences 0, 1, 2 come out as 1, 0, 2.
void Layer2D::SortBatches()
{
    if (frameBatches_.size() < 2)
        return;
    std::sort(frameBatches_.begin(), frameBatches_.end(), [](const Layer2DBatch* a, const Layer2DBatch* b) {
        return a->depth != b->depth ? a->depth > b->depth : a->sequence < b->sequence;
    });
}

// With no primitives this leaves before the framebuffer is begun, so an off-screen target is not
// cleared and keeps its earlier picture. The early exits also skip the reset at the end, whatever
// resetAfter says; Begin drops the batches then.
void Layer2D::Flush(const RefHolder<DAL_Commandbuffer>& commandbuffer, bool resetAfter, float eyeShift,
                    const Matrix4& cameraMatrix, const Matrix4& projectionMatrix, const DAL_Rect* viewport)
{
    AgeNamedTextures(false);
    if (primitiveCount_ == 0 || !commandbuffer)
        return;
    CreateGuiTarget();
    if (id_ != kOverlayId)
    {
        const DAL_Colour clear{clearColor_.x, clearColor_.y, clearColor_.z, clearColor_.w};
        if (!framebuffer_ || !commandbuffer->BeginFramebuffer(framebuffer_, true, false, false, 1.0f, 0, &clear))
            return;
    }
    if (viewport != nullptr)
        commandbuffer->SetViewport(*viewport, 0.0f, 1.0f);
    SortBatches();

    // Stretches y when both axes are measured in widths. At 800 by 600 the factor is 4/3 and y is
    // scaled by -2.667 around 0.5, so with an identity batch matrix 0.125 lands on 1 and 0.875 on
    // -1. With normalized height, 0 lands on 1 and 1 on -1.
    const float aspect = normalizedHeight_ || height_ == 0
                             ? 1.0f
                             : static_cast<float>(width_) / static_cast<float>(height_);
    // A device whose targets keep their rows bottom first gets the layer
    // upside down, so its target holds the top row first like any texture
    // drawn with it, and the clip rectangles' rows are the target's own.
    const bool upright = id_ != kOverlayId && Renderer::DeviceDrawsBottomUp();
    // Only one of the two translations carries the eye shift, and DrawRecord picks between them by
    // the batch's stereo depth. The camera and projection are held by address, so this must not
    // outlive the call.
    const FlushMatrices matrices = {LayerTranslationMatrix(eyeShift - 0.5f, -0.5f),
                                    LayerTranslationMatrix(-0.5f, -0.5f),
                                    LayerScaleMatrix(2.0f, (upright ? 2.0f : -2.0f) * aspect), &cameraMatrix,
                                    &projectionMatrix};
    if (zBiasScale_ != nullptr)
        zBiasScale_->SetFloat4(zScale_, zBias_, 0.0f, 0.0f);
    if (killColorParameter_ != nullptr)
        killColorParameter_->SetFloat4(killColor_.x, killColor_.y, killColor_.z, killColor_.w);
    StreamAndDraw(commandbuffer, matrices);

    // The overlay gets the full-screen viewport back if it was given a smaller one, so that later
    // drawing is not confined to it.
    if (id_ != kOverlayId)
        commandbuffer->EndFramebuffer();
    else if (viewport != nullptr)
        commandbuffer->SetViewport({0, static_cast<std::int32_t>(renderer_.width), 0,
                                    static_cast<std::int32_t>(renderer_.height)},
                                   0.0f, 1.0f);
    if (resetAfter)
        ResetBatches();
}

// Packs batches one after another into the buffer and draws whenever it is full, noting each run
// as a record. With 1000 vertices of capacity and 300 free, a batch of 600 first causes a draw and
// then starts at 0. With 700 free, a batch of 900 triangle vertices puts 699 in the rest and 201
// in the next fill.
void Layer2D::StreamAndDraw(const RefHolder<DAL_Commandbuffer>& commandbuffer, const FlushMatrices& matrices)
{
    std::vector<Layer2DDrawRecord>& records = LayerDrawRecords();
    records.clear();
    if (!vertexBuffer_)
        return;
    std::uint32_t free = vertexCapacity_;
    std::uint32_t offset = 0;
    Layer2DVertex* mapped = nullptr;
    // The records point into the current fill, so they must be drawn before the next lock discards
    // it. The buffer is unlocked first, since the draws read from it.
    const auto drawAndRestart = [&] {
        if (mapped != nullptr)
            vertexBuffer_->Unlock();
        mapped = nullptr;
        free = vertexCapacity_;
        offset = 0;
        DrawRecords(commandbuffer, matrices);
    };
    // Copies as much of the batch as fits in whole primitives; false when
    // the buffer cannot be mapped.
    const auto copyPart = [&](Layer2DBatch& batch, std::uint32_t& done) {
        if (mapped == nullptr)
            mapped = static_cast<Layer2DVertex*>(vertexBuffer_->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0));
        if (mapped == nullptr)
            return false;
        const std::uint32_t unit = batch.type == DAL_PRIMITIVE_LINES ? 2 : 3;
        // The free space is rounded down to whole primitives so that a split never cuts one in
        // two: 11 free vertices take 9 of a triangle batch. The count is 0 when less than one
        // primitive fits.
        const std::uint32_t count = std::min(batch.vertexCount - done, free - free % unit);
        if (count == 0)
            return true;
        batch.CopyVertices(done, count, mapped + offset);
        records.push_back({&batch, offset, count});
        offset += count;
        free -= count;
        done += count;
        return true;
    };

    for (Layer2DBatch* batch : frameBatches_)
    {
        std::uint32_t done = 0;
        while (done < batch->vertexCount)
        {
            // A batch that does not fit fills the rest of the buffer only
            // when more than half of it is still free.
            if (free < batch->vertexCount - done)
            {
                // A batch larger than the buffer still gets on, because after a restart the whole
                // buffer is free and that is more than half. A failed lock abandons this batch and
                // goes on with the next.
                if (free > vertexCapacity_ / 2 && !copyPart(*batch, done))
                    break;
                drawAndRestart();
                continue;
            }
            const std::uint32_t before = done;
            if (!copyPart(*batch, done))
                break;
            // A tail shorter than one primitive is left out.
            if (done == before)
            {
                // Nothing was copied, for example with 2 vertices free and 2 left of a triangle
                // batch. A restart makes room, but if the buffer is already empty another try
                // would change nothing, and leaving keeps the loop from running forever.
                if (free == vertexCapacity_)
                    break;
                drawAndRestart();
            }
        }
    }
    // Draws the last, partly filled buffer and unlocks it.
    drawAndRestart();
}

void Layer2D::DrawRecords(const RefHolder<DAL_Commandbuffer>& commandbuffer, const FlushMatrices& matrices)
{
    std::vector<Layer2DDrawRecord>& records = LayerDrawRecords();
    for (const Layer2DDrawRecord& record : records)
        DrawRecord(commandbuffer, record, matrices);
    records.clear();
}

// Picks the pass to draw with, making a variant where a shader has to be replaced: the pixel
// shader for a custom batch, the vertex shader for a stereo one. The empty state object fills the
// slots that are not replaced. If the stereo pass has no vertex shader, the batch uses its
// ordinary pass.
EffectPass* Layer2D::RecordPass(const Layer2DBatch& batch, bool stereo)
{
    EffectPass* pass = batch.pass;
    if (pass == nullptr)
        return nullptr;
    RefHolder<RefCounted> keep;
    GetEmptyStateObject(&keep);
    if (stereo)
    {
        // A custom shader has no stereo form: such a batch draws plainly.
        if (batch.customShader)
            pass = passes_[kDrawSimple];
        RefHolder<DAL_VertexShader> shift;
        if (pass == nullptr || !passes_[kDrawStereoShift]->GetVertexShader(&shift)->Get())
            return pass;
        return pass->GetTechnique().GetPassVariant(*pass, keep, RefHolder<RefCounted>(shift), keep);
    }
    if (batch.customShader)
        return pass->GetTechnique().GetPassVariant(*pass, RefHolder<RefCounted>(batch.customShader), keep, keep);
    return pass;
}

void Layer2D::BindStereo(const Layer2DBatch& batch, const FlushMatrices& matrices)
{
    Matrix4 inverse;
    Vector4 determinant;
    if (cameraMatrixInverse_ != nullptr)
        cameraMatrixInverse_->SetMatrix(&MatrixInverse(inverse, determinant, *matrices.camera).rows[0].x);
    if (projectionMatrixInverse_ != nullptr)
        projectionMatrixInverse_->SetMatrix(&MatrixInverse(inverse, determinant, *matrices.projection).rows[0].x);
    if (currentCameraProjection_ != nullptr && renderer_.camera != nullptr)
    {
        // The matrix is read straight from a member of the camera, so the camera is updated first.
        renderer_.camera->Update();
        currentCameraProjection_->SetMatrix(&renderer_.camera->viewProjectionMatrix.rows[0].x);
    }
    if (stereoDepthParameter_ != nullptr)
        stereoDepthParameter_->SetFloat(batch.stereoDepth);
}

DAL_Rect Layer2D::DeviceClipRect(const DAL_Rect& clip) const
{
    // Off-screen layers are drawn upside down on such a device already; the
    // back buffer keeps its rows bottom first, so the overlay's rows count
    // from the bottom of the screen there.
    if (id_ != kOverlayId || !Renderer::DeviceDrawsBottomUp())
        return clip;
    // Mirrors the rows and swaps the two edges so that top stays the smaller one. On a screen 600
    // high, rows 100 to 200 become 400 to 500.
    const std::int32_t height = static_cast<std::int32_t>(renderer_.height);
    return {clip.left, clip.right, height - clip.bottom, height - clip.top};
}

void Layer2D::DrawRecord(const RefHolder<DAL_Commandbuffer>& commandbuffer, const Layer2DDrawRecord& record,
                         const FlushMatrices& matrices)
{
    const Layer2DBatch& batch = *record.batch;
    const bool stereo = std::fabs(batch.stereoDepth) > kStereoDepthTolerance;
    EffectPass* pass = RecordPass(batch, stereo);
    if (pass == nullptr)
        return;
    if (stereo)
        BindStereo(batch, matrices);
    // Applied from left to right: the layer's centre moves to the origin, then the batch's own
    // matrix acts, then the scale. A batch rotation or scaling therefore works around the centre
    // of the layer and not its corner.
    const Matrix4 placement =
        MultiplyMatrices(MultiplyMatrices(stereo ? matrices.stereo : matrices.shifted, batch.matrix), matrices.scale);
    if (globalMatrixParameter_ != nullptr)
        globalMatrixParameter_->SetMatrix(&placement.rows[0].x);
    // The pass begins first, the batch's states and parameters follow, and Commit comes before the
    // draw. A new parameter has to be set before Commit.
    pass->Begin(commandbuffer, false);
    pass->SetDepthStencilState(batch.depthState, 0);
    pass->SetBlendState(batch.blendState, 0.0f, 0.0f, 0.0f, 0.0f);
    pass->SetRasterizerState(batch.rasterizerState);
    const RefHolder<DAL_Texture2D>* textures[2] = {&batch.texture0, &batch.texture1};
    const RefHolder<DAL_SamplerState>* samplers[2] = {&batch.sampler0, &batch.sampler1};
    // Both slots are set even when the batch has no second texture, so one bound for the previous
    // record does not stay behind.
    for (int slot = 0; slot < 2; ++slot)
    {
        // The device kinds here keep alpha in the texture itself.
        const RefHolder<DAL_Texture> texture(*textures[slot]);
        if (textures_[slot] != nullptr)
            textures_[slot]->SetTexture(texture);
        if (samplers_[slot] != nullptr)
            samplers_[slot]->SetSampler(*samplers[slot]);
        if (texturesExtAlpha_[slot] != nullptr)
            texturesExtAlpha_[slot]->SetTexture(texture);
        if (samplersExtAlpha_[slot] != nullptr)
            samplersExtAlpha_[slot]->SetSampler(*samplers[slot]);
    }
    for (int colour = 0; colour < 4; ++colour)
        if (passColours_[colour] != nullptr)
        {
            const Vector4 value = UnpackLayer2DColour(batch.colors[colour]);
            passColours_[colour]->SetFloat4(value.x, value.y, value.z, value.w);
        }
    pass->Commit();
    commandbuffer->SetScissorRect(DeviceClipRect(batch.clipRect));
    commandbuffer->SetPrimitiveType(static_cast<DAL_PrimitiveType>(batch.type));
    commandbuffer->SetVertexDeclaration(vertexDeclaration_);
    const std::uint32_t offset = 0;
    const std::uint32_t stride = kLayerVertexStride;
    // The buffer is bound from its start, and the record's first vertex selects the run within it.
    commandbuffer->SetVertexBuffers(&vertexBuffer_, 1, &offset, &stride);
    commandbuffer->Draw(record.vertexCount, record.firstVertex);
    pass->End();
}

// The form is chosen in this order: complete source, then bytecode, then a fragment wrapped for
// the device type. The size matters for bytecode alone, and source text must end in a zero. The
// result goes through a local holder, so the caller gets either a valid shader or an empty holder.
RefHolder<DAL_PixelShader>* Layer2D::CreateCustomShader(RefHolder<DAL_PixelShader>* out, const void* data,
                                                       bool complete, bool precompiled, std::uint32_t size) const
{
    out->Release();
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return out;
    const char* text = static_cast<const char*>(data);
    RefHolder<DAL_PixelShader> shader;
    if (complete)
        device->CreatePixelShader(&shader, text != nullptr ? text : "");
    else if (precompiled)
        device->CreatePixelShaderFromBytecode(&shader, data, size);
    else
        device->CreatePixelShader(&shader,
                                  WrapCustomShader(static_cast<std::int32_t>(DAL_Device::GetDeviceType()), text).c_str());
    if (shader && shader->IsValid())
        *out = shader;
    return out;
}
