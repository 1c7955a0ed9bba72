#pragma once

#include "game/interface/InterfaceElement.h"

#include "core/String.h"
#include "core/WString.h"

#include <cstdint>

class ElementAttributes;
class Gamepad;
class InterfaceManager;
class Text2D;
struct InterfacePlacement;

// The translation key of the pad picture drawn for a pad control 0..17 beside
// a caption; null for any other number.
const char* InterfacePadPictureKey(std::int32_t control);

// A button of an interface screen: its rectangle in screen units, its
// pictures (HUD quads) and fonts for the four states, its caption, what it
// hands the game when it fires and how the pad and keyboard reach it.
class InterfaceButton : public InterfaceElement
{
public:
    // Kinds of button; any other kind behaves as a push button.
    static constexpr std::int32_t kPush = 0;
    static constexpr std::int32_t kHold = 1;
    static constexpr std::int32_t kCheckBox = 2;
    static constexpr std::int32_t kSlider = 3;
    static constexpr std::int32_t kSelector = 5;
    static constexpr std::int32_t kLinkCount = 4;
    static constexpr float kCaptionInsetOfHeight = 0.25f;
    // Text hooks that put the caption at the picture's left or right edge;
    // any other centres it.
    static constexpr std::int32_t kTextHookLeft = 2;
    static constexpr std::int32_t kTextHookRight = 6;

    // Fields and placement from a BUTTON element, fonts by ID among those
    // the interface has read so far. The placement uses the pixel size
    // given; only then does a HUD quad give the drawn size.
    void Read(ElementAttributes& attributes, const InterfacePlacement& placement, const InterfaceManager& fonts);
    // The caption is the translation of a non-empty key.
    void SetText(const String& key);
    // After the language changed.
    void UpdateText() { SetText(text); }
    // Adds the hook point of a width by height rectangle to the position.
    void ApplyHook(std::int32_t hook, float width, float height);
    // A caption at the left or right edge keeps this far from the edge of
    // the button's picture, so that it never touches or crosses its border.
    float CaptionInset() const { return quad != 0 ? h * kCaptionInsetOfHeight : 0.0f; }
    // The room for a caption drawn from edge to edge.
    float CaptionWidth() const { return w - 2.0f * CaptionInset(); }
    // Navigation link 0..3 (right, left, up, down); others are ignored.
    void SetLink(std::int32_t index, std::int32_t id);
    // The picture and the size of that HUD quad.
    void SetQuad(std::int32_t quadNumber);
    // Check boxes only.
    void SetChecked(bool on);
    void SetPosition(float newX, float newY)
    {
        x = newX;
        y = newY;
    }

    // The frame's pad, key and mouse input. A key, a pad control or a mouse
    // button bound to the button fires it on going down; a left click fires
    // it on release over it, after the press over it.
    void Update(InterfaceManager& manager, float dt);
    void Draw(const InterfaceManager& manager, float dx, float dy) const;
    // The reactions of a button, also the game's to call.
    void OnPress(InterfaceManager& manager);
    // Moves a slider's value, within 0..1, and publishes it.
    void OnSlide(InterfaceManager& manager, float delta);
    void SetStep(InterfaceManager& manager, std::int32_t direction);
    // fire: a push button hands its action over and switches to its
    // transition screen. Any button lets go.
    void Click(InterfaceManager& manager, bool fire);

    std::uint8_t disabled = 0;
    // Fonts of the interface's list, not owned.
    Text2D* font = nullptr;
    Text2D* fontPressed = nullptr;
    Text2D* fontDisabled = nullptr;
    Text2D* fontHighlighted = nullptr;
    // The caption's translation key as read.
    String text;
    WString caption;
    std::int32_t textQuad = 0;
    std::int32_t quad = 0;
    std::int32_t quadPressed = 0;
    std::int32_t quadDisabled = 0;
    std::int32_t quadHighlighted = 0;
    std::int32_t pressSound = 0;
    std::int32_t type = kPush;
    std::int32_t screenID = 0;
    std::int32_t windowID = 0;
    std::int32_t buttonHook = 0;
    std::int32_t screenHook = 0;
    std::int32_t textHook = 0;
    std::int32_t action = 0;
    std::int32_t back = 0;
    std::int32_t transition = 0;
    std::int32_t padButton = 0;
    std::int32_t keyboardButton = 0;
    // The key as read, to compare a rebinding with.
    std::int32_t defaultKeyboardButton = 0;
    std::int32_t mouseButton = 0;
    // Right, left, up and down; 0 or less for none.
    std::int32_t next[kLinkCount] = {};
    float checkWidth = 0.0f;
    float trackSize[2] = {};
    float value = 0.0f;
    std::uint8_t checked = 0;
    std::uint8_t pressed = 0;
    std::uint8_t highlighted = 0;
    std::uint8_t visible = 0;
    std::uint8_t visibleTouch = 0;
    std::uint8_t visiblePad = 0;

private:
    // A push button's firing: its action, then its transition screen.
    void Fire(InterfaceManager& manager) const;
    // Sticks and directional pad of the highlighted button.
    void UpdatePadMoves(InterfaceManager& manager, float dt, const Gamepad& pad);
    // The bound pad control, key and mouse button; true when one reacted.
    bool UpdateBoundInput(InterfaceManager& manager, const Gamepad* pad);
    // The pointer over the button; true when the update ends there.
    bool UpdatePointer(InterfaceManager& manager);
    bool Contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};
