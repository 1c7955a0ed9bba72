#pragma once

#include "game/interface/InterfaceElement.h"
#include "game/interface/TextLayout.h"

#include "core/WString.h"

#include <cstdint>
#include <memory>

class ElementAttributes;
class InterfaceManager;
class Text2D;
struct InterfacePlacement;

// Text on an interface screen: a single line drawn as it stands, optionally
// centred in the field, or a block laid out by a TextLayout (justified or
// ragged, optionally centred, clipped to the field or rolling upwards).
class InterfaceTextField : public InterfaceElement
{
public:
    static constexpr std::int32_t kSingleLine = 0;
    static constexpr std::int32_t kJustified = 1;
    static constexpr std::int32_t kRagged = 2;

    // Fields and placement from a TEXTFIELD element, the font by ID among
    // those the interface has read so far; then the text of its "Text" key.
    void Read(ElementAttributes& attributes, const InterfacePlacement& placement, const InterfaceManager& fonts);
    // A multi-line field lays the text out anew; a single line is re-centred.
    void SetText(const WString& newText);
    // The translation of the key; nothing for a null or empty key.
    void SetTextKey(const char* key);
    // The bytes widened one by one; nothing for a null or empty text.
    void SetTextAscii(const char* narrow);
    void Clear();
    void UpdateScroll(float seconds);
    void Draw(float dx, float dy) const;

    bool IsMultiline() const { return multiline != kSingleLine; }
    TextLayout* GetLayout() const { return layout.get(); }

    // Compared by the list's SetTextByTag; no element sets it.
    std::int32_t tag = 0;
    // The interface's font, not owned.
    Text2D* font = nullptr;
    // The single line; empty while a layout holds the text.
    WString text;
    std::unique_ptr<TextLayout> layout;
    std::int32_t multiline = kSingleLine;
    std::uint8_t clipped = 0;
    std::uint8_t scrollable = 0;
    std::uint8_t center = 0;
    std::uint8_t keepFirstParagraph = 0;
    // The placed position, from which a centred line is placed again.
    float originX = 0.0f;
    float originY = 0.0f;

private:
    // A layout of the field's font and width; nothing for null.
    void LayOut(const WString* fullText, const char* key);
    // Lays the key's text out for a multi-line field, else re-centres.
    void TakeKeyedText(const char* key);
    void Recentre();
};
