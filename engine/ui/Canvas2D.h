#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Shader.h"
#include "dal/DAL_Texture2D.h"

#include <cstdint>
#include <memory>

class DAL_Window;
class Font;
class FontFace;
class Layer2D;
class Quad2D;
class Renderer;
class String;
class Text2D;
class Triangle2D;
class WString;

// The game's 2D drawing context. It draws nothing itself: it selects one of
// the renderer's five 2D layers, sets that layer's coordinate space and
// state and turns quads, triangles, lines and text into layer primitives.
// It also makes textures on the render device, and starts, ticks and
// presents the renderer for programs that drive it only through the canvas.
// Canvases are light; one global canvas serves sprites, text and the GUI.
// Main thread only.
class Canvas2D
{
public:
    // Layer index of the overlay layer.
    static constexpr std::int32_t kOverlay = -1;
    static constexpr std::uint32_t kBeginDepth = 0xFFFF;
    // The renderer's quality level and path when the canvas starts it.
    static constexpr std::int32_t kRendererQuality = 3;

    // On the renderer singleton.
    Canvas2D();
    explicit Canvas2D(Renderer& renderer);
    virtual ~Canvas2D() = default;
    Canvas2D(const Canvas2D&) = delete;
    Canvas2D& operator=(const Canvas2D&) = delete;

    // The global canvas, made on first use; DeleteInstance drops it (before
    // the renderer goes).
    static Canvas2D* Instance();
    // The global canvas, or null before the first Instance.
    static Canvas2D* PeekInstance();
    static void DeleteInstance();
    // Puts canvas in the global's place, deleting the one there.
    static void ReplaceInstance(std::unique_ptr<Canvas2D> canvas);

    // The renderer with the forward path, no HDR, no stereo or shadows, at
    // quality 3; the multisample word holds a in its high and b in its low
    // 16 bits.
    bool InitRenderer(std::int32_t width, std::int32_t height, bool fullScreen, DAL_Window* window,
                      std::int64_t adapter, std::int64_t output, std::uint32_t a, std::uint32_t b);
    void ShutdownRenderer();
    // Sets the clear colour (transparent black, a vector or packed with red
    // in the low byte) and starts a frame that measures its own time.
    void BeginFrame();
    void BeginFrame(const Vector4& colour);
    void BeginFrame(std::uint32_t colour);
    // Runs the frame and presents it without vertical sync.
    void PresentFrame(DAL_Window* window, bool keepSize, const std::int32_t* target);
    std::uint32_t GetScreenWidth() const;
    std::uint32_t GetScreenHeight() const;
    // Width / height and height / width; 0 for a zero divisor.
    float GetScreenRatio() const;
    float GetScreenAspect() const;

    // Ends the current layer and begins layer index (0..3, or kOverlay) in
    // normalised space (x 0..1, y 0..H/W) or pixel space. Null colours are
    // transparent black.
    void Begin(std::int32_t index, const Vector4* clearColour, bool pixelSpace, bool killColourOn,
               const Vector4* killColour);
    // Normalised space turned by angle radians about the origin.
    void BeginRotated(std::int32_t index, const Vector4* clearColour, float angle, bool killColourOn,
                      const Vector4* killColour);
    void End();
    Layer2D* GetCurrentLayer() const { return layer_; }
    // Layers 0..3 only.
    static void ResizeLayer(std::int32_t index, std::uint32_t width, std::uint32_t height);
    static RefHolder<DAL_Texture2D> GetLayerTarget(std::int32_t index);

    // Of the current layer; without one they do nothing (and 0).
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    float GetRatio() const;
    float GetAspect() const;
    void SetBlendMode(std::int32_t mode);
    void SetDepth(std::uint32_t depth);
    void SetGray(bool on);
    void SetFiltering(bool linear);
    void SetStereoDepth(float depth);
    void SetMatrix(const float* values);
    void SetDepthTest(bool on);
    void BreakBatching();
    // Corners (x, y) in normalised units.
    void SetClipRect(const float* topLeft, const float* bottomRight);
    // The whole layer.
    void ResetClipRect();

    void DrawLine(float x0, float y0, const Vector4* colour0, float x1, float y1, const Vector4* colour1);
    void DrawLine(const float* point0, const Vector4* colour0, const float* point1, const Vector4* colour1);
    void DrawLine(const Vector4& point0, const Vector4* colour0, const Vector4& point1, const Vector4* colour1);
    // Types 1, 2, 3 and 5 draw; any other type draws nothing.
    void DrawQuad(const Quad2D& quad);
    // A one-texture quad (null holders: none).
    void DrawTexturedQuad(const Vector4& centre, const Vector4& size, const Vector4& colour, const Vector4& uvAtMin,
                          const Vector4& uvAtMax, const RefHolder<DAL_Texture2D>* texture0,
                          const RefHolder<DAL_Texture2D>* texture1);
    void DrawTriangle(const Triangle2D& triangle);
    void DrawTriangle(const Vector4& p0, const Vector4& c0, const Vector4& uv0, const Vector4& p1, const Vector4& c1,
                      const Vector4& uv1, const Vector4& p2, const Vector4& c2, const Vector4& uv2,
                      const RefHolder<DAL_Texture2D>* texture0, const RefHolder<DAL_Texture2D>* texture1);
    // Kerned 8-bit text and marked-up UTF-16 text in a float colour, each
    // component clamped to 0..1.
    void DrawText(const RefHolder<Font>& font, const RefHolder<FontFace>& face, const float* position,
                  std::uint32_t alignFlags, const Vector4& colour, const char* text,
                  const RefHolder<DAL_Texture2D>* gradient);
    void DrawString(const RefHolder<Font>& font, const RefHolder<FontFace>& face, const float* position,
                    std::uint32_t alignFlags, const Vector4& colour, const String& text,
                    const RefHolder<DAL_Texture2D>* gradient);
    void DrawWideText(const RefHolder<Font>& font, const RefHolder<FontFace>& face, const float* position,
                      std::uint32_t alignFlags, const Vector4& colour, const WString& text,
                      const RefHolder<DAL_Texture2D>* gradient);
    // The same in the font and face of a text style.
    virtual void DrawText(const Text2D& style, const float* position, std::uint32_t alignFlags,
                          const Vector4& colour, const char* text, const RefHolder<DAL_Texture2D>* gradient);
    virtual void DrawString(const Text2D& style, const float* position, std::uint32_t alignFlags,
                            const Vector4& colour, const String& text, const RefHolder<DAL_Texture2D>* gradient);
    virtual void DrawWideText(const Text2D& style, const float* position, std::uint32_t alignFlags,
                              const Vector4& colour, const WString& text, const RefHolder<DAL_Texture2D>* gradient);

    // Empty holders when the device refuses. LoadTexture reads the file
    // synchronously without mip maps, and gives nothing for a file that
    // cannot be found; CreateTexture makes a dynamic RGBA8
    // texture, filled from data (width x 4 bytes a row) when given.
    RefHolder<DAL_Texture2D> LoadTexture(const char* path) const;
    RefHolder<DAL_Texture2D> CreateTexture(std::uint32_t width, std::uint32_t height, const void* data) const;
    // Level 0 for writing, its old contents discarded; null when refused.
    static void* LockTexture(const RefHolder<DAL_Texture2D>& texture);
    static void UnlockTexture(const RefHolder<DAL_Texture2D>& texture);
    static std::uint32_t GetTextureWidth(const RefHolder<DAL_Texture2D>& texture);
    static std::uint32_t GetTextureHeight(const RefHolder<DAL_Texture2D>& texture);
    static void GetTextureSize(const RefHolder<DAL_Texture2D>& texture, std::uint32_t& width,
                               std::uint32_t& height);
    // On the overlay layer; empty without one.
    static RefHolder<DAL_PixelShader>* CreateCustomShader(RefHolder<DAL_PixelShader>* out, const void* source,
                                                          bool complete, bool precompiled, std::uint32_t size);

private:
    // The current layer; asserts in debug builds when there is none.
    Layer2D* DrawingLayer() const;
    void BeginWith(const Vector4* clearColour, const Matrix4& matrix, bool killColourOn, const Vector4* killColour);
    // H / W of the layer, 0 for a zero width.
    static float LayerAspect(const Layer2D& layer);

    // The renderer drawn on: the one given, else the singleton as it is at
    // each use, so a canvas never reaches a renderer deleted after it was
    // made.
    Renderer& Target() const;
    // The singleton canvas's renderer when there is one; never makes one.
    Renderer* PeekTarget() const;

    Layer2D* layer_ = nullptr;
    // The renderer that owns layer_.
    Renderer* layerRenderer_ = nullptr;
    // Null for a canvas on the singleton.
    Renderer* renderer_ = nullptr;
};
