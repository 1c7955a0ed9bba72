/*
 * Draws text on a 2D layer. The public Draw forms differ only in the call record they fill in:
 * 8-bit or UTF-16 text, scale, kerning and markup. WriteLayer2DText checks the arguments and runs
 * a Layer2DTextWriter, which places the first line by the alignment flags and then walks the text
 * once, moving a pen that glyphs, icons and space tags push along. Positions are in layer units,
 * with font metrics divided by the layer's width on both axes. The glyphs and icons end up in the
 * layer's own rectangle calls.
 */
#include "ui/Layer2D.h"

#include "core/Platform.h"
#include "core/TextEncoding.h"
#include "ui/Font.h"
#include "ui/FontFace.h"
#include "ui/TextMarkup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// A glyph counts as empty only when both sides of its atlas rectangle are this small.
constexpr float kEmptyAtlasExtent = 1e-4f;
// An icon's width is found by dividing by the height of its texture rectangle, so a rectangle this
// flat is not drawn.
constexpr float kFlatIconExtent = 1e-4f;

// Bits that may be combined, one horizontal with one vertical; with none set the text starts at
// the anchor's left and top. If both of a pair are set, right wins over centre and middle over
// bottom.
enum Layer2DTextAlign : std::uint32_t
{
    kLayer2DTextRight = 1,
    kLayer2DTextCentre = 2,
    kLayer2DTextBottom = 4,
    kLayer2DTextMiddle = 8,
};

// One text call: an 8-bit text (wide null) or a UTF-16 one, how its glyphs
// advance and whether it reads tags.
struct Layer2DTextCall
{
    std::uint32_t flags;
    const char* narrow;
    const WString* wide;
    std::uint32_t colour;
    const float* position;
    float scale;
    const RefHolder<DAL_Texture2D>* gradient;
    bool kerned;
    bool markup;
};

// Lays one text out line by line and hands its glyphs and icons to the
// layer.
class Layer2DTextWriter
{
public:
    // A layer without a width counts as 1 wide, which keeps the divisions by it defined. The
    // narrow text must not be null when the wide one is; WriteLayer2DText sees to that.
    Layer2DTextWriter(Layer2D& layer, Font& font, const RefHolder<FontFace>& face, const Layer2DTextCall& call)
        : layer_(layer), font_(font), face_(face), call_(call),
          layerWidth_(layer.GetWidth() > 0 ? static_cast<float>(layer.GetWidth()) : 1.0f),
          length_(call.wide != nullptr ? call.wide->Length() : static_cast<std::uint32_t>(std::strlen(call.narrow)))
    {
        // A null pointer and an empty holder both mean plain text without a gradient.
        if (call.gradient != nullptr && *call.gradient)
            gradient_ = *call.gradient;
    }

    void Write()
    {
        if (length_ == 0)
            return;
        // On a layer 1200 wide a line of 24 becomes 0.02. The call's scale is not in this value;
        // it is applied where the value is used.
        lineUnits_ = static_cast<float>(font_.GetLineHeight(face_)) / layerWidth_;
        const float textHeight =
            static_cast<float>(font_.GetAscent(face_) - font_.GetDescent(face_)) / layerWidth_;
        const auto lines = static_cast<float>(
            call_.wide != nullptr ? CountTextLines(call_.wide->CStr(), static_cast<std::int32_t>(length_))
                                  : CountLines(call_.narrow, -1));
        const float anchorX = call_.position[0];
        float y = call_.position[1];
        // For three lines of 0.02 and a text height of 0.018, middle moves the start up by (2 *
        // 0.02 + 0.018) / 2 = 0.029 and bottom by 3 * 0.02 = 0.06.
        if ((call_.flags & kLayer2DTextMiddle) != 0)
            y -= ((lines - 1.0f) * lineUnits_ + textHeight) / 2.0f;
        else if ((call_.flags & kLayer2DTextBottom) != 0)
            y -= lines * lineUnits_;
        penX_ = Snap(Aligned(anchorX, MeasureLine(0, true)));
        penY_ = Snap(y);
        const float faceLine = face_->GetLineHeightInUnits() * call_.scale;
        // The height of the current line, which an icon may raise; it goes back to the face's own
        // at each line break.
        float lineHeight = faceLine;
        // The first glyph is kerned as if it followed a space.
        std::uint32_t previous = ' ';
        std::uint32_t index = 0;
        while (index < length_)
        {
            // Moves index past the code, so at a line break it already stands on the first
            // character of the next line, where MeasureLine has to start.
            const std::uint32_t code = NextCode(index);
            if (call_.markup && code == TextMarkup::kDelimiter)
            {
                std::int32_t unlimited = -1;
                std::string tag;
                // A tag that cannot be collected ends the drawing; what was written before it
                // stays.
                if (!TextMarkup::CollectTag(*call_.wide, index, unlimited, tag))
                    return;
                // After most tags the next glyph is kerned against the delimiter, not against the
                // glyph before the tag.
                if (ApplyTag(TextMarkup::ParseTag(tag), lineHeight))
                    previous = TextMarkup::kDelimiter;
                continue;
            }
            if (code == '\n')
            {
                penY_ += lineHeight;
                lineHeight = faceLine;
                // Each line is measured and aligned on its own. With no flags there is nothing to
                // measure, and the pen returns to the anchor as given, not snapped.
                penX_ = call_.flags != 0 ? Snap(Aligned(anchorX, MeasureLine(index, false))) : anchorX;
                continue;
            }
            DrawGlyph(code, previous);
            previous = code;
        }
    }

private:
    float Aligned(float anchorX, float width) const
    {
        if ((call_.flags & kLayer2DTextRight) != 0)
            return anchorX - width;
        if ((call_.flags & kLayer2DTextCentre) != 0)
            return anchorX - width / 2.0f;
        return anchorX;
    }

    // Rounds down to a whole step of the layer's width: at a width of 1000, 0.1234 becomes 0.123.
    // Vertical positions use the same step.
    float Snap(float value) const { return std::floor(value * layerWidth_) / layerWidth_; }

    std::uint32_t NextCode(std::uint32_t& index) const
    {
        // The cast keeps bytes above 127 in the range 128 to 255; a signed char would widen to a
        // huge code.
        if (call_.wide == nullptr)
            return static_cast<std::uint8_t>(call_.narrow[index++]);
        const std::uint32_t code = Utf16CodePointAtChecked(call_.wide->CStr(), index, index, length_);
        // A code from 0x10000 up is a surrogate pair and takes two UTF-16 units.
        index += code >= 0x10000 ? 2 : 1;
        return code;
    }

    // The width of the line from start on: the first line of the plain
    // forms is measured the way their measuring functions do.
    float MeasureLine(std::uint32_t start, bool first) const
    {
        if (call_.wide == nullptr)
        {
            // The first line is measured with start 0, so the functions that take no start offset
            // can serve it.
            if (first && !call_.kerned)
                return font_.MeasureText(face_, call_.narrow, -1).x1;
            return font_.MeasureKerned(face_, call_.narrow + start, -1, false).x1;
        }
        if (first && !call_.markup)
            return font_.MeasureWide(face_, *call_.wide, -1, false).x1;
        return font_.Measure(face_, *call_.wide, static_cast<std::int32_t>(start), -1, false).x1;
    }

    // False for a tag that leaves the kerning pair as it was.
    bool ApplyTag(const TextMarkup::Tag& tag, float& lineHeight)
    {
        // A space or blink tag whose value could not be read changes neither pen nor visibility,
        // yet still returns true and so takes part in kerning.
        switch (tag.kind)
        {
        case TextMarkup::TagKind::kIconWithoutQuote:
            return false;
        case TextMarkup::TagKind::kIcon:
            DrawIcon(tag, lineHeight);
            break;
        case TextMarkup::TagKind::kSpace:
            if (tag.valueRead)
                penX_ += tag.value * call_.scale;
            break;
        case TextMarkup::TagKind::kBlink:
            if (tag.valueRead)
            {
                const double period = tag.value;
                // Hidden for the first half of each cycle and shown for the second: with a period
                // of 0.5, a clock of 1.2 gives 0.2 and hides, 1.7 gives 0.7 and shows. A period of
                // 0 or less ends the blinking. The state holds until the next blink tag and
                // affects glyphs, not icons.
                visible_ = period <= 0.0 || std::fmod(layer_.ReadTextClock(), 2.0 * period) >= period;
            }
            break;
        case TextMarkup::TagKind::kIgnored:
            break;
        }
        return true;
    }

    // Centred on the line; an image that cannot be had takes no room.
    void DrawIcon(const TextMarkup::Tag& tag, float& lineHeight)
    {
        const float left = tag.iconRect[0];
        const float top = tag.iconRect[1];
        const float right = tag.iconRect[2];
        const float bottom = tag.iconRect[3];
        const RefHolder<DAL_Texture2D> image = layer_.GetNamedTexture(String(tag.iconName.c_str()));
        if (!image || bottom - top <= kFlatIconExtent)
            return;
        const float line = lineUnits_ * call_.scale;
        // The texture rectangle's proportions set the width. With a line of 0.02, an icon scale of
        // 2 and a rectangle 1 wide and 0.5 high, the icon is 0.04 high and 0.08 wide, and its top
        // lies 0.01 above the pen.
        const float height = tag.iconScale * line;
        const float width = height * (right - left) / (bottom - top);
        const float iconTop = penY_ - (height - line) / 2.0f;
        layer_.DrawTextureRectUV(image, false, tag.iconColour, {penX_, penX_ + width, iconTop, iconTop + height},
                                 {left, right, top, bottom});
        penX_ += width;
        // A tall icon pushes the following line down; a small one leaves the spacing alone.
        lineHeight = std::max(lineHeight, height);
    }

    void DrawGlyph(std::uint32_t code, std::uint32_t previous)
    {
        const bool wide = call_.wide != nullptr;
        const GlyphAndAdvance glyph = wide ? font_.GetGlyphAdvanceWide(face_, code)
                                           : font_.GetGlyphAdvance(face_, static_cast<std::uint8_t>(code));
        float advance = glyph.advance.advance;
        // The kerned advance replaces the plain one and depends on the previous code, which is why
        // Write keeps track of it.
        if (call_.kerned)
            advance = wide ? font_.GetKernedAdvanceWide(face_, code, previous).advance
                           : font_.GetKernedAdvance(face_, static_cast<std::uint8_t>(code),
                                                   static_cast<std::uint8_t>(previous))
                                 .advance;
        const GlyphRect& quad = glyph.glyph.quad;
        const float scale = call_.scale;
        // The glyph's rectangle is relative to the pen, so it has to be worked out before the pen
        // moves on.
        const Layer2DRect rect{penX_ + quad.left * scale, penX_ + quad.right * scale, penY_ + quad.top * scale,
                               penY_ + quad.bottom * scale};
        // Kerning moves what follows the pair, not the glyph itself.
        penX_ += advance * scale;
        const GlyphRect& uv = glyph.glyph.uv;
        const bool empty = uv.right - uv.left <= kEmptyAtlasExtent && uv.bottom - uv.top <= kEmptyAtlasExtent;
        // Tested after the pen has moved, so empty glyphs and blinked-out text keep their width
        // and the rest of the line does not shift.
        if (empty || !visible_)
            return;
        const Layer2DUVRect atlas{uv.left, uv.right, uv.top, uv.bottom};
        Layer2DUVRect first = atlas;
        if (gradient_)
        {
            // The gradient spans one line from the top of every line.
            const float line = lineUnits_ > 0.0f ? lineUnits_ : 1.0f;
            // The coordinates come from the unscaled glyph rectangle: with a line of 0.02, a glyph
            // from 0.005 to 0.015 takes v from 0.25 to 0.75, at whatever scale it is drawn.
            first = {quad.left / line, quad.right / line, quad.top / line, quad.bottom / line};
        }
        layer_.DrawCombinedRect(gradient_, !gradient_, glyph.glyph.page, true, call_.colour, rect, first, atlas);
    }

    Layer2D& layer_;
    Font& font_;
    // This and call_ refer to the caller's objects, so a writer must not outlive the call that
    // made it.
    const RefHolder<FontFace>& face_;
    const Layer2DTextCall& call_;
    const float layerWidth_;
    const std::uint32_t length_;
    RefHolder<DAL_Texture2D> gradient_;
    float lineUnits_ = 0.0f;
    float penX_ = 0.0f;
    float penY_ = 0.0f;
    bool visible_ = true;
};

// Draws nothing when the font, face, position or text is missing. The face is released on either
// path, so the caller's holder is empty afterwards.
void WriteLayer2DText(Layer2D& layer, const RefHolder<Font>& font, RefHolder<FontFace>& face,
                      const Layer2DTextCall& call)
{
    if (font && face && call.position != nullptr && (call.wide != nullptr || call.narrow != nullptr))
        Layer2DTextWriter(layer, *font, face, call).Write();
    face.Release();
}
} // namespace

double Layer2D::ReadTextClock() const
{
    // A clock set on the layer takes the place of the platform's, which counts in seconds; blink
    // periods are in the same unit.
    if (textClock_ != nullptr)
        return textClock_();
    return static_cast<double>(Platform::GetPerformanceCounter()) /
           static_cast<double>(Platform::GetPerformanceFrequency());
}

void Layer2D::DrawText(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags, const char* text,
                       std::uint32_t colour, const float* position, const RefHolder<DAL_Texture2D>* gradient)
{
    // The last two values of the record are kerning and markup, and the 1.0 before the gradient is
    // the scale.
    WriteLayer2DText(*this, font, face, {flags, text, nullptr, colour, position, 1.0f, gradient, false, false});
}

void Layer2D::DrawTextScaled(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                             const char* text, std::uint32_t colour, const float* position, float scale,
                             const RefHolder<DAL_Texture2D>* gradient)
{
    WriteLayer2DText(*this, font, face, {flags, text, nullptr, colour, position, scale, gradient, false, false});
}

void Layer2D::DrawWideText(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                           const WString& text, std::uint32_t colour, const float* position,
                           const RefHolder<DAL_Texture2D>* gradient)
{
    WriteLayer2DText(*this, font, face, {flags, nullptr, &text, colour, position, 1.0f, gradient, false, false});
}

void Layer2D::DrawWideTextScaled(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                                 const WString& text, std::uint32_t colour, const float* position, float scale,
                                 const RefHolder<DAL_Texture2D>* gradient)
{
    WriteLayer2DText(*this, font, face, {flags, nullptr, &text, colour, position, scale, gradient, false, false});
}

void Layer2D::DrawKernedText(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                             const char* text, std::uint32_t colour, const float* position,
                             const RefHolder<DAL_Texture2D>* gradient)
{
    WriteLayer2DText(*this, font, face, {flags, text, nullptr, colour, position, 1.0f, gradient, true, false});
}

void Layer2D::DrawKernedTextScaled(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                                   const char* text, std::uint32_t colour, const float* position, float scale,
                                   const RefHolder<DAL_Texture2D>* gradient)
{
    WriteLayer2DText(*this, font, face, {flags, text, nullptr, colour, position, scale, gradient, true, false});
}

void Layer2D::DrawMarkupText(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                             const WString& text, std::uint32_t colour, const float* position,
                             const RefHolder<DAL_Texture2D>* gradient)
{
    // Markup goes with UTF-16 text only, since the writer collects tags from the wide string; it
    // also turns kerning on.
    WriteLayer2DText(*this, font, face, {flags, nullptr, &text, colour, position, 1.0f, gradient, true, true});
}

void Layer2D::DrawMarkupTextScaled(const RefHolder<Font>& font, RefHolder<FontFace> face, std::uint32_t flags,
                                   const WString& text, std::uint32_t colour, const float* position, float scale,
                                   const RefHolder<DAL_Texture2D>* gradient)
{
    WriteLayer2DText(*this, font, face, {flags, nullptr, &text, colour, position, scale, gradient, true, true});
}
