#pragma once

#include "core/RefHolder.h"
#include "core/VertexChunk.h"
#include "dal/DAL_BlendState.h"
#include "dal/DAL_Texture2D.h"
#include "render/ParticleBatch.h"
#include "render/ParticleVertex.h"

#include <cstdint>
#include <memory>
#include <vector>

class DAL_Commandbuffer;
class DAL_VertexBuffer;
class DAL_VertexDeclaration;
class Effect;
class EffectParameter;
class EffectPass;
class Renderer;
class ShadowMaps;
struct Vector4;

// The GPU side of the particles: effects hand it quads of ParticleVertex
// with a texture, an optional second texture and a flag word; it sorts them
// into batches by blend class, blend state, textures and flags, keeps the
// vertices in pages of its vertex chunks and draws the batches with the
// particle effect's eight passes. The render paths reset it, let the visible
// effects queue, then draw the main classes and, after the frame's final
// copy, the post class. Main thread only.
class ParticleRenderer
{
public:
    // Submission flags.
    static constexpr std::int32_t kFlagAlphaBlend = 0x0001;
    static constexpr std::int32_t kFlagAdditive = 0x0002;
    static constexpr std::int32_t kFlagDepthFaded = 0x0004;
    static constexpr std::int32_t kFlagSecondary = 0x0008;
    static constexpr std::int32_t kFlagAfterFinalCopy = 0x0010;
    static constexpr std::int32_t kFlagReceivesShadow = 0x0020;
    static constexpr std::int32_t kFlagFogAffected = 0x0040;
    static constexpr std::int32_t kFlagExtrusion1 = 0x1000;
    static constexpr std::int32_t kFlagExtrusion2 = 0x2000;
    static constexpr std::int32_t kFlagDepthBiased = 0x4000;
    static constexpr std::int32_t kFlagFinalVertices = 0x8000;
    // What a batch keeps of the flags, and what a post-class batch keeps.
    static constexpr std::int32_t kBatchFlagMask = 0x3063;
    static constexpr std::int32_t kPostFlagMask = kFlagExtrusion1 | kFlagExtrusion2;

    // Blend classes, powers of two so that a pass takes a set as a mask.
    enum BlendClass : std::int32_t
    {
        BlendClassPlain = 1,
        BlendClassDepthFaded = 2,
        BlendClassTwoTexture = 4,
        BlendClassTwoTextureDepthFaded = 8,
        BlendClassSecondary = 16,
        BlendClassSecondaryDepthFaded = 32,
        BlendClassAfterFinalCopy = 64,
        BlendClassDepthBiased = 128,
    };
    // Which draw a pass lookup is for.
    enum class DrawKind
    {
        Main,
        Secondary,
        Post,
    };

    static constexpr std::uint32_t kArenaBytes = 1179648;
    static constexpr std::uint32_t kBufferVertices = 8192;
    static constexpr std::uint32_t kBufferCopies = 16;
    // The most vertices one draw takes: whole triangles within the buffer.
    static constexpr std::uint32_t kDrawVertices = 8190;
    static constexpr std::uint32_t kPassCount = 8;
    static constexpr std::uint32_t kShadowCascades = 8;

    // Everything is made on the renderer's device; without the particle
    // effect and its technique the renderer stays idle (says so once) and
    // queues nothing.
    explicit ParticleRenderer(Renderer& renderer);
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // Queues count vertices as quads of four (a trailing part quad is
    // dropped) as two triangles each; nothing below four.
    void AddQuads(const RefHolder<DAL_Texture2D>& texture, std::int32_t flags, const ParticleVertex* vertices,
                  std::uint32_t count);
    void AddQuads(const RefHolder<DAL_Texture2D>& texture, const RefHolder<DAL_Texture2D>& texture2,
                  std::int32_t flags, const ParticleVertex* vertices, std::uint32_t count);
    // Queues count vertices as a triangle list; nothing below three.
    void AddTriangles(const RefHolder<DAL_Texture2D>& texture, std::int32_t flags, const ParticleVertex* vertices,
                      std::uint32_t count);
    void AddTriangles(const RefHolder<DAL_Texture2D>& texture, const RefHolder<DAL_Texture2D>& texture2,
                      std::int32_t flags, const ParticleVertex* vertices, std::uint32_t count);
    // The batch this sequence already has for the key, or a new one at the
    // end of the draw order.
    ParticleBatch* FindOrCreateBatch(const RefHolder<DAL_Texture2D>& texture, const RefHolder<DAL_Texture2D>& texture2,
                                     std::int32_t flags);
    // Appends the quads as centres with camera-plane offsets, for the effect
    // to turn towards the camera.
    void ExpandQuads(ParticleBatch& batch, const ParticleVertex* vertices, std::uint32_t count);

    // Drops the queued sequence and rewinds the vertex chunks, freeing the
    // spare ones when the chain has grown far beyond what a sequence used.
    void Reset();
    void ResetIfQueued();
    // Draws every queued class but the post one (the secondary classes
    // with includeSecondary); linearDepth may be empty. With shadowMaps
    // (or null) the cascades are bound and batches flagged to receive
    // shadow read them. useSecondLight takes the sky's second light set.
    void Render(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& linearDepth,
                bool includeSecondary, const ShadowMaps* shadowMaps, bool useSecondLight);
    // Draws the secondary classes alone.
    void RenderSecondary(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                         const RefHolder<DAL_Texture2D>& linearDepth, const ShadowMaps* shadowMaps,
                         bool useSecondLight);
    // Draws the post class over a copy of the finished frame.
    void RenderPost(const RefHolder<DAL_Commandbuffer>& commandBuffer, RefHolder<DAL_Texture2D> backBufferCopy,
                    RefHolder<DAL_Texture2D> linearDepth, bool useSecondLight);
    void OnResize() {}
    // Makes the held white texture opaque white again.
    void OnDeviceReset();
    void ClearLookup()
    {
        lookupList_.clear();
        lastFound_ = nullptr;
    }

    // The class a submission goes to.
    static std::int32_t SelectBlendClass(std::int32_t flags, bool hasTexture2);
    // The effect pass of a class in a draw, -1 when the draw leaves it out.
    static std::int32_t SelectPass(std::int32_t blendClass, DrawKind kind, bool hasLinearDepth);

    bool IsReady() const { return ready_; }
    std::int32_t GetMainTriangles() const { return mainTriangles_; }
    std::int32_t GetSecondaryTriangles() const { return secondaryTriangles_; }
    std::int32_t GetPostTriangles() const { return postTriangles_; }
    std::int32_t GetDrawCalls() const { return drawCalls_; }
    std::int32_t GetTrianglesDrawn() const { return trianglesDrawn_; }
    const std::vector<ParticleBatch*>& GetDrawList() const { return drawList_; }
    std::size_t GetFreeBatchCount() const { return freeBatches_.size(); }
    const VertexChunk& GetArena() const { return *arena_; }
    const RefHolder<DAL_VertexBuffer>& GetVertexBuffer() const { return vertexBuffer_; }
    EffectPass* GetPass(std::uint32_t index) const { return passes_[index]; }
    const RefHolder<DAL_BlendState>& GetOpaqueState() const { return opaque_; }
    const RefHolder<DAL_BlendState>& GetAlphaState() const { return alpha_; }
    const RefHolder<DAL_BlendState>& GetAdditiveState() const { return additive_; }
    const RefHolder<DAL_BlendState>& GetModulateState() const { return modulate_; }

private:
    struct Parameters;

    void CreateDeviceObjects();
    void FindEffect();
    void CreateBlendStates();
    // FindOrCreateBatch without the memory of its last answer.
    ParticleBatch* SearchOrCreateBatch(const RefHolder<DAL_Texture2D>& texture,
                                       const RefHolder<DAL_Texture2D>& texture2, std::int32_t flags);
    void AddToCounter(std::int32_t blendClass, std::int32_t triangles);
    void AppendQuads(ParticleBatch& batch, const ParticleVertex* vertices, std::uint32_t count);
    void AppendTriangles(ParticleBatch& batch, std::int32_t flags, const ParticleVertex* vertices,
                         std::uint32_t count);
    void SetFrameParameters(const RefHolder<DAL_Texture2D>& linearDepth, const RefHolder<DAL_Texture2D>& backBuffer,
                            const ShadowMaps* shadowMaps, bool useSecondLight);
    void SetLightParameters(const Vector4& direction, const Vector4& colour, const Vector4& ambient,
                            const Vector4& specular);
    // The cascades of shadowMaps, or none (null).
    void SetShadowParameters(const ShadowMaps* shadowMaps);
    void DrawBatches(const RefHolder<DAL_Commandbuffer>& commandBuffer, DrawKind kind, bool hasLinearDepth,
                     std::uint32_t classMask);
    void DrawBatch(const RefHolder<DAL_Commandbuffer>& commandBuffer, const ParticleBatch& batch, EffectPass& pass,
                   DrawKind kind);

    Renderer& renderer_;
    bool ready_ = false;
    std::int32_t secondaryTriangles_ = 0;
    std::int32_t mainTriangles_ = 0;
    std::int32_t postTriangles_ = 0;
    // Whether the draw under way has shadow maps bound.
    bool shadowsBound_ = false;
    RefHolder<DAL_Texture2D> whiteTexture_;
    RefHolder<DAL_VertexDeclaration> layout_;
    RefHolder<DAL_VertexBuffer> vertexBuffer_;
    RefHolder<Effect> effect_;
    EffectPass* passes_[kPassCount] = {};
    std::unique_ptr<Parameters> parameters_;
    RefHolder<DAL_BlendState> opaque_;
    RefHolder<DAL_BlendState> alpha_;
    RefHolder<DAL_BlendState> modulate_;
    RefHolder<DAL_BlendState> additive_;
    std::unique_ptr<VertexChunk> arena_;
    std::int32_t drawCalls_ = 0;
    std::int32_t trianglesDrawn_ = 0;
    std::vector<std::unique_ptr<ParticleBatch>> batches_;
    std::vector<ParticleBatch*> freeBatches_;
    std::vector<ParticleBatch*> drawList_;
    std::vector<ParticleBatch*> lookupList_;
    // An expanded quad that does not fit in its batch's page.
    ParticleVertex spareQuad_[6];
    // The last answer of FindOrCreateBatch and what it was asked; none
    // once the lookup list is emptied.
    ParticleBatch* lastFound_ = nullptr;
    std::int32_t lastFlags_ = 0;
    const DAL_Texture2D* lastTexture_ = nullptr;
    const DAL_Texture2D* lastTexture2_ = nullptr;
};
