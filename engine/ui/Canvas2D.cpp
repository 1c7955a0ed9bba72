/*
 * Draws 2D pictures on the layers of a renderer: the one the canvas was built with, or else the
 * global one. Begin and BeginRotated look a layer up and keep it in layer_; the setters and draw
 * calls then act on that layer until End lets it go. Quads and triangles are sent by their type to
 * the matching call of the layer, while narrow and wide text take separate paths. BeginFrame and
 * PresentFrame drive the renderer's own frame around all this, and one shared canvas is kept for
 * callers without their own.
 */
#include "ui/Canvas2D.h"

#include "core/Stream.h"
#include "core/String.h"
#include "core/VectorMath.h"
#include "core/WString.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_OpenFile.h"
#include "dal/DAL_Types.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "ui/Font.h"
#include "ui/FontFace.h"
#include "ui/Layer2D.h"
#include "ui/Layer2DStack.h"
#include "ui/Layer2DVertex.h"
#include "ui/Quad2D.h"
#include "ui/Text2D.h"
#include "ui/Triangle2D.h"

#include <cassert>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
// Owns the shared canvas. Instance and PeekInstance hand out plain pointers to it, which dangle
// after DeleteInstance or after ReplaceInstance puts another in its place.
std::unique_ptr<Canvas2D> globalCanvas;

// Stands in wherever a caller passes no colour: all four components are 0, alpha included.
constexpr Vector4 kCanvasNoColour = {};

Vector4 CanvasPoint(float x, float y)
{
    return {x, y, 0.0f, 0.0f};
}

// A size of 0 gives 0 instead of an infinity or NaN that would spread into the matrices built from
// it.
float CanvasQuotient(float numerator, float denominator)
{
    return denominator != 0.0f ? numerator / denominator : 0.0f;
}
} // namespace

Canvas2D::Canvas2D() = default;

Canvas2D::Canvas2D(Renderer& renderer) : renderer_(&renderer) {}

// The canvas's own renderer wins over the global one. The result is a reference, so this is for
// calls that need a renderer to be there.
Renderer& Canvas2D::Target() const
{
    return renderer_ != nullptr ? *renderer_ : *GetRenderer();
}

// The same choice as Target, but as a pointer that may be null, so End can ask whether the
// renderer still exists.
Renderer* Canvas2D::PeekTarget() const
{
    return renderer_ != nullptr ? renderer_ : PeekRenderer();
}

// Makes the canvas at the first call, and again at the first call after DeleteInstance.
// PeekInstance gives null instead of making one.
Canvas2D* Canvas2D::Instance()
{
    if (!globalCanvas)
        globalCanvas = std::make_unique<Canvas2D>();
    return globalCanvas.get();
}

Canvas2D* Canvas2D::PeekInstance()
{
    return globalCanvas.get();
}

void Canvas2D::DeleteInstance()
{
    globalCanvas.reset();
}

void Canvas2D::ReplaceInstance(std::unique_ptr<Canvas2D> canvas)
{
    globalCanvas = std::move(canvas);
}

bool Canvas2D::InitRenderer(std::int32_t width, std::int32_t height, bool fullScreen, DAL_Window* window,
                            std::int64_t adapter, std::int64_t output, std::uint32_t a, std::uint32_t b)
{
    // Two 16-bit halves in one word, a above b: a = 4 and b = 2 give 0x00040002. Higher bits of
    // either are lost.
    const std::uint32_t multisample = (a << 16) | (b & 0xFFFFu);
    Renderer& renderer = Target();
    if (!renderer.Init(width, height, fullScreen, adapter, output, window, Renderer::kPathForward, Renderer::kHdrNone,
                       multisample, 0, false, kRendererQuality, false, 0))
        return false;
    // A 2D program draws no sky box behind its layers.
    renderer.GetSky()->skyBoxVisible = false;
    return true;
}

void Canvas2D::ShutdownRenderer()
{
    Target().Shutdown();
}

// Sets the clear colour back to zeros; the colour of an earlier frame is not kept.
void Canvas2D::BeginFrame()
{
    BeginFrame(kCanvasNoColour);
}

void Canvas2D::BeginFrame(const Vector4& colour)
{
    // The colour is stored in the renderer before Tick starts the frame, and stays there until the
    // next BeginFrame writes it again.
    Renderer& renderer = Target();
    renderer.clearColor[0] = colour.x;
    renderer.clearColor[1] = colour.y;
    renderer.clearColor[2] = colour.z;
    renderer.clearColor[3] = colour.w;
    renderer.Tick(-1.0);
}

void Canvas2D::BeginFrame(std::uint32_t colour)
{
    BeginFrame(UnpackLayer2DColour(colour));
}

void Canvas2D::PresentFrame(DAL_Window* window, bool keepSize, const std::int32_t* target)
{
    Renderer& renderer = Target();
    renderer.Update();
    renderer.Render(window, false, keepSize, target);
}

std::uint32_t Canvas2D::GetScreenWidth() const
{
    return Target().width;
}

std::uint32_t Canvas2D::GetScreenHeight() const
{
    return Target().height;
}

float Canvas2D::GetScreenRatio() const
{
    const Renderer& renderer = Target();
    return CanvasQuotient(static_cast<float>(renderer.width), static_cast<float>(renderer.height));
}

float Canvas2D::GetScreenAspect() const
{
    const Renderer& renderer = Target();
    return CanvasQuotient(static_cast<float>(renderer.height), static_cast<float>(renderer.width));
}

// The layer's height measured in its widths: 800 x 600 gives 0.75. Both Begin variants and
// ResetClipRect build on this unit, in which a layer is always 1 wide.
float Canvas2D::LayerAspect(const Layer2D& layer)
{
    return CanvasQuotient(static_cast<float>(layer.GetHeight()), static_cast<float>(layer.GetWidth()));
}

// Closes a layer still open from an earlier Begin, so a missing End does not leave two open. When
// no layer has this index, layer_ stays null and there is nothing to draw on until another Begin
// succeeds.
void Canvas2D::Begin(std::int32_t index, const Vector4* clearColour, bool pixelSpace, bool killColourOn,
                     const Vector4* killColour)
{
    End();
    layerRenderer_ = &Target();
    layer_ = Layer2DStack::Find(*layerRenderer_, index);
    if (layer_ == nullptr)
        return;
    const float aspect = LayerAspect(*layer_);
    Matrix4 matrix = IdentityMatrix();
    if (pixelSpace)
    {
        // Pixels are scaled by the width on both axes, which keeps them square, and then moved so
        // that the layer's middle falls on the origin. On 800 x 600, pixel (0, 0) goes to (-0.5,
        // -0.375) and (400, 300) to (0, 0). The zero third row flattens any z.
        const float pixel = CanvasQuotient(1.0f, static_cast<float>(layer_->GetWidth()));
        matrix.rows[0] = {pixel, 0.0f, 0.0f, 0.0f};
        matrix.rows[1] = {0.0f, pixel, 0.0f, 0.0f};
        matrix.rows[2] = {0.0f, 0.0f, 0.0f, 0.0f};
        matrix.rows[3] = {-0.5f, -0.5f * aspect, 0.0f, 1.0f};
    }
    else
    {
        // Normalised space keeps its scale and only shifts y by half of what the height lacks to
        // the width. On 800 x 600 the shift is 0.125, so (-0.5, -0.5) lands on (-0.5, -0.375), the
        // same place as pixel (0, 0) in pixel space.
        matrix.rows[3] = {0.0f, (1.0f - aspect) / 2.0f, 0.0f, 1.0f};
    }
    BeginWith(clearColour, matrix, killColourOn, killColour);
}

void Canvas2D::BeginRotated(std::int32_t index, const Vector4* clearColour, float angle, bool killColourOn,
                            const Vector4* killColour)
{
    End();
    layerRenderer_ = &Target();
    layer_ = Layer2DStack::Find(*layerRenderer_, index);
    if (layer_ == nullptr)
        return;
    // The shift of normalised space first, then the turn.
    const float shift = (1.0f - LayerAspect(*layer_)) / 2.0f;
    // The angle is in radians, as std::cos and std::sin take it.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 matrix;
    matrix.rows[0] = {c, s, 0.0f, 0.0f};
    matrix.rows[1] = {-s, c, 0.0f, 0.0f};
    matrix.rows[2] = {0.0f, 0.0f, 1.0f, 0.0f};
    // Points are row vectors, so the shift (0, shift) has to be turned as well before it becomes
    // the last row. With a shift of 0.125 and a quarter turn (c = 0, s = 1) the row begins with
    // -0.125, 0. Putting the plain shift here would turn first and shift afterwards.
    matrix.rows[3] = {-shift * s, shift * c, 0.0f, 1.0f};
    BeginWith(clearColour, matrix, killColourOn, killColour);
}

// The common end of Begin and BeginRotated, which have already made sure that layer_ is not null.
// The kill colour is handed over even when killColourOn is false; the flag set last decides
// whether it is enabled.
void Canvas2D::BeginWith(const Vector4* clearColour, const Matrix4& matrix, bool killColourOn,
                         const Vector4* killColour)
{
    layer_->Begin(clearColour != nullptr ? *clearColour : kCanvasNoColour,
                  killColour != nullptr ? *killColour : kCanvasNoColour, false, 0.0f, 0.0f);
    layer_->SetGlobalMatrix(matrix);
    layer_->SetDepth(kBeginDepth);
    layer_->SetKillColorEnabled(killColourOn);
}

void Canvas2D::End()
{
    // A layer of a renderer deleted since Begin went with it.
    if (layer_ != nullptr && layerRenderer_ == PeekTarget())
        layer_->End();
    // Cleared even when the layer itself was skipped, so a second End, or the one that opens the
    // next Begin, finds nothing to do.
    layer_ = nullptr;
    layerRenderer_ = nullptr;
}

// Needs no Begin, since the layer is looked up by index in the global renderer. The overlay is
// left alone, and without a renderer or a matching layer nothing happens.
void Canvas2D::ResizeLayer(std::int32_t index, std::uint32_t width, std::uint32_t height)
{
    Renderer* renderer = PeekRenderer();
    Layer2D* layer = index != kOverlay && renderer != nullptr ? Layer2DStack::Find(*renderer, index) : nullptr;
    if (layer != nullptr)
        layer->Resize(width, height);
}

// Gives an empty holder when there is no global renderer or no such layer. Unlike ResizeLayer it
// accepts the overlay's index.
RefHolder<DAL_Texture2D> Canvas2D::GetLayerTarget(std::int32_t index)
{
    RefHolder<DAL_Texture2D> target;
    Renderer* renderer = PeekRenderer();
    if (Layer2D* layer = renderer != nullptr ? Layer2DStack::Find(*renderer, index) : nullptr)
        layer->GetTarget(&target);
    return target;
}

// Every setter and draw call gets its layer here. The assert disappears in builds with NDEBUG, so
// callers still have to test for null, and a stray call then does nothing.
Layer2D* Canvas2D::DrawingLayer() const
{
    assert(layer_ != nullptr && "2D canvas drawn on outside Begin and End");
    return layer_;
}

std::uint32_t Canvas2D::GetWidth() const
{
    const Layer2D* layer = DrawingLayer();
    return layer != nullptr ? layer->GetWidth() : 0;
}

std::uint32_t Canvas2D::GetHeight() const
{
    const Layer2D* layer = DrawingLayer();
    return layer != nullptr ? layer->GetHeight() : 0;
}

// Outside Begin and End both sizes are 0 where the assert is compiled out, and the quotient is
// then 0 as well.
float Canvas2D::GetRatio() const
{
    return CanvasQuotient(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

float Canvas2D::GetAspect() const
{
    return CanvasQuotient(static_cast<float>(GetHeight()), static_cast<float>(GetWidth()));
}

void Canvas2D::SetBlendMode(std::int32_t mode)
{
    if (Layer2D* layer = DrawingLayer())
        layer->SetBlendMode(mode);
}

void Canvas2D::SetDepth(std::uint32_t depth)
{
    if (Layer2D* layer = DrawingLayer())
        layer->SetDepth(depth);
}

void Canvas2D::SetGray(bool on)
{
    if (Layer2D* layer = DrawingLayer())
        layer->SetGray(on);
}

void Canvas2D::SetFiltering(bool linear)
{
    if (Layer2D* layer = DrawingLayer())
        layer->SetFiltering(linear);
}

void Canvas2D::SetStereoDepth(float depth)
{
    if (Layer2D* layer = DrawingLayer())
        layer->SetStereoDepth(depth);
}

// Takes 16 floats row by row, with the translation in values[12] to values[14]. They go in through
// the same setter that BeginWith uses, so the pixel or normalised mapping chosen at Begin no
// longer applies unless the caller's matrix includes it.
void Canvas2D::SetMatrix(const float* values)
{
    Layer2D* layer = DrawingLayer();
    if (layer == nullptr)
        return;
    Matrix4 matrix;
    for (int row = 0; row < 4; ++row)
        matrix.rows[row] = {values[row * 4], values[row * 4 + 1], values[row * 4 + 2], values[row * 4 + 3]};
    layer->SetGlobalMatrix(matrix);
}

void Canvas2D::SetDepthTest(bool on)
{
    if (Layer2D* layer = DrawingLayer())
        layer->SetDepthTest(on);
}

void Canvas2D::BreakBatching()
{
    if (Layer2D* layer = DrawingLayer())
        layer->BreakBatching();
}

void Canvas2D::SetClipRect(const float* topLeft, const float* bottomRight)
{
    // The layer wants both x limits first and then both y limits: corners (0.1, 0.2) and (0.5,
    // 0.6) become {0.1, 0.5, 0.2, 0.6}.
    if (Layer2D* layer = DrawingLayer())
        layer->SetClipRect({topLeft[0], bottomRight[0], topLeft[1], bottomRight[1]});
}

void Canvas2D::ResetClipRect()
{
    // The whole layer in units of its width, counted from a corner and not from the middle: 800 x
    // 600 gives {0, 1, 0, 0.75}.
    if (Layer2D* layer = DrawingLayer())
        layer->SetClipRect({0.0f, 1.0f, 0.0f, LayerAspect(*layer)});
}

void Canvas2D::DrawLine(float x0, float y0, const Vector4* colour0, float x1, float y1, const Vector4* colour1)
{
    DrawLine(CanvasPoint(x0, y0), colour0, CanvasPoint(x1, y1), colour1);
}

void Canvas2D::DrawLine(const float* point0, const Vector4* colour0, const float* point1, const Vector4* colour1)
{
    DrawLine(CanvasPoint(point0[0], point0[1]), colour0, CanvasPoint(point1[0], point1[1]), colour1);
}

// The other two overloads end here with z and w of 0. A line end without a colour gets zeros, not
// the colour of the other end.
void Canvas2D::DrawLine(const Vector4& point0, const Vector4* colour0, const Vector4& point1, const Vector4* colour1)
{
    if (Layer2D* layer = DrawingLayer())
        layer->DrawLineF(point0, colour0 != nullptr ? *colour0 : kCanvasNoColour, point1,
                         colour1 != nullptr ? *colour1 : kCanvasNoColour);
}

// The quad brings its own corners, colours, transform, shader and gray flag; blend mode, depth and
// clipping stay as they were last set on the layer.
void Canvas2D::DrawQuad(const Quad2D& quad)
{
    Layer2D* layer = DrawingLayer();
    if (layer == nullptr)
        return;
    const RefHolder<DAL_Texture2D> texture0 = quad.GetTexture(0);
    const RefHolder<DAL_Texture2D> texture1 = quad.GetTexture(1);
    const bool clamp = quad.IsClamp();
    const Vector4& uvMin = quad.GetUVAtMin();
    const Vector4& uvMax = quad.GetUVAtMax();
    layer->SetGray(quad.IsGray());
    switch (quad.GetType())
    {
    case Quad2D::kOneTexture:
        // One texture needs only x and y of each UV vector. The cases with two textures pass all
        // four components on.
        layer->DrawQuadTransformed(texture0, clamp, quad.GetMinCorner(), {uvMin.x, uvMin.y}, quad.GetMaxCorner(),
                                   {uvMax.x, uvMax.y}, quad.GetColors(), quad.GetTransform());
        break;
    case Quad2D::kCombined:
        layer->DrawCombinedQuadTransformed(texture0, clamp, texture1, clamp, quad.GetMinCorner(), uvMin,
                                           quad.GetMaxCorner(), uvMax, quad.GetColors(), quad.GetTransform());
        break;
    case Quad2D::kMultiplied:
        layer->DrawMultipliedQuadTransformed(texture0, clamp, texture1, clamp, quad.GetMinCorner(), uvMin,
                                             quad.GetMaxCorner(), uvMax, quad.GetColors(), quad.GetTransform());
        break;
    case Quad2D::kCustomShader:
        layer->DrawCustomQuadTransformed(quad.GetCustomShader(), texture0, clamp, texture1, clamp,
                                         quad.GetMinCorner(), uvMin, quad.GetMaxCorner(), uvMax, quad.GetColors(),
                                         quad.GetTransform());
        break;
    default:
        break;
    }
    // Gray is switched off, not put back to what it was, so a SetGray(true) made before this call
    // does not outlast it. DrawTriangle does the same.
    layer->SetGray(false);
}

// Builds a temporary Quad2D and draws it at once. A null texture pointer becomes an empty holder,
// so callers can leave out either texture.
void Canvas2D::DrawTexturedQuad(const Vector4& centre, const Vector4& size, const Vector4& colour,
                                const Vector4& uvAtMin, const Vector4& uvAtMax,
                                const RefHolder<DAL_Texture2D>* texture0, const RefHolder<DAL_Texture2D>* texture1)
{
    Quad2D quad(centre, size, colour);
    quad.SetUVs(uvAtMin, uvAtMax);
    quad.SetTextures(texture0 != nullptr ? *texture0 : RefHolder<DAL_Texture2D>(),
                     texture1 != nullptr ? *texture1 : RefHolder<DAL_Texture2D>());
    DrawQuad(quad);
}

// Works like DrawQuad, but the textures are never clamped. An unknown type draws nothing.
void Canvas2D::DrawTriangle(const Triangle2D& triangle)
{
    Layer2D* layer = DrawingLayer();
    if (layer == nullptr)
        return;
    const RefHolder<DAL_Texture2D> texture0 = triangle.GetTexture(0);
    const RefHolder<DAL_Texture2D> texture1 = triangle.GetTexture(1);
    // The layer's transformed triangles turn about the origin, as the
    // triangle's own transform does.
    const auto& points = triangle.GetPositions();
    const auto& colours = triangle.GetColors();
    const auto& uvs = triangle.GetUVs();
    const Matrix4& transform = triangle.GetTransform();
    layer->SetGray(triangle.IsGray());
    switch (triangle.GetType())
    {
    case Triangle2D::kOneTexture:
    {
        // DrawTriangleTwoUV takes no transform, so the corners are turned here; the other cases
        // hand the matrix to the layer.
        Vector4 turned[3];
        for (int corner = 0; corner < 3; ++corner)
        {
            // The fourth component is set to 1 so that the matrix's translation counts: a move by
            // (0.1, 0) takes (0.2, 0.3) to (0.3, 0.3). With the point's own w of 0, as CanvasPoint
            // makes it, the move would be lost.
            const Vector4 moved = TransformRowVector({points[corner].x, points[corner].y, points[corner].z, 1.0f},
                                                     transform);
            // Only x and y come from the transform; z and w stay those of the original corner.
            turned[corner] = {moved.x, moved.y, points[corner].z, points[corner].w};
        }
        layer->DrawTriangleTwoUV(texture0, false, turned, colours, uvs);
        break;
    }
    case Triangle2D::kCombined:
        layer->DrawCombinedTriangleTransformed(texture0, false, texture1, false, points, colours, uvs, transform);
        break;
    case Triangle2D::kMultiplied:
        layer->DrawMultipliedTriangleTransformed(texture0, false, texture1, false, points, colours, uvs, transform);
        break;
    case Triangle2D::kCustomShader:
        layer->DrawCustomTriangleTransformed(triangle.GetCustomShader(), texture0, false, texture1, false, points,
                                             colours, uvs, transform);
        break;
    default:
        break;
    }
    layer->SetGray(false);
}

// Collects loose corners into a temporary Triangle2D, with empty holders for absent textures, and
// takes the path above.
void Canvas2D::DrawTriangle(const Vector4& p0, const Vector4& c0, const Vector4& uv0, const Vector4& p1,
                            const Vector4& c1, const Vector4& uv1, const Vector4& p2, const Vector4& c2,
                            const Vector4& uv2, const RefHolder<DAL_Texture2D>* texture0,
                            const RefHolder<DAL_Texture2D>* texture1)
{
    Triangle2D triangle(p0, c0, p1, c1, p2, c2);
    triangle.SetUVs(uv0, uv1, uv2);
    triangle.SetTextures(texture0 != nullptr ? *texture0 : RefHolder<DAL_Texture2D>(),
                         texture1 != nullptr ? *texture1 : RefHolder<DAL_Texture2D>());
    DrawTriangle(triangle);
}

// The colour is packed into a single 32-bit value for the layer. The narrow text overloads all end
// in this call.
void Canvas2D::DrawText(const RefHolder<Font>& font, const RefHolder<FontFace>& face, const float* position,
                        std::uint32_t alignFlags, const Vector4& colour, const char* text,
                        const RefHolder<DAL_Texture2D>* gradient)
{
    if (Layer2D* layer = DrawingLayer())
        layer->DrawKernedText(font, face, alignFlags, text, PackLayer2DColour(colour), position, gradient);
}

void Canvas2D::DrawString(const RefHolder<Font>& font, const RefHolder<FontFace>& face, const float* position,
                          std::uint32_t alignFlags, const Vector4& colour, const String& text,
                          const RefHolder<DAL_Texture2D>* gradient)
{
    // An empty String is passed as a literal, so CStr is asked only when there is text.
    DrawText(font, face, position, alignFlags, colour, text.IsEmpty() ? "" : text.CStr(), gradient);
}

void Canvas2D::DrawWideText(const RefHolder<Font>& font, const RefHolder<FontFace>& face, const float* position,
                            std::uint32_t alignFlags, const Vector4& colour, const WString& text,
                            const RefHolder<DAL_Texture2D>* gradient)
{
    // Wide text goes to the layer's markup call, while narrow text goes to the kerned one; the
    // same words may thus be treated differently depending on the string type.
    if (Layer2D* layer = DrawingLayer())
        layer->DrawMarkupText(font, face, alignFlags, text, PackLayer2DColour(colour), position, gradient);
}

// Only the font and the face come from the style in this and the next two overloads; alignment,
// colour and gradient are still the caller's.
void Canvas2D::DrawText(const Text2D& style, const float* position, std::uint32_t alignFlags, const Vector4& colour,
                        const char* text, const RefHolder<DAL_Texture2D>* gradient)
{
    DrawText(style.GetFont(), style.GetFace(), position, alignFlags, colour, text, gradient);
}

void Canvas2D::DrawString(const Text2D& style, const float* position, std::uint32_t alignFlags,
                          const Vector4& colour, const String& text, const RefHolder<DAL_Texture2D>* gradient)
{
    DrawString(style.GetFont(), style.GetFace(), position, alignFlags, colour, text, gradient);
}

void Canvas2D::DrawWideText(const Text2D& style, const float* position, std::uint32_t alignFlags,
                            const Vector4& colour, const WString& text, const RefHolder<DAL_Texture2D>* gradient)
{
    DrawWideText(style.GetFont(), style.GetFace(), position, alignFlags, colour, text, gradient);
}

// The result is an empty holder when there is no device or the file cannot be opened, so test it
// before use.
RefHolder<DAL_Texture2D> Canvas2D::LoadTexture(const char* path) const
{
    RefHolder<DAL_Texture2D> texture;
    // The device stands a fallback picture in for a file it cannot find;
    // the canvas gives no texture then.
    DAL_Device* device = Target().device;
    if (device != nullptr && DAL_OpenFile(path, 0) != nullptr)
        device->LoadTexture2D(&texture, path, false, false);
    return texture;
}

// Gives an empty holder without a device. With null data the texture is created but nothing is
// uploaded, for a caller who fills it later through LockTexture.
RefHolder<DAL_Texture2D> Canvas2D::CreateTexture(std::uint32_t width, std::uint32_t height, const void* data) const
{
    RefHolder<DAL_Texture2D> texture;
    DAL_Device* device = Target().device;
    if (device == nullptr)
        return texture;
    device->CreateTexture2D(&texture, width, height, 1, DAL_FORMAT_R8G8B8A8_UNORM, true, false, false, false, 0, 0);
    // The data must be tightly packed rows of 4 bytes per pixel: a width of 256 means 1024 bytes
    // from one row to the next, and width * 4 * height bytes in all.
    if (texture && data != nullptr)
        texture->Upload(0, data, DAL_FORMAT_R8G8B8A8_UNORM, width * 4);
    return texture;
}

// Locks level 0 for writing with discard, so the caller should write the whole picture and not
// count on the old pixels. Null for an empty holder; otherwise pair it with UnlockTexture.
void* Canvas2D::LockTexture(const RefHolder<DAL_Texture2D>& texture)
{
    std::uint32_t pitch = 0;
    return texture ? texture->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0, &pitch) : nullptr;
}

void Canvas2D::UnlockTexture(const RefHolder<DAL_Texture2D>& texture)
{
    if (texture)
        texture->Unlock(0);
}

std::uint32_t Canvas2D::GetTextureWidth(const RefHolder<DAL_Texture2D>& texture)
{
    return texture ? texture->GetWidth() : 0;
}

std::uint32_t Canvas2D::GetTextureHeight(const RefHolder<DAL_Texture2D>& texture)
{
    return texture ? texture->GetHeight() : 0;
}

// Both sizes are written in every case, as 0 for an empty holder.
void Canvas2D::GetTextureSize(const RefHolder<DAL_Texture2D>& texture, std::uint32_t& width, std::uint32_t& height)
{
    width = GetTextureWidth(texture);
    height = GetTextureHeight(texture);
}

// The overlay layer serves here only as the way to the shader compiler, so no Begin is needed.
// Without a global renderer or its overlay, out is released, which keeps an earlier shader from
// passing for the new one. Either way the caller must look into the holder to learn whether a
// shader came back.
RefHolder<DAL_PixelShader>* Canvas2D::CreateCustomShader(RefHolder<DAL_PixelShader>* out, const void* source,
                                                         bool complete, bool precompiled, std::uint32_t size)
{
    Renderer* renderer = PeekRenderer();
    if (Layer2D* overlay = renderer != nullptr ? Layer2DStack::Find(*renderer, kOverlay) : nullptr)
        return overlay->CreateCustomShader(out, source, complete, precompiled, size);
    out->Release();
    return out;
}
