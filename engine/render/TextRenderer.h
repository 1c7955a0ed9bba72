#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Types.h"

#include <cstdint>

class DAL_Commandbuffer;
class DAL_Texture2D;
class DAL_VertexBuffer;
class DAL_VertexDeclaration;
class Effect;
class EffectParameter;
class EffectTechnique;
class Renderer;
class Stream;

// The vertex of a glyph quad: pixel position (y down), colour bytes red,
// green, blue, alpha, texture coordinates.
struct DebugTextVertex
{
    float x;
    float y;
    float z;
    std::uint32_t colour;
    float u;
    float v;
};
static_assert(sizeof(DebugTextVertex) == 24, "glyph vertices are 24 bytes in the vertex buffer");

// Draws lines of 8-bit text in back-buffer pixels with a fixed bitmap font
// of 16 x 16 character cells, straight into a command buffer, for the debug
// text grid. Texts drawn between Begin and End are batched into as few
// draws as the buffer allows. One thread at a time: the one that owns the
// command buffer.
class TextRenderer
{
public:
    // The name of the font built into the program.
    static constexpr const char* kBuiltInFontName = "<default>";
    static constexpr std::uint32_t kBufferVertices = 3072;
    static constexpr std::uint32_t kBufferBytes = kBufferVertices * sizeof(DebugTextVertex);
    static constexpr std::uint32_t kBufferCopies = 4;
    // Pending vertices beyond this are drawn before the next glyph.
    static constexpr std::uint32_t kFlushThreshold = kBufferVertices - 6;
    // Glyphs are drawn at half their size in the texture.
    static constexpr float kSizeDivisor = 2.0f;

    // Texture coordinates of a glyph's left, top, right and bottom edges.
    struct Glyph
    {
        float uL;
        float vT;
        float uR;
        float vB;
    };

    // Loads the font; with a font texture also makes the vertex buffer, the
    // effect and the vertex layout. The renderer gives the device and the
    // back-buffer size.
    TextRenderer(Renderer& renderer, const char* fontName);
    virtual ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // "<default>" is the built-in font; any other name N is the texture N
    // ending in "dds" plus 256 little-endian 16-bit widths read from N.
    void LoadFont(const char* fontName);

    // Nothing while a command buffer is bound or without the technique.
    void Begin(const RefHolder<DAL_Commandbuffer>& commandbuffer);
    // Appends the quads of the text, clipped to clip glyph by glyph. The
    // pen starts at start's top left, else clip's; "\n" starts a new line,
    // "\r" is skipped. Character i takes perCharColours[i] when given
    // (counting "\n" and "\r"), else colour.
    void DrawText(const DAL_Rect* clip, std::uint32_t colour, const char* text, const DAL_Rect* start, float spacing,
                  const std::uint32_t* perCharColours, float scale);
    // Draws what is pending; maps the buffer again unless closing.
    void Flush(bool close);
    void End();
    // {0, widest line, 0, height of all lines}, scaled.
    void MeasureText(const char* text, DAL_Rect& out, float scale) const;

    // The built-in font's texture goes with the device and comes back from
    // the embedded picture.
    void OnDeviceLost();
    void OnDeviceRestored();

    // The glyph table of a texture of that size from a width file: 256
    // little-endian 16-bit pixel widths, each held to one cell; a code whose
    // width the file does not hold takes the whole cell.
    static void ReadGlyphTable(Stream& widths, float textureWidth, float textureHeight, Glyph* glyphs);

    const Glyph& GetGlyph(std::uint8_t code) const { return glyphs_[code]; }
    const RefHolder<DAL_Texture2D>& GetFontTexture() const { return fontTexture_; }
    const RefHolder<DAL_VertexBuffer>& GetVertexBuffer() const { return vertexBuffer_; }
    float GetLineHeight(float scale) const;

private:
    void LoadBuiltInFont();
    bool CreateBuiltInTexture();
    void LoadFontFromDisk(const char* fontName);
    void ZeroGlyphs();
    void CreateDrawingObjects();
    void Map();
    void EmitQuad(float left, float top, float right, float bottom, const Glyph& glyph, std::uint32_t colour,
                  const DAL_Rect& clip);

    Renderer& renderer_;
    RefHolder<DAL_Texture2D> fontTexture_;
    RefHolder<DAL_VertexBuffer> vertexBuffer_;
    RefHolder<DAL_VertexDeclaration> vertexLayout_;
    RefHolder<Effect> effect_;
    EffectTechnique* technique_ = nullptr;
    EffectParameter* textureParameter_ = nullptr;
    EffectParameter* viewportParameter_ = nullptr;
    bool builtInFont_ = false;
    DebugTextVertex* writePointer_ = nullptr;
    std::int32_t triangles_ = 0;
    float sizeDivisor_ = kSizeDivisor;
    Glyph glyphs_[256] = {};
    float textureWidth_ = 0.0f;
    float textureHeight_ = 0.0f;
    RefHolder<DAL_Commandbuffer> commandbuffer_;
};
