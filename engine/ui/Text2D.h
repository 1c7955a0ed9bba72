#pragma once

#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Texture2D.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

class Font;
class FontFace;
class String;
class WString;
struct TextExtent;

// A text style for game code: a font by path, one face of it, a colour, an
// optional shadow or outline, a gradient laid over the lines, a blend mode
// and a depth. It measures in back-buffer widths and draws through the
// global canvas, which should be in its normalised space. Main thread only.
class alignas(16) Text2D
{
public:
    static constexpr std::uint32_t kStyleBold = 0x1;
    static constexpr std::uint32_t kStyleItalic = 0x2;
    static constexpr std::uint32_t kStyleUnderline = 0x4;
    // Formatted text is cut to this many characters.
    static constexpr std::size_t kFormatCapacity = 1024;

    // fileFont non-zero: an engine font file, else TrueType or OpenType.
    // White, weight 400, no face until SetStyle.
    Text2D(const char* path, std::int32_t fileFont);
    virtual ~Text2D();
    Text2D(const Text2D&) = delete;
    Text2D& operator=(const Text2D&) = delete;

    // True when the font has a face for the style. Charset 2 asks for the
    // set whose glyphs are made on demand.
    bool SetStyle(float size, std::int32_t weight, std::int32_t charset, std::uint32_t styleBits, bool antialiased);
    void ReleaseAll();

    // Packed colours hold red in the lowest byte.
    std::uint32_t SetColor(std::uint32_t colour);
    void SetColorVector(float red, float green, float blue, float alpha) { colour_ = {red, green, blue, alpha}; }
    const Vector4& GetColor() const { return colour_; }
    void SetShadowOffset(float pixels) { shadowOffset_ = pixels; }
    float GetShadowOffset() const { return shadowOffset_; }
    std::uint32_t SetShadowColor(std::uint32_t colour) { return shadowColour_ = colour; }
    std::uint32_t GetShadowColor() const { return shadowColour_; }
    void SetOutlineWidth(float pixels) { outlineWidth_ = pixels; }
    float GetOutlineWidth() const { return outlineWidth_; }
    void SetOutlineColor(std::uint32_t colour) { outlineColour_ = colour; }
    std::uint32_t GetOutlineColor() const { return outlineColour_; }
    void SetBlendMode(std::int32_t mode) { blendMode_ = mode; }
    std::int32_t GetBlendMode() const { return blendMode_; }
    std::uint32_t SetDepth(std::uint32_t depth) { return depth_ = depth; }
    std::uint32_t GetDepth() const { return depth_; }
    float GetSize() const { return size_; }
    std::int32_t GetWeight() const { return weight_; }
    std::int32_t GetCharset() const { return charset_; }
    std::uint32_t GetStyleBits() const { return styleBits_; }
    void SetGradient(const RefHolder<DAL_Texture2D>& gradient);
    RefHolder<DAL_Texture2D> GetGradient() const { return gradient_; }
    const RefHolder<Font>& GetFont() const { return font_; }
    const RefHolder<FontFace>& GetFace() const { return face_; }

    // Pixels; 0 without a face.
    std::int32_t GetLineHeight() const;
    std::int32_t GetAscent() const;
    std::int32_t GetDescent() const;

    // Marked-up measure over count characters (-1: all), lines included.
    // The 8-bit forms take each byte as the code of the same value.
    float GetWidth(const char* text, std::int32_t count) const;
    float GetHeight(const char* text, std::int32_t count) const;
    void Measure(const char* text, std::int32_t count, float* size) const;
    float GetWidthWide(const WString& text, std::int32_t count) const;
    float GetHeightWide(const WString& text, std::int32_t count) const;
    void MeasureWide(const WString& text, std::int32_t count, float* size) const;

    // Alignment flags as the layer's text primitives take them.
    void DrawText(const float* position, std::uint32_t flags, const char* text);
    void DrawString(const float* position, std::uint32_t flags, const String& text);
    void DrawWideText(const float* position, std::uint32_t flags, const WString& text);
    void DrawTextAt(float x, float y, std::uint32_t flags, const char* text);
    void DrawStringAt(float x, float y, std::uint32_t flags, const String& text);
    void DrawWideTextAt(float x, float y, std::uint32_t flags, const WString& text);
    void DrawFormatAt(const float* position, std::uint32_t flags, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void DrawFormat(float x, float y, std::uint32_t flags, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

private:
    // Positions of the shadow or outline copies and the text itself, and
    // the colour and gradient of each; drawCopy draws one.
    template <typename DrawCopy>
    void DrawLayered(const float* position, DrawCopy drawCopy);
    void DrawFormatted(const float* position, std::uint32_t flags, const char* format, va_list arguments);
    TextExtent MeasureExtent(const WString& text, std::int32_t count) const;

    Vector4 colour_ = {1.0f, 1.0f, 1.0f, 1.0f};
    RefHolder<Font> font_;
    RefHolder<FontFace> face_;
    RefHolder<DAL_Texture2D> gradient_;
    std::int32_t fileFont_;
    std::int32_t charset_ = 0;
    std::uint32_t styleBits_ = 0;
    std::int32_t blendMode_ = 1;
    float size_ = 0.0f;
    std::int32_t weight_ = 400;
    std::uint32_t depth_ = 0;
    bool antialiased_ = false;
    float shadowOffset_ = 0.0f;
    std::uint32_t shadowColour_ = 0;
    float outlineWidth_ = 0.0f;
    std::uint32_t outlineColour_ = 0;
};
