#pragma once

#include <cstdint>

class HudQuads;
class InterfaceButton;
class InterfaceManager;
class Localisation;

// The flag buttons of a language choice screen: one button per language of
// the language list, showing its flag, the current language selected, the
// ends of the row linked for the pad, and the background panel that fits the
// number of flags.
class LanguageButtons
{
public:
    static constexpr std::int32_t kFirstButton = 100;
    static constexpr std::int32_t kMaxButtons = 16;
    // Each button's flag and its highlighted flag are HUD quads of their own.
    static constexpr std::int32_t kFirstFlagQuad = 80;
    static constexpr std::int32_t kFirstHighlightQuad = 160;
    static constexpr std::int32_t kFirstPanel = 120;
    static constexpr std::int32_t kPanelCount = 4;
    static constexpr const char* kFlagFile = "/flag.png";
    static constexpr const char* kHighlightFile = "/flag_h.png";

    LanguageButtons(InterfaceManager& interface, const Localisation& localisation, HudQuads& quads)
        : interface_(interface), localisation_(localisation), quads_(quads)
    {
    }

    // Nothing without that screen; missing buttons are passed over.
    void Setup(std::int32_t screenId) const;
    // The panel for that many languages: 0 up to 3, 1 up to 8, 2 up to 12,
    // 3 beyond.
    static std::int32_t PanelIndex(std::int32_t languageCount);

private:
    // The file's picture on the quad, sized as the picture in reference
    // pixels; the quad keeps what it had when the file gives no picture.
    void LoadFlag(std::int32_t quad, const char* folder, const char* file) const;
    bool IsCurrentLanguage(std::int32_t index) const;
    void ShowLanguage(InterfaceButton& button, std::int32_t index) const;

    InterfaceManager& interface_;
    const Localisation& localisation_;
    HudQuads& quads_;
};
