#pragma once

#include <cstdint>

class DataWriter;

// Writes a launcher layout document in either form; each element gets the
// attributes its format number carries.
class LauncherLayoutWriter
{
public:
    struct GadgetRecord
    {
        std::uint8_t typeId = 0;
        const char* name = "";
        // The untranslated caption; null writes the empty marker.
        const char* text = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        std::uint8_t align = 0;
        std::uint8_t anchor = 0;
        bool hidden = false;
        bool enabled = true;
        bool focused = false;
    };
    struct StateRecord
    {
        std::uint8_t alpha = 255;
        std::uint32_t color = 0xFFFFFF;
        std::uint8_t alphaFG = 255;
        std::uint32_t colorFG = 0;
        // 1-based sprite number; 0 for none.
        std::uint32_t uv = 0;
        std::uint32_t font = 0;
    };

    LauncherLayoutWriter(DataWriter& writer, std::uint32_t format);

    // The size element comes first.
    bool Begin(std::uint32_t width, std::uint32_t height);
    void Texture(const char* path);
    void Sprite(const char* name, std::uint32_t texture, float fromX, float fromY, float toX, float toY);
    void Font(const char* name, const char* path, float size, bool shadow, bool outline, std::uint32_t styleBits);
    // "SCREENS" or "MODALS"; the gadgets inside follow until EndSection.
    void BeginSection(const char* name);
    void EndSection();
    // Gadgets nest until their EndGadget.
    void BeginGadget(const GadgetRecord& gadget);
    void State(const StateRecord& state);
    void EndGadget();
    bool Finish();

private:
    DataWriter& writer_;
    std::uint32_t format_;
};
