/*
 * Ties a font, one of its faces and a set of drawing options together, and uses them to measure
 * and draw text. SetStyle must succeed before there is a face to work with. Measuring widens 8-bit
 * text and asks the font for an extent, while every draw call ends in DrawLayered, which sends the
 * shadow or outline copies to the canvas first and the text itself last. Formatted text is first
 * written to a fixed buffer and then drawn as plain text.
 */
#include "ui/Text2D.h"

#include "core/String.h"
#include "core/WString.h"
#include "ui/Canvas2D.h"
#include "ui/Font.h"
#include "ui/FontFace.h"
#include "ui/FontGlyph.h"
#include "ui/FontManager.h"
#include "ui/Layer2DVertex.h"

#include <cstdio>
#include <cstring>

namespace
{
// Below this a shadow offset or outline width counts as none.
constexpr float kText2DMinimumOffset = 1e-4f;

// Each byte becomes the code of the same value.
WString WidenText2DBytes(const char* text)
{
    WString wide;
    if (text == nullptr)
        return wide;
    for (const char* byte = text; *byte != '\0'; ++byte)
    {
        // Going through unsigned char stops bytes from 0x80 up from being sign-extended where char
        // is signed: 0xE9 becomes 0x00E9 and not 0xFFE9. Multi-byte sequences are not decoded, so
        // each of their bytes counts as a character.
        const char16_t unit = static_cast<unsigned char>(*byte);
        wide.Append(&unit, 1);
    }
    return wide;
}
} // namespace

Text2D::Text2D(const char* path, std::int32_t fileFont)
    : font_(GetFontManager()->GetFont(path, fileFont != 0 ? Font::kEngineFontFile : 0, false, true)),
      fileFont_(fileFont)
{
    Canvas2D::Instance();
}

Text2D::~Text2D()
{
    ReleaseAll();
}

void Text2D::ReleaseAll()
{
    // The face goes before the font it came from. Afterwards the line metrics return 0 and
    // SetStyle returns false, because no font is left.
    gradient_.Release();
    face_.Release();
    font_.Release();
}

bool Text2D::SetStyle(float size, std::int32_t weight, std::int32_t charset, std::uint32_t styleBits,
                      bool antialiased)
{
    // The style is stored even when no face is found, so the getters report what was last asked
    // for and not what is in use. The old face is dropped before the lookup, so a failed call
    // leaves none behind.
    size_ = size;
    weight_ = weight;
    charset_ = charset;
    styleBits_ = styleBits;
    antialiased_ = antialiased;
    face_.Release();
    if (!font_)
        return false;
    // An engine font file holds one face, made when the file was written;
    // the font makes no others.
    if (fileFont_ != 0)
    {
        face_ = font_->GetFileFace();
        return static_cast<bool>(face_);
    }
    // Only the lookup uses the translated charset; charset_ keeps the caller's 2.
    const std::int32_t faceCharset = charset == 2 ? FontFace::kOnDemandSet : charset;
    face_ = font_->GetFace(0.0f, size, weight, faceCharset, (styleBits & kStyleBold) != 0,
                           (styleBits & kStyleUnderline) != 0, (styleBits & kStyleItalic) != 0, antialiased, false);
    return static_cast<bool>(face_);
}

std::uint32_t Text2D::SetColor(std::uint32_t colour)
{
    // Only the text's own colour is unpacked when set. Shadow and outline colours stay packed
    // until they are drawn, so that 0 can stand for none.
    colour_ = UnpackLayer2DColour(colour);
    return colour;
}

void Text2D::SetGradient(const RefHolder<DAL_Texture2D>& gradient)
{
    // GetGradient returns a copy, so this guards only against being handed the member itself.
    if (&gradient != &gradient_)
        gradient_ = gradient;
}

std::int32_t Text2D::GetLineHeight() const
{
    return font_ ? font_->GetLineHeight(face_) : 0;
}

std::int32_t Text2D::GetAscent() const
{
    return font_ ? font_->GetAscent(face_) : 0;
}

std::int32_t Text2D::GetDescent() const
{
    return font_ ? font_->GetDescent(face_) : 0;
}

TextExtent Text2D::MeasureExtent(const WString& text, std::int32_t count) const
{
    return font_ ? font_->Measure(face_, text, 0, count, true) : TextExtent{};
}

float Text2D::GetWidth(const char* text, std::int32_t count) const
{
    return GetWidthWide(WidenText2DBytes(text), count);
}

float Text2D::GetHeight(const char* text, std::int32_t count) const
{
    return GetHeightWide(WidenText2DBytes(text), count);
}

void Text2D::Measure(const char* text, std::int32_t count, float* size) const
{
    MeasureWide(WidenText2DBytes(text), count, size);
}

float Text2D::GetWidthWide(const WString& text, std::int32_t count) const
{
    // The extent need not start at 0, so the width is the difference between its two edges.
    const TextExtent extent = MeasureExtent(text, count);
    return extent.x1 - extent.x0;
}

float Text2D::GetHeightWide(const WString& text, std::int32_t count) const
{
    const TextExtent extent = MeasureExtent(text, count);
    return extent.y1 - extent.y0;
}

void Text2D::MeasureWide(const WString& text, std::int32_t count, float* size) const
{
    const TextExtent extent = MeasureExtent(text, count);
    size[0] = extent.x1 - extent.x0;
    size[1] = extent.y1 - extent.y0;
}

template <typename DrawCopy>
void Text2D::DrawLayered(const float* position, DrawCopy drawCopy)
{
    Canvas2D& canvas = *Canvas2D::Instance();
    // Depth and blend mode are set once, and the copies and the text all draw with them; they stay
    // set on the canvas afterwards.
    canvas.SetDepth(depth_);
    canvas.SetBlendMode(blendMode_);
    const float width = static_cast<float>(canvas.GetWidth());
    // The copies are drawn with an empty gradient so that they keep their flat colour; only the
    // text itself gets gradient_.
    const RefHolder<DAL_Texture2D> noGradient;
    const auto copyAt = [&](float dx, float dy, std::uint32_t colour) {
        const float at[2] = {position[0] + dx, position[1] + dy};
        drawCopy(canvas, at, UnpackLayer2DColour(colour), noGradient);
    };
    // A shadow wins over an outline, so with both set only the shadow is drawn. Either needs an
    // offset above the minimum and a packed colour other than 0, and a canvas without width draws
    // neither, which also avoids dividing by zero.
    if (width > 0.0f && shadowOffset_ > kText2DMinimumOffset && shadowColour_ != 0)
    {
        // Turns pixels into canvas widths: 2 pixels on a canvas 1280 wide give 0.0015625. The
        // vertical offset is divided by the width too, as both axes use that unit.
        const float d = shadowOffset_ / width;
        copyAt(d, d, shadowColour_);
    }
    else if (width > 0.0f && outlineWidth_ > kText2DMinimumOffset && outlineColour_ != 0)
    {
        const float d = outlineWidth_ / width;
        // Four copies, one towards each diagonal, make up the outline.
        copyAt(d, d, outlineColour_);
        copyAt(-d, -d, outlineColour_);
        copyAt(d, -d, outlineColour_);
        copyAt(-d, d, outlineColour_);
    }
    // Drawn last so that the text is submitted after its shadow or outline.
    drawCopy(canvas, position, colour_, gradient_);
}

void Text2D::DrawText(const float* position, std::uint32_t flags, const char* text)
{
    // DrawLayered decides where and in which colour, and the lambda only picks the canvas call for
    // this kind of string. It runs before DrawText returns, so capturing the arguments by
    // reference is enough.
    DrawLayered(position, [&](Canvas2D& canvas, const float* at, const Vector4& colour,
                              const RefHolder<DAL_Texture2D>& gradient) {
        canvas.DrawText(*this, at, flags, colour, text, &gradient);
    });
}

void Text2D::DrawString(const float* position, std::uint32_t flags, const String& text)
{
    DrawLayered(position, [&](Canvas2D& canvas, const float* at, const Vector4& colour,
                              const RefHolder<DAL_Texture2D>& gradient) {
        canvas.DrawString(*this, at, flags, colour, text, &gradient);
    });
}

void Text2D::DrawWideText(const float* position, std::uint32_t flags, const WString& text)
{
    DrawLayered(position, [&](Canvas2D& canvas, const float* at, const Vector4& colour,
                              const RefHolder<DAL_Texture2D>& gradient) {
        canvas.DrawWideText(*this, at, flags, colour, text, &gradient);
    });
}

void Text2D::DrawTextAt(float x, float y, std::uint32_t flags, const char* text)
{
    const float position[2] = {x, y};
    DrawText(position, flags, text);
}

void Text2D::DrawStringAt(float x, float y, std::uint32_t flags, const String& text)
{
    const float position[2] = {x, y};
    DrawString(position, flags, text);
}

void Text2D::DrawWideTextAt(float x, float y, std::uint32_t flags, const WString& text)
{
    const float position[2] = {x, y};
    DrawWideText(position, flags, text);
}

void Text2D::DrawFormatted(const float* position, std::uint32_t flags, const char* format, va_list arguments)
{
    // vsnprintf always terminates and cuts what does not fit.
    char buffer[kFormatCapacity];
    // The buffer holds at most 1023 characters and the terminator. A negative result means that
    // formatting failed, and an empty string is drawn in place of whatever the buffer holds.
    if (std::vsnprintf(buffer, sizeof buffer, format, arguments) < 0)
        buffer[0] = '\0';
    DrawText(position, flags, buffer);
}

void Text2D::DrawFormatAt(const float* position, std::uint32_t flags, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // DrawFormatted uses up the list, so it cannot be read again; va_end has to follow in this
    // same function.
    DrawFormatted(position, flags, format, arguments);
    va_end(arguments);
}

void Text2D::DrawFormat(float x, float y, std::uint32_t flags, const char* format, ...)
{
    const float position[2] = {x, y};
    va_list arguments;
    va_start(arguments, format);
    DrawFormatted(position, flags, format, arguments);
    va_end(arguments);
}
