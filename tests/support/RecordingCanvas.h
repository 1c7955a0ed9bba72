#pragma once

#include "core/Vector4.h"
#include "core/WString.h"
#include "dal/DAL_Types.h"
#include "ui/Canvas2D.h"
#include "ui/Layer2D.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One text the canvas was asked to draw, with the layer's clip rectangle
// (pixels) at that moment.
struct InterfaceDrawnText
{
    float x = 0.0f;
    float y = 0.0f;
    std::uint32_t flags = 0;
    Vector4 colour;
    std::u16string text;
    DAL_Rect clip{};
};

// A canvas that keeps the texts handed to it instead of drawing them.
class InterfaceRecordingCanvas : public Canvas2D
{
public:
    explicit InterfaceRecordingCanvas(Renderer& renderer) : Canvas2D(renderer) {}

    void DrawText(const Text2D&, const float* position, std::uint32_t flags, const Vector4& colour, const char* text,
                  const RefHolder<DAL_Texture2D>*) override
    {
        std::u16string wide;
        for (const char* byte = text; *byte != '\0'; ++byte)
            wide.push_back(static_cast<unsigned char>(*byte));
        Record(position, flags, colour, std::move(wide));
    }
    void DrawWideText(const Text2D&, const float* position, std::uint32_t flags, const Vector4& colour,
                      const WString& text, const RefHolder<DAL_Texture2D>*) override
    {
        Record(position, flags, colour, std::u16string(text.CStr(), text.Length()));
    }

    std::vector<InterfaceDrawnText> texts;

private:
    void Record(const float* position, std::uint32_t flags, const Vector4& colour, std::u16string text)
    {
        texts.push_back({position[0], position[1], flags, colour, std::move(text), GetCurrentLayer()->GetClipRect()});
    }
};
