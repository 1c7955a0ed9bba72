#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "core/VertexChunk.h"
#include "dal/DAL_BlendState.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_DepthStencilState.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_RasterizerState.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_SamplerState.h"
#include "dal/DAL_Shader.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Types.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "ui/Layer2DBatch.h"
#include "ui/Layer2DRecords.h"
#include "ui/Layer2DVertex.h"

#include <cstdint>
#include <span>
#include <vector>

class Effect;
class EffectParameter;
class Fingerprint;
class Font;
class FontFace;
class WString;
class EffectPass;
class Renderer;

// A texture a 2D layer keeps by name while it is asked for.
struct NamedTextureEntry
{
    String name;
    std::int32_t lifetime = 0;
    RefHolder<DAL_Texture2D> texture;
};

// One draw of a flush: a piece of a batch in the layer's vertex buffer.
struct Layer2DDrawRecord
{
    Layer2DBatch* batch = nullptr;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

// An immediate-mode 2D layer. Primitives only record: each finds or opens
// the batch whose key holds its whole draw state and appends its vertices.
// Flush draws the batches once a frame, deepest first, streaming their
// vertices through one dynamic vertex buffer. Layers 0..3 draw into their
// own target "GUITarget"; the overlay layer (-1) into the bound target.
// Main thread only.
class Layer2D
{
public:
    static constexpr std::int32_t kOverlayId = -1;
    static constexpr std::uint32_t kOffscreenVertexCapacity = 1536;
    static constexpr std::uint32_t kOverlayVertexCapacity = 12288;
    static constexpr std::uint32_t kOffscreenBufferCopies = 4;
    static constexpr std::uint32_t kOverlayBufferCopies = 8;
    static constexpr std::int32_t kNamedTextureLifetime = 100;
    static constexpr float kMatrixTolerance = 1e-4f;
    static constexpr float kStereoDepthTolerance = 1e-4f;
    static constexpr float kNearestStereoDepth = 1.1f;

    // The passes of "RenderGUI", in the order they are looked up.
    enum Pass : std::uint32_t
    {
        kDrawSimple,
        kDrawCombine,
        kDrawCombineMullAlpha,
        kDrawMultiply,
        kDrawMask,
        kDrawSimpleGray,
        kDrawSimpleKill,
        kDrawSimpleGrayKill,
        kDrawCustom,
        kDrawStereoShift,
        kPassCount,
    };

    // Samplers by addressing and filtering.
    enum Sampler : std::uint32_t
    {
        kClampLinear,
        kWrapLinear,
        kClampPoint,
        kWrapPoint,
        kSamplerCount,
    };

    // The shared part of a batch key: everything but the pass or shader.
    struct BatchKey
    {
        std::int32_t type = DAL_PRIMITIVE_TRIANGLES;
        DAL_Texture2D* texture0 = nullptr;
        DAL_SamplerState* sampler0 = nullptr;
        DAL_Texture2D* texture1 = nullptr;
        DAL_SamplerState* sampler1 = nullptr;
        std::uint32_t colors[4] = {};
    };

    explicit Layer2D(Renderer& renderer);
    ~Layer2D();
    Layer2D(const Layer2D&) = delete;
    Layer2D& operator=(const Layer2D&) = delete;

    // Builds the layer on the renderer's device; kOverlayId makes the overlay.
    void Init(std::int32_t id);
    // Drops what was recorded and restores the defaults.
    void Begin(const Vector4& clearColor, const Vector4& killColor, bool normalizedHeight, float zScale, float zBias);
    void End() {}

    void SetGlobalMatrix(const Matrix4& matrix) { globalMatrix_ = matrix; }
    void SetBlendMode(std::int32_t mode) { blendMode_ = mode; }
    void SetDepth(std::uint32_t depth) { depth_ = depth; }
    void SetGray(bool on) { gray_ = on; }
    void SetKillColorEnabled(bool on) { killColorEnabled_ = on; }
    void SetFiltering(bool linear) { filtering_ = linear; }
    // Only the overlay layer tests depth.
    void SetDepthTest(bool on);
    void SetZ(float z) { z_ = z; }
    // In layer units: x by the width, y by the height or, without normalised
    // height, by the width; truncated to pixels.
    void SetClipRect(const Layer2DRect& rect);
    void SetClipRectPixels(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);
    // Overlay layer only; 0 unless the renderer draws in stereo, else kept
    // between kNearestStereoDepth and the camera's far distance less 1.
    void SetStereoDepth(float depth);
    // Later primitives never join a batch opened before.
    void BreakBatching() { mergeableBatches_.clear(); }
    // Layers 0..3: a new size drops the GUI target, which the next flush
    // makes again. The overlay layer follows the back buffer instead.
    void Resize(std::uint32_t width, std::uint32_t height);
    void UpdateOverlaySize();

    // Draws the batches. resetAfter empties them afterwards; eyeShift moves
    // unshifted batches across; the camera matrices place stereo batches;
    // a viewport (null: none) is set first and, on the overlay, set back to
    // the whole back buffer afterwards.
    void Flush(const RefHolder<DAL_Commandbuffer>& commandbuffer, bool resetAfter, float eyeShift,
               const Matrix4& cameraMatrix, const Matrix4& projectionMatrix, const DAL_Rect* viewport);
    // Uploads the white texels again after a device restore.
    void RestoreWhiteTexture();
    // The texture of that name (compared without case), kept for
    // kNamedTextureLifetime flushes after the last request.
    RefHolder<DAL_Texture2D> GetNamedTexture(const String& name);
    // Ages the named textures by one flush; all drops every one.
    void AgeNamedTextures(bool all);
    RefHolder<DAL_Texture2D>* GetTarget(RefHolder<DAL_Texture2D>* out) const;
    // Whether something sampled the layer's target this frame; the
    // renderer clears it as each frame begins.
    void SetWanted(bool wanted) { wanted_ = wanted; }
    bool IsWanted() const { return wanted_; }

    // A pixel shader from a caller's text: complete source, compiled code
    // (precompiled, size bytes), or a "PSMain" wrapped for the device. Empty
    // unless the device made a valid shader.
    RefHolder<DAL_PixelShader>* CreateCustomShader(RefHolder<DAL_PixelShader>* out, const void* data, bool complete,
                                                   bool precompiled, std::uint32_t size) const;

    // Single texture, the pass from the gray and kill flags.
    void DrawTextureRect(const RefHolder<DAL_Texture2D>& texture, bool clamp, std::uint32_t colour,
                         const Layer2DRect& rect);
    void DrawTextureRectUV(const RefHolder<DAL_Texture2D>& texture, bool clamp, std::uint32_t colour,
                           const Layer2DRect& rect, const Layer2DUVRect& uvRect);
    void DrawTextureRectF(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& colour,
                          const Layer2DRect& rect);
    void DrawTextureRectUVF(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& colour,
                            const Layer2DRect& rect, const Layer2DUV& uvTopLeft, const Layer2DUV& uvBottomRight);
    void DrawQuad(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& topLeft,
                  const Layer2DUV& uvTopLeft, const Vector4& bottomRight, const Layer2DUV& uvBottomRight,
                  const Vector4 (&colours)[4]);
    // Turned, scaled and moved by the matrix about the quad's centre.
    void DrawQuadTransformed(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& topLeft,
                             const Layer2DUV& uvTopLeft, const Vector4& bottomRight, const Layer2DUV& uvBottomRight,
                             const Vector4 (&colours)[4], const Matrix4& matrix);
    void DrawQuadRecord(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Layer2DQuadRecord& record);
    void DrawQuadRecordTransformed(const RefHolder<DAL_Texture2D>& texture, bool clamp,
                                   const Layer2DQuadRecord& record, const Matrix4& matrix);
    // The list forms draw one primitive per rectangle, corner or record, all
    // in one batch; when another array is shorter than that they draw
    // nothing. colours holds four colours per quad.
    void DrawTextureRects(const RefHolder<DAL_Texture2D>& texture, bool clamp, std::span<const std::uint32_t> colours,
                          std::span<const Layer2DRect> rects);
    void DrawQuads(const RefHolder<DAL_Texture2D>& texture, bool clamp, std::span<const Vector4> topLefts,
                   std::span<const Layer2DUV> uvTopLefts, std::span<const Vector4> bottomRights,
                   std::span<const Layer2DUV> uvBottomRights, std::span<const Vector4> colours);
    void DrawQuadRecords(const RefHolder<DAL_Texture2D>& texture, bool clamp,
                         std::span<const Layer2DQuadRecord> records);
    // White vertices.
    void DrawTextureTriangle(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& point0,
                             const Layer2DUV& uv0, const Vector4& point1, const Layer2DUV& uv1, const Vector4& point2,
                             const Layer2DUV& uv2);
    void DrawTriangle(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& point0,
                      const Vector4& colour0, const Layer2DUV& uv0, const Vector4& point1, const Vector4& colour1,
                      const Layer2DUV& uv1, const Vector4& point2, const Vector4& colour2, const Layer2DUV& uv2);
    void DrawTriangleTwoUV(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4 (&points)[3],
                           const Vector4 (&colours)[3], const Vector4 (&uvs)[3]);
    void DrawTriangleRecords(const RefHolder<DAL_Texture2D>& texture, bool clamp,
                             std::span<const Layer2DTriangleRecord> records);

    // Two textures: texture 0 with its clamp flag, then texture 1 with its
    // own. Combined: texture 0's colour with texture 1's alpha (its colour
    // times that alpha under additive and multiply blending).
    void DrawCombinedRect(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                          const RefHolder<DAL_Texture2D>& texture1, bool clamp1, std::uint32_t colour,
                          const Layer2DRect& rect, const Layer2DUVRect& uvRect0, const Layer2DUVRect& uvRect1);
    void DrawCombinedQuad(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                          const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                          const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                          const Vector4 (&colours)[4]);
    void DrawCombinedQuadTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                     const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                                     const Vector4& uvTopLeft, const Vector4& bottomRight,
                                     const Vector4& uvBottomRight, const Vector4 (&colours)[4],
                                     const Matrix4& matrix);
    void DrawMultipliedQuad(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                            const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                            const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                            const Vector4 (&colours)[4]);
    void DrawMultipliedQuadTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                       const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                                       const Vector4& uvTopLeft, const Vector4& bottomRight,
                                       const Vector4& uvBottomRight, const Vector4 (&colours)[4],
                                       const Matrix4& matrix);
    // Texture 1's channels weigh the four mask colours, which tint texture 0.
    void DrawMaskedQuad(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                        const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                        const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                        const Vector4& colour, const Vector4 (&masks)[4]);
    void DrawMaskedQuadTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                   const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                                   const Vector4& uvTopLeft, const Vector4& bottomRight,
                                   const Vector4& uvBottomRight, const Vector4& colour, const Vector4 (&masks)[4],
                                   const Matrix4& matrix);
    // Transformed triangles turn about the origin.
    void DrawCombinedTriangle(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                              const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4 (&points)[3],
                              const Vector4 (&colours)[3], const Vector4 (&uvs)[3]);
    void DrawCombinedTriangleTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                         const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                         const Vector4 (&points)[3], const Vector4 (&colours)[3],
                                         const Vector4 (&uvs)[3], const Matrix4& matrix);
    void DrawMultipliedTriangle(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4 (&points)[3],
                                const Vector4 (&colours)[3], const Vector4 (&uvs)[3]);
    void DrawMultipliedTriangleTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                           const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                           const Vector4 (&points)[3], const Vector4 (&colours)[3],
                                           const Vector4 (&uvs)[3], const Matrix4& matrix);
    void DrawMaskedTriangle(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                            const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4 (&points)[3],
                            const Vector4 (&uvs)[3], const Vector4& colour, const Vector4 (&masks)[4]);
    void DrawMaskedTriangleTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                       const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                       const Vector4 (&points)[3], const Vector4 (&uvs)[3], const Vector4& colour,
                                       const Vector4 (&masks)[4], const Matrix4& matrix);

    // A custom pixel shader from CreateCustomShader in place of the pass's.
    void DrawCustomRect(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                        bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1, std::uint32_t colour,
                        const Layer2DRect& rect, const Layer2DUVRect& uvRect);
    void DrawCustomQuad(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                        bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                        const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                        const Vector4 (&colours)[4]);
    void DrawCustomQuadTransformed(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                                   bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                   const Vector4& topLeft, const Vector4& uvTopLeft, const Vector4& bottomRight,
                                   const Vector4& uvBottomRight, const Vector4 (&colours)[4], const Matrix4& matrix);
    void DrawCustomTriangle(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                            bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                            const Vector4 (&points)[3], const Vector4 (&colours)[3], const Vector4 (&uvs)[3]);
    void DrawCustomTriangleTransformed(const RefHolder<DAL_PixelShader>& shader,
                                       const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                       const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                       const Vector4 (&points)[3], const Vector4 (&colours)[3],
                                       const Vector4 (&uvs)[3], const Matrix4& matrix);

    // Text anchored at position (x, y in layer units), aligned by flags
    // (1 right, 2 centred, 4 bottom, 8 middle), in a packed colour, under a
    // gradient repeated on every line (null or empty: none). The face is
    // released on every path; an empty font or face draws nothing. The
    // kerned forms kern, the markup forms also read the inline tags; the
    // scaled forms scale the glyphs, advances, lines, icons and spaces.
    void DrawText(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags, const char* text,
                  std::uint32_t colour, const float* position, const RefHolder<DAL_Texture2D>* gradient);
    void DrawTextScaled(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags, const char* text,
                        std::uint32_t colour, const float* position, float scale,
                        const RefHolder<DAL_Texture2D>* gradient);
    void DrawWideText(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                      const WString& text, std::uint32_t colour, const float* position,
                      const RefHolder<DAL_Texture2D>* gradient);
    void DrawWideTextScaled(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                            const WString& text, std::uint32_t colour, const float* position, float scale,
                            const RefHolder<DAL_Texture2D>* gradient);
    void DrawKernedText(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags, const char* text,
                        std::uint32_t colour, const float* position, const RefHolder<DAL_Texture2D>* gradient);
    void DrawKernedTextScaled(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                              const char* text, std::uint32_t colour, const float* position, float scale,
                              const RefHolder<DAL_Texture2D>* gradient);
    void DrawMarkupText(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                        const WString& text, std::uint32_t colour, const float* position,
                        const RefHolder<DAL_Texture2D>* gradient);
    void DrawMarkupTextScaled(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                              const WString& text, std::uint32_t colour, const float* position, float scale,
                              const RefHolder<DAL_Texture2D>* gradient);
    // Seconds for blinking text: the performance counter unless a test
    // gives its own clock.
    using TextClock = double (*)();
    void SetTextClock(TextClock clock) { textClock_ = clock; }
    double ReadTextClock() const;

    // White lines with the gray and kill flags' pass, always wrapped and
    // linear.
    void DrawLine(const Vector4& point0, std::uint32_t colour0, const Vector4& point1, std::uint32_t colour1);
    void DrawLineF(const Vector4& point0, const Vector4& colour0, const Vector4& point1, const Vector4& colour1);

    // What the primitives use.
    EffectPass* SelectPass() const;
    DAL_BlendState* GetBlendState() const;
    DAL_DepthStencilState* GetDepthState() const;
    DAL_SamplerState* GetSampler(bool clamp) const;
    Layer2DBatch* FindOrOpenBatch(const BatchKey& key, EffectPass* pass);
    Layer2DBatch* FindOrOpenCustomBatch(const BatchKey& key, const RefHolder<DAL_PixelShader>& shader);
    // Empties the batches and, when grossly oversized, trims the vertex
    // chunks.
    void ResetBatches();
    // Feeds what a flush would draw: the layer's size and frame state, and
    // each batch's draw state, textures (and whether each is ready yet) and
    // vertices. Equal fingerprints draw equal pictures, unless a texture's
    // contents changed in place.
    void AddTo(Fingerprint& fingerprint) const;
    // A block for a batch's vertices; null only when the chunks refuse.
    VertexBlock* AllocateVertexBlock();

    std::int32_t GetId() const { return id_; }
    const Matrix4& GetGlobalMatrix() const { return globalMatrix_; }
    std::int32_t GetBlendMode() const { return blendMode_; }
    std::uint32_t GetDepth() const { return depth_; }
    bool IsGray() const { return gray_; }
    bool IsDepthTest() const { return depthTest_; }
    bool IsKillColorEnabled() const { return killColorEnabled_; }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }
    std::uint32_t GetPrimitiveCount() const { return primitiveCount_; }
    float GetStereoDepth() const { return stereoDepth_; }
    const DAL_Rect& GetClipRect() const { return clipRect_; }
    EffectPass* GetPass(Pass pass) const { return passes_[pass]; }
    const std::vector<Layer2DBatch*>& GetFrameBatches() const { return frameBatches_; }
    const std::vector<NamedTextureEntry>& GetNamedTextures() const { return namedTextures_; }
    const VertexChunk& GetArena() const { return arena_; }
    const RefHolder<DAL_Texture2D>& GetWhiteTexture() const { return whiteTexture_; }

private:
    void FindPasses();
    void FindParameters();
    void CreateStates();
    void CreateGuiTarget();
    bool Matches(const Layer2DBatch& batch, const BatchKey& key) const;
    Layer2DBatch* OpenBatch(const BatchKey& key, EffectPass* pass);
    void SortBatches();
    // The matrices of one flush: what comes before a batch's matrix for
    // plain and for stereo batches, the scale after it, and the camera's.
    struct FlushMatrices
    {
        Matrix4 shifted;
        Matrix4 stereo;
        Matrix4 scale;
        const Matrix4* camera;
        const Matrix4* projection;
    };
    void StreamAndDraw(const RefHolder<DAL_Commandbuffer>& commandbuffer, const FlushMatrices& matrices);
    void DrawRecords(const RefHolder<DAL_Commandbuffer>& commandbuffer, const FlushMatrices& matrices);
    // The clip rectangle in the rows of the device's current target.
    DAL_Rect DeviceClipRect(const DAL_Rect& clip) const;
    void DrawRecord(const RefHolder<DAL_Commandbuffer>& commandbuffer, const Layer2DDrawRecord& record,
                    const FlushMatrices& matrices);
    // The pass a record draws with: its batch's, as the custom shader's or
    // the stereo shift's variant; null when there is none.
    EffectPass* RecordPass(const Layer2DBatch& batch, bool stereo);
    void BindStereo(const Layer2DBatch& batch, const FlushMatrices& matrices);
    // The batch of a single-texture primitive or a line.
    Layer2DBatch* OpenSingle(std::int32_t type, const RefHolder<DAL_Texture2D>& texture, bool clamp);
    Layer2DBatch* OpenDouble(Pass pass, const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                             const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const std::uint32_t* colors);
    Layer2DBatch* OpenCustom(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                             bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1);
    // Counts a masked primitive; the mask colours go into the batch key.
    Layer2DBatch& OpenMasked(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                             const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4 (&masks)[4]);
    Pass CombinePass() const;
    DAL_Texture2D* TextureOrWhite(const RefHolder<DAL_Texture2D>& texture) const;
    Layer2DVertex RectCorner(const Layer2DRect& rect, bool right, bool bottom, std::uint32_t colour) const;
    void AppendRect(Layer2DBatch& batch, const Layer2DRect& rect, std::uint32_t colour, const Vector4& uvTopLeft,
                    const Vector4& uvBottomRight);
    void AppendQuad(Layer2DBatch& batch, const Vector4& topLeft, const Vector4& uvTopLeft, const Vector4& bottomRight,
                    const Vector4& uvBottomRight, const std::uint32_t (&colours)[4], const Matrix4* matrix);
    void AppendQuadRecord(Layer2DBatch& batch, const Layer2DQuadRecord& record, const Matrix4* matrix);
    void AppendTriangle(Layer2DBatch& batch, const Vector4 (&points)[3], const std::uint32_t (&colours)[3],
                        const Vector4 (&uvs)[3], const Matrix4* matrix);
    void DrawTwoTextureQuad(Pass pass, const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                            const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                            const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                            const Vector4 (&colours)[4], const Matrix4* matrix);
    void DrawTwoTextureTriangle(Pass pass, const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4 (&points)[3],
                                const Vector4 (&colours)[3], const Vector4 (&uvs)[3], const Matrix4* matrix);
    void DrawMaskedQuadWith(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                            const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                            const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                            const Vector4& colour, const Vector4 (&masks)[4], const Matrix4* matrix);
    void DrawMaskedTriangleWith(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4 (&points)[3],
                                const Vector4 (&uvs)[3], const Vector4& colour, const Vector4 (&masks)[4],
                                const Matrix4* matrix);
    void DrawCustomQuadWith(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                            bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                            const Vector4& topLeft, const Vector4& uvTopLeft, const Vector4& bottomRight,
                            const Vector4& uvBottomRight, const Vector4 (&colours)[4], const Matrix4* matrix);
    void DrawCustomTriangleWith(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                                bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                const Vector4 (&points)[3], const Vector4 (&colours)[3], const Vector4 (&uvs)[3],
                                const Matrix4* matrix);
    void DrawQuadWith(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& topLeft,
                      const Layer2DUV& uvTopLeft, const Vector4& bottomRight, const Layer2DUV& uvBottomRight,
                      const Vector4 (&colours)[4], const Matrix4* matrix);

    Renderer& renderer_;
    std::int32_t id_ = 0;
    RefHolder<DAL_Texture2D> targetTexture_;
    RefHolder<DAL_Rendertarget> renderTarget_;
    RefHolder<DAL_Framebuffer> framebuffer_;
    std::uint32_t primitiveCount_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    DAL_Rect clipRect_;
    std::int32_t blendMode_ = kLayer2DAlpha;
    bool depthTest_ = false;
    Vector4 clearColor_;
    float zScale_ = 0.0f;
    float zBias_ = 0.0f;
    float z_ = 0.0f;
    float stereoDepth_ = 0.0f;
    bool filtering_ = true;
    std::uint32_t depth_ = 0;
    std::uint32_t batchSequence_ = 0;
    Matrix4 globalMatrix_;
    bool normalizedHeight_ = false;
    bool gray_ = false;
    bool killColorEnabled_ = false;
    bool wanted_ = false;
    Vector4 killColor_;
    std::uint32_t vertexCapacity_ = kOffscreenVertexCapacity;
    RefHolder<DAL_VertexDeclaration> vertexDeclaration_;
    RefHolder<DAL_VertexBuffer> vertexBuffer_;
    RefHolder<Effect> effect_;
    EffectPass* passes_[kPassCount] = {};
    EffectParameter* viewport_ = nullptr;
    EffectParameter* killColorParameter_ = nullptr;
    EffectParameter* zBiasScale_ = nullptr;
    EffectParameter* globalMatrixParameter_ = nullptr;
    EffectParameter* textures_[2] = {};
    EffectParameter* texturesExtAlpha_[2] = {};
    EffectParameter* samplers_[2] = {};
    EffectParameter* samplersExtAlpha_[2] = {};
    EffectParameter* passColours_[4] = {};
    EffectParameter* cameraMatrixInverse_ = nullptr;
    EffectParameter* projectionMatrixInverse_ = nullptr;
    EffectParameter* currentCameraProjection_ = nullptr;
    EffectParameter* stereoDepthParameter_ = nullptr;
    RefHolder<DAL_DepthStencilState> depthTestState_;
    RefHolder<DAL_DepthStencilState> depthOffState_;
    RefHolder<DAL_BlendState> blendStates_[4];
    RefHolder<DAL_RasterizerState> rasterizerState_;
    RefHolder<DAL_SamplerState> samplerStates_[kSamplerCount];
    RefHolder<DAL_Texture2D> whiteTexture_;
    VertexChunk arena_;
    VertexChunk* currentChunk_ = nullptr;
    std::vector<NamedTextureEntry> namedTextures_;
    TextClock textClock_ = nullptr;
    std::vector<Layer2DBatch*> freeBatches_;
    std::vector<Layer2DBatch*> frameBatches_;
    std::vector<Layer2DBatch*> mergeableBatches_;
};
